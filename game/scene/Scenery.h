#pragma once
// The environments around the board: what each level group looks like.
//   - EnvironmentLook: the ground, sky, sun and ambient colours of a group, applied when its
//     environment is set up;
//   - FogLook: the group's distance fog, counted from the board so it reads the same at every
//     board size;
//   - SceneryScatter: the props of a group (trees, rocks, fences, flowers, a windmill, clouds...)
//     placed around the board where the camera shows them: never on the board, never under the
//     HUD's top and bottom bands, with a stable layout per level (their own hash, not the game's
//     shared random source, so scenery never changes a match);
//   - PathRibbon: a path across the ground in front of the board, with stepping stones;
//   - SceneryDirector: at start, once the level is placed, frames the camera for the narrow lens
//     and has the three environment managers set up their groups.
// Every prop kind is one mesh, all copies of it one instanced draw. Swaying and turning scenery is
// marked ambient (its motion components' _Ambient), and lives under the "Scenery" object tagged
// "Ambient".
#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "game/common/RangeTypes.h"
#include "game/scene/SceneComponents.h"
#include "game/scene/SceneryMeshes.h"
#include "routine/Behaviour.h"

namespace rb {
class Camera;
class Material;
}  // namespace rb

// The board's extent on the ground (x and z), from the level's poles.
struct BoardArea {
    float minX = -3, maxX = 3, minZ = -3, maxZ = 3;
    bool Contains(float x, float z, float margin) const {
        return x > minX - margin && x < maxX + margin && z > minZ - margin && z < maxZ + margin;
    }
    // The area of the level being played (a small square when none is).
    static BoardArea Current();
};

class EnvironmentLook : public rb::Script<EnvironmentLook> {
  public:
    rb::Color groundColor{0.56f, 0.78f, 0.45f, 1};
    rb::Color skyColor{0.55f, 0.78f, 0.93f, 1};
    rb::Color lightColor{1.0f, 0.97f, 0.92f, 1};
    float lightIntensity = 1;
    rb::Vec3 lightRotation{50, -30, 0};
    float shadowStrength = 0.6f;
    rb::Color ambientSky{0.74f, 0.80f, 0.92f, 1};
    rb::Color ambientGround{0.46f, 0.42f, 0.40f, 1};
    float ambientIntensity = 0.55f;

    void Awake() override;
};

class FogLook : public rb::Script<FogLook> {
  public:
    rb::Color color{0.82f, 0.88f, 0.95f, 1};
    // Metres beyond the board's farthest point from the camera where the fog starts and is full.
    float startBeyondBoard = 4;
    float endBeyondBoard = 40;

    void OnEnable() override;
    void OnDisable() override;
};

struct PropPlan {
    struct Child {
        std::string kind;
        Palette palette;
        rb::Vec3 position{}, rotation{};
        std::vector<ComponentAdder> components;
    };
    struct Placed {
        // "nearLeft", "nearRight", "farLeft", "farRight", "near", "far", "left", "right": a corner or
        // the middle of an edge of the board, offset outwards by `offset` (x along, z away).
        std::string anchor = "nearLeft";
        rb::Vec3 offset{};
        float yaw = 0;
        float scale = 1;
    };
    std::string kind;
    Palette palette;
    // Scattered copies, spaced at least `spacing` apart and `margin` off the board.
    int count = 0;
    MinMaxFloat scale{1, 1};
    MinMaxFloat brightness{0.9f, 1.1f};
    float spacing = 1.6f;
    float margin = 1.2f;
    float reach = 12;
    // How far beyond the board's far edge copies may stand (below 0: as far as `reach`); keeps
    // them out of a sea or a lake there.
    float farLimit = -1;
    float height = 0;
    bool castShadows = true;
    bool randomYaw = true;
    // How many shapes of the kind (each its own mesh, so keep it small).
    int variants = 1;
    // Rows along the board's edges ("near", "far", "left", "right") at `offset` from it: fences.
    struct Row {
        std::string edge = "near";
        float offset = 2;
    };
    std::vector<Row> rows;
    std::vector<Placed> placed;
    // Only the first of the placed copies that the camera shows clear of the board and the HUD.
    bool firstFit = false;
    std::vector<Child> children;
    std::vector<ComponentAdder> components;
};

class SceneryScatter : public rb::Script<SceneryScatter> {
  public:
    std::vector<PropPlan> props;
    // Viewport heights (0 bottom, 1 top) between which props may stand: the HUD's bands are outside.
    float viewBottom = 0.16f;
    float viewTop = 0.75f;
    uint32_t seed = 1;

    void Awake() override;
    // The props placed (for tests): one entry per copy, its kind and ground position.
    struct Placement {
        std::string kind;
        rb::Vec3 position;
        float scale;
    };
    const std::vector<Placement>& placements() const { return placed; }

  private:
    bool Visible(const rb::Camera* cam, rb::Vec3 base, float top) const;
    void MeasureBoard(const rb::Camera* cam, const BoardArea& board);
    struct ViewRect {
        float x0, y0, x1, y1;
    } boardView{0, 0, 0, 0};
    rb::GameObject& Spawn(const PropPlan& plan, const std::shared_ptr<rb::Mesh>& mesh, rb::Vec3 at, float yaw,
                          float scale, float brightness, uint32_t salt,
                          const std::vector<std::shared_ptr<rb::Mesh>>& childMeshes);
    std::vector<Placement> placed;
    std::shared_ptr<rb::Material> material;
};

class PathRibbon : public rb::Script<PathRibbon> {
  public:
    rb::Color color{0.86f, 0.76f, 0.56f, 1};
    rb::Color stoneColor{0.72f, 0.68f, 0.62f, 1};
    float width = 1.6f;
    // Distance from the board's near edge to the path's middle.
    float offset = 3.2f;
    float wave = 0.6f;
    bool stones = true;

    void Awake() override;
};

class SceneryDirector : public rb::Script<SceneryDirector> {
  public:
    // The lens the game shows the board with, and the one the levels' camera places were set for:
    // the camera moves back along its view so the board keeps its framing with the narrower lens.
    float fieldOfView = 32;
    float authoredFieldOfView = 60;

    void Start() override;
    // Moves `cam` back or forth along its view so that what filled `authoredFov` fills its own lens.
    static void FitCamera(rb::Camera& cam, float authoredFov);
};
