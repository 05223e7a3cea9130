#pragma once
// SceneBatcher: turns the active scene into the list of draws of one frame, the same for every
// backend (the null renderer counts them, the GLES renderer draws them).
//
// Batching rules:
//   - opaque renderers that share a mesh and a material (and the receiveShadows flag) become one
//     instanced batch, whatever their transforms and tints;
//   - small meshes drawn only once per material (rope tubes, area fills made by code) are merged
//     into one world-space mesh per material, so a board full of ropes is one draw. The merged mesh
//     is rebuilt only when a member changes; a member that changed within the last `hotFrames`
//     frames (a rope being dragged) is drawn on its own instead, so dragging one rope does not
//     rebuild all the others every frame;
//   - transparent renderers are sorted back to front (by renderQueue first) and consecutive ones
//     with the same mesh and material share a batch;
//   - the shadow pass batches every caster by mesh alone.
// A renderer is drawn when it is enabled, `visible`, has a mesh, sits on an active object outside a
// template, and its layer is in the camera's culling mask.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Math.h"
#include "physics/Ray.h"
#include "render/Light.h"
#include "render/Material.h"
#include "render/Mesh.h"
#include "ui/UiDrawList.h"

namespace rb {

class Scene;
class Camera;
class MeshRenderer;

struct InstanceData {
    Mat4 model;
    Color color = Color::White();
};

struct DrawBatch {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;
    size_t firstInstance = 0;  // into SceneFrame::instances (or shadowInstances)
    size_t instanceCount = 0;
    bool receiveShadows = true;
    bool merged = false;  // a merged world-space mesh (one identity instance)
};

// The nearest and farthest view depth (distance in front of the camera along its forward axis) of
// the part of `box` (a mesh's own bounds, placed in view space by `toView`, the camera looking down
// -z) inside a view pyramid of the given half-angle tangents; `empty` when none of it is in view. The frame's
// depth range is fitted with it, so that a 16-bit depth buffer keeps its steps small where the board is.
struct DepthRange {
    float nearest = 0, farthest = 0;
    bool empty = true;
};
DepthRange VisibleDepthRange(const Bounds& box, const Mat4& toView, float tanHalfX, float tanHalfY);

struct SceneFrame {
    // Camera.
    Mat4 view, projection, viewProjection;
    // The depth range the projection uses: the camera's clip planes narrowed to what is drawn, so it
    // follows swaying scenery too; `cameraProjection` is the camera's own, before that narrowing.
    float depthNear = 0, depthFar = 0;
    Mat4 cameraProjection;
    Vec3 cameraPosition, cameraForward;
    Color clearColor;
    // Front faces are clockwise on screen when the view mirrors the world (Camera.h explains why).
    bool viewMirrored = false;

    // Light (a neutral light from above when the scene has none).
    bool hasLight = false;
    Vec3 lightDirection{0, -1, 0};  // the way the light travels
    Color lightColor = Color::White();
    float lightIntensity = 1;
    bool shadows = false;  // a light with shadows and at least one caster
    float shadowStrength = 0;
    float shadowSoftness = 1;
    Mat4 lightView, lightProjection, lightViewProjection;
    RenderSettings settings;

    std::vector<InstanceData> instances;
    // Per instance: it belongs to ambient scenery (see SceneBatcher::Options::ambientTag).
    std::vector<bool> ambientInstances;
    std::vector<DrawBatch> opaque;
    std::vector<DrawBatch> transparent;
    std::vector<InstanceData> shadowInstances;
    std::vector<DrawBatch> shadowCasters;
    std::vector<WorldTextItem> texts;

    // Figures.
    int renderers = 0;      // drawn renderers (MeshInstances count once per pose)
    int mergedMembers = 0;  // of them, drawn through merged meshes
    size_t triangles = 0;   // main pass

    void Clear();
};

class SceneBatcher {
  public:
    struct Options {
        bool mergeSmallMeshes = true;
        size_t mergeVertexLimit = 4096;  // per member
        int hotFrames = 20;
        float shadowDistance = 60;  // casters beyond this distance from the camera cast no shadow
        // Objects with this tag, and everything under them, are ambient scenery (swaying trees,
        // turning windmills): their instances are flagged in SceneFrame::ambientInstances, so that
        // drawing on demand can tell a still board with moving scenery from a change of the game.
        std::string ambientTag;
    };

    SceneBatcher() = default;
    explicit SceneBatcher(Options o) : opts(o) {}

    const SceneFrame& Build(Scene& scene, const Camera& camera);
    const SceneFrame& frame() const { return out; }
    Options& options() { return opts; }
    // Merged meshes rebuilt so far (a figure for tests and benchmarks).
    uint64_t mergeRebuilds() const { return rebuilds; }

  private:
    struct Member {
        const void* source = nullptr;
        uint64_t meshId = 0, meshVersion = 0;
        Mat4 model;
        Color color;
        bool operator==(const Member& o) const;
    };
    struct MergeGroup {
        std::shared_ptr<Mesh> mesh = std::make_shared<Mesh>();
        std::vector<Member> members;
        uint64_t lastUsed = 0;
    };
    struct Heat {
        Member last;
        uint64_t changedFrame = 0;
        uint64_t seenFrame = 0;
    };
    struct MergeKey {
        const Material* material;
        bool receive, cast;
        bool operator==(const MergeKey&) const = default;
    };
    struct MergeKeyHash {
        size_t operator()(const MergeKey& k) const {
            return std::hash<const void*>()(k.material) ^ (k.receive ? 0x9e37 : 0) ^ (k.cast ? 0x79b9 : 0);
        }
    };

    bool IsHot(const Member& m);
    void Rebuild(MergeGroup& g, const std::vector<std::pair<const Mesh*, InstanceData>>& parts);
    void FitShadow(const Bounds& casters, const Camera& camera);

    struct Pending {
        std::vector<size_t> entries;
        std::shared_ptr<const Material> material;
    };

    Options opts;
    SceneFrame out;
    // Work lists kept between frames (see Build).
    std::vector<std::pair<MergeKey, Pending>> pendingMerges;
    std::vector<Member> mergeMembers;
    std::vector<std::pair<const Mesh*, InstanceData>> mergeParts;
    uint64_t frameNo = 0;
    uint64_t rebuilds = 0;
    std::unordered_map<const void*, Heat> heat;
    std::unordered_map<MergeKey, MergeGroup, MergeKeyHash> groups;
};

}  // namespace rb
