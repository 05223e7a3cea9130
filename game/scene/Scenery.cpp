/*
 * Dresses the surroundings of a level's board: ground, sky, light and fog colours, scattered
 * props, a winding path and the camera's framing. SceneryDirector::Start places the camera first
 * and then calls the managers' set-up, because the fog and the props are measured through the main
 * camera. BoardArea::Current gives the fog, the props and the path the same ground rectangle to
 * work from. SceneryScatter turns its plans into objects under one "Scenery" child and records
 * each in `placed`, which later random props must keep clear of. Light, fog and shadow distance go
 * into the shared RenderSettings. Props and path are skipped when DrawnLooks::Built() is false.
 */
#include "game/scene/Scenery.h"
#include "game/scene/DrawnLooks.h"

#include <algorithm>
#include <cmath>

#include "game/board/ConnectorTip.h"
#include "game/board/LevelDetailScript.h"
#include "game/common/TransformAnimations.h"
#include "game/levels/EnvManager.h"
#include "game/levels/LevelManager.h"
#include "game/scene/MeshBuilder.h"
#include "physics/Camera.h"
#include "render/Light.h"
#include "render/Material.h"
#include "render/MeshRenderer.h"

namespace {

// A stable pseudo-random stream for scenery: its own, so placing props never moves the game's
// shared random source.
class Stream {
  public:
    // The added constant gives seed 0 a non-zero start. The shifts and xors in Next can never
    // leave a state of zero, so such a stream would return 0 for ever.
    explicit Stream(uint32_t seed) : state(seed * 2654435761u + 0x9E3779B9u) {}
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // The low 24 bits fit a float exactly. Both ends can come up, 0 and 1 included, so a
        // caller that turns the result into an index must handle 1.
        return static_cast<float>(state & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
    float Range(MinMaxFloat r) { return Range(r.min, r.max); }

  private:
    uint32_t state;
};

rb::GameObject& SceneryRoot(rb::GameObject& env) {
    // Looked up before it is created, so all props of one environment share a single parent.
    if (rb::Transform* t = env.transform().Find("Scenery")) return t->gameObject();
    rb::GameObject& root = env.scene().CreateGameObject("Scenery", &env.transform());
    root.tag = "Ambient";
    return root;
}

// Marks every motion component on `go` as ambient scenery.
void MarkAmbient(rb::GameObject& go) {
    // Finds only components already on the object, so it has to run after the component adders.
    if (auto* c = go.GetComponent<HarmonicMotion>()) c->_Ambient = true;
    if (auto* c = go.GetComponent<Rotator>()) c->_Ambient = true;
    if (auto* c = go.GetComponent<AnimateObj>()) c->_Ambient = true;
    if (auto* c = go.GetComponent<RotateObj>()) c->_Ambient = true;
    if (auto* c = go.GetComponent<ScaleAnim>()) c->_Ambient = true;
}

rb::Vec3 Anchor(const BoardArea& b, const std::string& name, rb::Vec3 offset) {
    // "near" is the camera's side (smaller z), "left" smaller x; offsets point away from the board.
    const float cx = (b.minX + b.maxX) * 0.5f, cz = (b.minZ + b.maxZ) * 0.5f;
    // On a whole edge, offset.x runs along the edge from its middle and offset.z points outwards.
    // With a board of x -2..2 and z -3..3, "left" with offset {1, 0, 2} gives {-4, 0, 1}.
    if (name == "near") return {cx + offset.x, offset.y, b.minZ - offset.z};
    if (name == "far") return {cx + offset.x, offset.y, b.maxZ + offset.z};
    if (name == "left") return {b.minX - offset.z, offset.y, cz + offset.x};
    if (name == "right") return {b.maxX + offset.z, offset.y, cz + offset.x};
    // Corners push outwards on both axes: on the same board "nearLeft" with {1, 0, 2} gives {-3,
    // 0, -5}. A name that doesn't start with "near" counts as far, and one without "Left" as
    // right, so an unknown name lands at the far right corner.
    const bool nearSide = name.rfind("near", 0) == 0;
    const bool left = name.find("Left") != std::string::npos;
    return {left ? b.minX - offset.x : b.maxX + offset.x, offset.y,
            nearSide ? b.minZ - offset.z : b.maxZ + offset.z};
}

}  // namespace

// The smallest x/z rectangle around the current level's connector tips. With no level, no
// connectors or only null ones, the default BoardArea comes back, so callers need no check of
// their own.
BoardArea BoardArea::Current() {
    BoardArea a;
    LevelManager* lm = LevelManager::Instance();
    const LevelDetailScript* level = lm ? lm->_CurrentLevelInfo : nullptr;
    if (!level || level->_Connectors.empty()) return a;
    bool first = true;
    for (const ConnectorTip* tip : level->_Connectors) {
        if (!tip) continue;
        const rb::Vec3 p = tip->transform().position();
        // The first tip replaces the default bounds outright. Merging with them instead would
        // stretch the rectangle to take in the defaults wherever the board stands.
        if (first) {
            a = {p.x, p.x, p.z, p.z};
            first = false;
        }
        a.minX = std::min(a.minX, p.x), a.maxX = std::max(a.maxX, p.x);
        a.minZ = std::min(a.minZ, p.z), a.maxZ = std::max(a.maxZ, p.z);
    }
    return a;
}

// ---------------------------------------------------------------------------------------------
// Looks

void EnvironmentLook::Awake() {
    // Ground, camera and light are each skipped if the scene lacks them; the ambient settings are
    // written in any case.
    rb::Scene& scene = gameObject().scene();
    if (rb::GameObject* ground = scene.Find("GroundMesh"))
        if (auto* r = ground->GetComponent<rb::MeshRenderer>()) r->material().color = groundColor;
    if (rb::Camera* cam = rb::Camera::main()) cam->backgroundColor = skyColor;
    if (rb::Light* light = rb::Light::Find(scene)) {
        light->color = lightColor;
        light->intensity = lightIntensity;
        light->shadowStrength = shadowStrength;
        light->transform().SetEulerAngles(lightRotation);
    }
    rb::RenderSettings& rs = rb::RenderSettings::Current();
    rs.ambientSkyColor = ambientSky;
    rs.ambientGroundColor = ambientGround;
    rs.ambientIntensity = ambientIntensity;
}

// Fog starts past the board corner farthest from the camera, so the board itself stays clear. The
// distance is measured once here, so a camera moved later needs the fog switched on again. Without
// a camera, 30 stands in for the distance.
void FogLook::OnEnable() {
    rb::RenderSettings& rs = rb::RenderSettings::Current();
    float farthest = 30;
    if (rb::Camera* cam = rb::Camera::main()) {
        const BoardArea b = BoardArea::Current();
        const rb::Vec3 c = cam->transform().position();
        farthest = 0;
        for (float x : {b.minX, b.maxX})
            for (float z : {b.minZ, b.maxZ}) farthest = std::max(farthest, (rb::Vec3{x, 0, z} - c).Length());
    }
    rs.fog = true;
    rs.fogColor = color;
    rs.fogStartDistance = farthest + startBeyondBoard;
    // The end stays at least 1 beyond the start, so the fog range never shrinks to nothing. With
    // farthest 20, start 5 and end 3, fog runs from 25 to 26.
    rs.fogEndDistance = farthest + std::max(endBeyondBoard, startBeyondBoard + 1);
}

void FogLook::OnDisable() {
    // Only the switch is cleared; the colour and distances stay behind, and OnEnable writes them
    // afresh.
    rb::RenderSettings::Current().fog = false;
}

// ---------------------------------------------------------------------------------------------
// Props

bool SceneryScatter::Visible(const rb::Camera* cam, rb::Vec3 base, float top) const {
    // With no camera there is nothing to test against, so every spot is accepted. Otherwise
    // boardView must already hold the result of MeasureBoard.
    if (!cam) return true;
    const rb::Vec3 v = cam->WorldToViewportPoint(base);
    if (v.z <= 0) return false;
    // The prop's outline on screen: its foot and its top, as wide as a crown of its height.
    const float r = std::max(0.3f, top * 0.4f);
    // Eight points, four around the foot and four around the top, are projected and boxed. A prop
    // 3 high is taken as 1.2 wide to each side, one 0.5 high as 0.3.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (float h : {base.y, base.y + top})
        for (rb::Vec3 d : {rb::Vec3{-r, 0, 0}, rb::Vec3{r, 0, 0}, rb::Vec3{0, 0, -r}, rb::Vec3{0, 0, r}}) {
            const rb::Vec3 p = cam->WorldToViewportPoint(rb::Vec3{base.x, h, base.z} + d);
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
    // Only the foot has to lie within the view's sides, so a crown may be cut off left or right,
    // but its top may pass viewTop by no more than 0.03.
    const bool inside = v.x > -0.03f && v.x < 1.03f && v.y > viewBottom && v.y < viewTop;
    if (!inside || y1 > viewTop + 0.03f) return false;
    // Nothing stands in front of the board.
    return x1 < boardView.x0 || x0 > boardView.x1 || y1 < boardView.y0 || y0 > boardView.y1;
}

void SceneryScatter::MeasureBoard(const rb::Camera* cam, const BoardArea& b) {
    boardView = {0, 0, 0, 0};
    if (!cam) return;
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    // The poles' tops and feet, with room for their girth and the ropes' sag.
    for (float x : {b.minX - 0.5f, b.maxX + 0.5f})
        for (float z : {b.minZ - 0.5f, b.maxZ + 0.5f})
            for (float y : {0.0f, 1.5f}) {
                const rb::Vec3 p = cam->WorldToViewportPoint({x, y, z});
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y),
                y1 = std::max(y1, p.y);
            }
    boardView = {x0, y0, x1, y1};
}

rb::GameObject& SceneryScatter::Spawn(const PropPlan& plan, const std::shared_ptr<rb::Mesh>& mesh,
                                      rb::Vec3 at, float yaw, float scale, float brightness, uint32_t salt,
                                      const std::vector<std::shared_ptr<rb::Mesh>>& childMeshes) {
    rb::Scene& scene = gameObject().scene();
    rb::GameObject& root = SceneryRoot(gameObject());
    rb::GameObject& go = scene.CreateGameObject(plan.kind, &root.transform());
    go.transform().SetPosition(at);
    go.transform().SetEulerAngles({0, yaw, 0});
    go.transform().SetLocalScale({scale, scale, scale});
    // An empty kind holds only its children (a cloud that drifts around its own place).
    if (mesh && mesh->vertexCount() > 0) {
        auto& r = go.AddComponent<rb::MeshRenderer>();
        r.mesh = mesh;
        r.sharedMaterial = material;
        r.castShadows = plan.castShadows;
        r.color = {brightness, brightness, brightness, 1};
    }
    // childMeshes runs parallel to plan.children: entry ci is the mesh of child ci, so both need
    // the same order and length.
    for (size_t ci = 0; ci < plan.children.size(); ++ci) {
        const PropPlan::Child& c = plan.children[ci];
        rb::GameObject& child = scene.CreateGameObject(c.kind, &go.transform());
        child.transform().SetLocalPosition(c.position);
        child.transform().SetLocalEulerAngles(c.rotation);
        auto& cr = child.AddComponent<rb::MeshRenderer>();
        cr.mesh = childMeshes[ci];
        cr.color = {brightness, brightness, brightness, 1};
        cr.sharedMaterial = material;
        cr.castShadows = plan.castShadows;
        for (const ComponentAdder& add : c.components) add(child);
        MarkAmbient(child);
    }
    for (const ComponentAdder& add : plan.components) add(go);
    // Neighbours sway out of step.
    if (auto* h = go.GetComponent<HarmonicMotion>())
        h->startTime = 10 * MeshBuilder::Hash(static_cast<int>(salt), 3, seed);
    MarkAmbient(go);
    // Every spawned prop is recorded, whether placed by hand, in a row or at random, and across
    // plans. Plans therefore depend on their order: a random prop avoids what came before it, not
    // what comes after.
    placed.push_back({plan.kind, at, scale});
    return go;
}

void SceneryScatter::Awake() {
    if (!DrawnLooks::Built()) return;
    material = rb::Material::Create("Scenery", rb::Color::White());
    material->roughness = 0.85f;
    const BoardArea board = BoardArea::Current();
    const rb::Camera* cam = rb::Camera::main();
    MeasureBoard(cam, board);
    // The layout follows the level: the same level always looks the same.
    int levelNo = 1;
    if (LevelManager* lm = LevelManager::Instance()) levelNo = lm->_ExternalLevel;
    // One stream serves all plans in turn, so changing an early plan also shifts the random props
    // of those after it. Seed 1 on level 3 starts the stream from 7922.
    Stream rnd(seed * 7919u + static_cast<uint32_t>(levelNo));
    uint32_t salt = 0;

    for (const PropPlan& plan : props) {
        // Meshes are made once per plan and shared by its props. Each variant gets its own seed,
        // 31 apart; hand-placed props and rows use variant 0.
        std::vector<std::shared_ptr<rb::Mesh>> meshes;
        for (int v = 0; v < std::max(plan.variants, 1); ++v)
            meshes.push_back(
                SceneryMeshes::Make(plan.kind, plan.palette, seed + static_cast<uint32_t>(v) * 31u));
        std::vector<std::shared_ptr<rb::Mesh>> childMeshes;
        for (const PropPlan::Child& c : plan.children)
            childMeshes.push_back(SceneryMeshes::Make(c.kind, c.palette, seed));
        const float top = SceneryMeshes::Height(plan.kind) * plan.scale.max + plan.height;

        for (const PropPlan::Placed& p : plan.placed) {
            const rb::Vec3 at = Anchor(board, p.anchor, p.offset);
            // With firstFit the placements are alternatives: the first visible one is used and the
            // rest are dropped, or none is placed if all fail. Without it every placement is
            // spawned, visible or not.
            if (plan.firstFit && !Visible(cam, at, SceneryMeshes::Height(plan.kind) * p.scale)) continue;
            Spawn(plan, meshes[0], at, p.yaw, p.scale, 1, ++salt, childMeshes);
            if (plan.firstFit) break;
        }
        for (const PropPlan::Row& row : plan.rows) {
            // Sections of 2.1 along the edge, as far as the camera shows them.
            const bool alongX = row.edge == "near" || row.edge == "far";
            // 41 sections, reaching 42 units either way from the edge's middle; i = 3 stands 6.3
            // along. Those out of view or in front of the board are left out, which leaves gaps in
            // the row.
            for (int i = -20; i <= 20; ++i) {
                const float along = 2.1f * static_cast<float>(i);
                const rb::Vec3 at = Anchor(board, row.edge, {along, plan.height, row.offset});
                if (!Visible(cam, at, top)) continue;
                Spawn(plan, meshes[0], at, alongX ? 0.0f : 90.0f, 1, 1, ++salt, childMeshes);
            }
        }
        int made = 0;
        // Up to 40 tries per wanted prop, so a count of 5 stops after 200 attempts. A crowded or
        // mostly hidden area ends up with fewer props instead of looping on.
        for (int attempt = 0; attempt < plan.count * 40 && made < plan.count; ++attempt) {
            // All of an attempt's random values are drawn before any test, so within a plan a
            // rejected spot uses up as many draws as an accepted one.
            const rb::Vec3 at{rnd.Range(board.minX - plan.reach, board.maxX + plan.reach), plan.height,
                              rnd.Range(board.minZ - plan.reach, board.maxZ + plan.reach)};
            const float scale = rnd.Range(plan.scale);
            const float yaw = plan.randomYaw ? rnd.Range(0, 360) : 0;
            const float bright = rnd.Range(plan.brightness);
            // The remainder catches a draw of exactly 1: with 3 meshes, 0.5 picks index 1, while 1
            // would give 3 and wraps to 0.
            const size_t variant =
                static_cast<size_t>(rnd.Next() * static_cast<float>(meshes.size())) % meshes.size();
            if (board.Contains(at.x, at.z, plan.margin)) continue;
            // A negative farLimit means no limit. With maxZ 4 and farLimit 6, spots beyond z = 10
            // are dropped.
            if (plan.farLimit >= 0 && at.z > board.maxZ + plan.farLimit) continue;
            if (!Visible(cam, at, SceneryMeshes::Height(plan.kind) * scale + plan.height)) continue;
            bool crowded = false;
            for (const Placement& other : placed) {
                const float dx = other.position.x - at.x, dz = other.position.z - at.z;
                // Only the new prop's scale widens the gap, and small ones count as 0.5: spacing 2
                // asks for 1 at scale 0.3 and 3 at scale 1.5. Squared distances are compared,
                // which saves a root; spacing 0 never counts as crowded.
                const float need = plan.spacing * std::max(scale, 0.5f);
                if (dx * dx + dz * dz < need * need) {
                    crowded = true;
                    break;
                }
            }
            if (crowded) continue;
            Spawn(plan, meshes[variant], at, yaw, scale, bright, ++salt, childMeshes);
            ++made;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Path

void PathRibbon::Awake() {
    // The path is only ever looked at.
    if (!DrawnLooks::Built()) return;
    const BoardArea b = BoardArea::Current();
    const float z0 = b.minZ - offset;
    const float half = width * 0.5f;
    MeshBuilder mb;
    // A ribbon of quads along x, gently winding, with a darker edge on both sides.
    const float x0 = b.minX - 40, x1 = b.maxX + 40;
    const int steps = 80;
    // The two waves together swing at most 1.3 times `wave` from z0, so 0.5 gives up to 0.65.
    // `offset` has to cover that swing plus half the width and the 0.12 edge for the path to stay
    // clear of the board.
    auto centre = [&](float x) {
        return z0 + wave * std::sin(x * 0.35f) + 0.3f * wave * std::sin(x * 0.9f + 1);
    };
    for (int i = 0; i < steps; ++i) {
        // Each quad ends at the x where the next begins, and both take z from centre(), so the
        // ribbon has no gaps. A board 8 wide gives 88 / 80 = 1.1 per quad.
        const float xa = rb::Lerp(x0, x1, static_cast<float>(i) / steps);
        const float xb = rb::Lerp(x0, x1, static_cast<float>(i + 1) / steps);
        const float za = centre(xa), zb = centre(xb);
        const rb::Color edge{color.r * 0.85f, color.g * 0.85f, color.b * 0.85f, 1};
        // The edge is one wider strip beneath the path, showing 0.12 on either side. The path lies
        // 0.004 higher so that the two don't flicker in the same plane.
        mb.Polygon(rb::Mat4::Identity(),
                   {{xa, za - half - 0.12f},
                    {xb, zb - half - 0.12f},
                    {xb, zb + half + 0.12f},
                    {xa, za + half + 0.12f}},
                   edge);
        mb.Polygon(rb::Mat4::TRS({0, 0.004f, 0}, {}, {1, 1, 1}),
                   {{xa, za - half}, {xb, zb - half}, {xb, zb + half}, {xa, za + half}}, color);
    }
    if (stones) {
        for (int i = 0; i < 60; ++i) {
            // Position, sideways shift and shade come from hashes of the index with fixed numbers,
            // so the stones look the same on every load. The third number in each triple is
            // shared; the second keeps the values apart.
            const float x = x0 + 1.3f * static_cast<float>(i) + 0.3f * MeshBuilder::Hash(i, 11, 5);
            const float z = centre(x) + 0.35f * half * MeshBuilder::Hash(i, 12, 5);
            const float k = 0.92f + 0.1f * MeshBuilder::Hash(i, 13, 5);
            mb.Blob(
                rb::Mat4::TRS({x, 0.0f, z}, rb::Quat::Euler(0, 40.0f * static_cast<float>(i), 0), {1, 1, 1}),
                {0.32f, 0.05f, 0.24f}, 8, 3, {stoneColor.r * k, stoneColor.g * k, stoneColor.b * k, 1}, 0.15f,
                static_cast<uint32_t>(i));
        }
    }
    rb::GameObject& go = gameObject().scene().CreateGameObject("PathMesh", &transform());
    // The mesh is already in world coordinates, so the object goes to the world origin, not to its
    // parent's place, lifted slightly off y = 0.
    go.transform().SetPosition({0, 0.012f, 0});
    auto& r = go.AddComponent<rb::MeshRenderer>();
    r.mesh = mb.Build("Path");
    auto mat = rb::Material::Create("Path", rb::Color::White());
    mat->roughness = 0.95f;
    r.sharedMaterial = mat;
    r.castShadows = false;
}

// ---------------------------------------------------------------------------------------------
// Set-up

void SceneryDirector::FitCamera(rb::Camera& cam, float authoredFov) {
    // Slides the camera along its line of sight so that a new field of view shows the same extent
    // around the ground target. cam.fieldOfView must already hold the new angle. A camera that
    // looks level or upwards never meets the ground ahead and is left alone.
    rb::Transform& t = cam.transform();
    const rb::Vec3 f = t.forward();
    if (f.y >= -1e-3f || cam.fieldOfView <= 0 || authoredFov <= 0) return;
    // Where the view's middle meets the ground: the board's framing is kept around it.
    const rb::Vec3 p = t.position();
    const float along = -p.y / f.y;
    const rb::Vec3 target = p + f * along;
    // From 60 to 30 degrees k is tan 30 / tan 15, about 2.15, so a camera 20 from its target moves
    // back to about 43.
    const float k =
        std::tan(authoredFov * 0.5f * rb::kDeg2Rad) / std::tan(cam.fieldOfView * 0.5f * rb::kDeg2Rad);
    t.SetPosition(target - f * (along * k));
}

void SceneryDirector::Start() {
    if (rb::Camera* cam = rb::Camera::main()) {
        cam->fieldOfView = fieldOfView;
        FitCamera(*cam, authoredFieldOfView);
        // Shadows reach as far as the board now stands from the camera, and a little beyond.
        const float distance = cam->transform().position().Length();
        // A camera 43 from the world origin gives 73; at 30 or nearer the minimum of 60 holds.
        rb::RenderSettings::Current().shadowDistance = std::max(60.0f, distance + 30);
    }
    // These follow the camera's move, since FogLook and SceneryScatter read its position when they
    // start up and don't measure again by themselves. A manager that isn't there is skipped.
    if (EnvManager* env = EnvManager::Instance()) env->SetUpEnv();
    if (FogManager* fog = FogManager::Instance()) fog->SetUpEnv();
    if (PathManager* path = PathManager::Instance()) path->SetUpEnv();
}
