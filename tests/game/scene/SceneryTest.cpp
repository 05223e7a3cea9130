// The shipped environments: each level group has its own look, the props stay off the board and out
// of the HUD's bands on every shipped level, and a bad environments file is refused with its field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/Core.h"
#include "game/board/GameController.h"
#include "game/levels/DataStrings.h"
#include "game/levels/EnvManager.h"
#include "game/scene/BoardArt.h"
#include "game/scene/EnvironmentConfig.h"
#include "game/scene/GameScene.h"
#include "game/scene/MeshBuilder.h"
#include "game/scene/Scenery.h"
#include "game/scene/SceneryMeshes.h"
#include "physics/Camera.h"
#include "physics/Screen.h"
#include "render/Light.h"
#include "render/MeshRenderer.h"
#include "services/AdService.h"
#include "services/Services.h"
#include "store/Settings.h"

namespace {

// Runs the real scene on the shipped data at one fixed portrait size, so the viewport positions
// measured below do not depend on the machine. Load puts one level on the stage, and a test may
// call it repeatedly on the same engine to walk through levels.
class ShippedScenery : public ::testing::Test {
  protected:
    void SetUp() override {
        rb::Log::SetMinLevel(rb::LogLevel::Error);
        rb::ResetServicesForTests();
        // Load writes the level number into the current settings, so a fresh backend goes in
        // before each test and no level number carries over from the test before.
        rb::Settings::Install(std::make_unique<rb::MemorySettingsBackend>());
        // The aspect ratio (1080 / 1920 = 0.5625) decides how far left and right the camera sees,
        // and so all the viewport x values compared below.
        rb::Screen::SetSize(1080, 1920);
        // Register reports failure as text and success as an empty string. A fatal failure here
        // makes gtest skip the test body, so no test runs on a scene that was not registered.
        ASSERT_EQ(GameScene::Register(engine, std::string(ROPEBOX_SOURCE_DIR) + "/data"), "");
        rb::AdService::Get().config.interstitialMode = rb::InterstitialMode::None;
    }
    // Render settings such as the fog are shared by the whole process and outlive the engine, so
    // they are reset here rather than left for the next test.
    void TearDown() override { rb::RenderSettings::Reset(); }

    // The level number has to be saved before the scene loads, and the level itself starts only in
    // the frame after that. Without the single frame at the end, the managers' spawned objects and
    // the camera framing would not yet be there to check.
    void Load(int level) {
        rb::Settings::Current().SetInt(DataStrings::_Level, level);
        engine.LoadScene(GameScene::kName);
        engine.Frame(1.0f / 60);
    }

    rb::Engine engine;
};

// The levels tried are five apart, so each is the first of a group of five: 1, 6, 11 and 16 open
// four groups, and 21 opens a fifth that has to fall back to the first environment.
TEST_F(ShippedScenery, EveryGroupLooksItsOwn) {
    std::set<std::string> names;
    // Holds only the red channel of each ground colour. Since a set merges equal values, two
    // grounds with the same red would count as one and fail the size check, even if their green or
    // blue differed.
    std::set<float> grounds;
    for (int level : {1, 6, 11, 16}) {
        Load(level);
        EnvManager* env = EnvManager::Instance();
        // The pointer checks are fatal because the lines after them dereference the result; an
        // ordinary expectation would go on and crash instead of naming the level.
        ASSERT_NE(env, nullptr);
        ASSERT_NE(env->spawned(), nullptr) << "level " << level;
        names.insert(env->spawned()->name);
        grounds.insert(engine.ActiveScene()
                           .Find("GroundMesh")
                           ->GetComponent<rb::MeshRenderer>()
                           ->drawMaterial()
                           .color.r);
        EXPECT_TRUE(rb::RenderSettings::Current().fog) << "level " << level;
        ASSERT_NE(PathManager::Instance()->spawned(), nullptr);
        const SceneryScatter* scatter = env->spawned()->GetComponent<SceneryScatter>();
        ASSERT_NE(scatter, nullptr);
        EXPECT_GE(scatter->placements().size(), 10u) << "level " << level << " has scenery";
    }
    EXPECT_EQ(names, (std::set<std::string>{"Env_Meadow", "Env_Beach", "Env_Autumn", "Env_Snow"}));
    EXPECT_EQ(grounds.size(), 4u) << "four different grounds";
    // Zero-based, level 21 is in group (21 - 1) / 5 = 4, and 4 modulo the four environments is 0,
    // the one level 1 uses.
    Load(21);
    EXPECT_EQ(EnvManager::Instance()->spawned()->name, "Env_Meadow") << "the groups cycle";
}

// For each level the test checks the camera first (board in view, no sky), then measures the
// board's outline on screen, and finally holds each prop against that outline. The outline must
// come from the same loaded level, because board and camera are read anew after each load.
TEST_F(ShippedScenery, PropsStayOffTheBoardAndOutOfTheHudOnEveryLevel) {
    for (int level = 1; level <= 30; ++level) {
        Load(level);
        const BoardArea board = BoardArea::Current();
        const rb::Camera* cam = rb::Camera::main();
        ASSERT_NE(cam, nullptr);
        EXPECT_LT(cam->fieldOfView, 40) << "a narrow lens keeps the poles upright";
        // The whole board is in view, clear of the HUD's bands.
        for (float x : {board.minX, board.maxX})
            for (float z : {board.minZ, board.maxZ}) {
                // Viewport coordinates run from 0 to 1 with y upwards, so the bounds below keep
                // the lowest 15% and the uppermost 24% of the screen free. The corners are taken
                // 1.2 above the ground, the same height as the upper corners of the outline below.
                const rb::Vec3 v = cam->WorldToViewportPoint({x, 1.2f, z});
                EXPECT_GT(v.x, 0) << "level " << level;
                EXPECT_LT(v.x, 1) << "level " << level;
                EXPECT_GT(v.y, 0.15f) << "level " << level;
                EXPECT_LT(v.y, 0.76f) << "level " << level;
            }
        // No sky shows: the top corners and middle of the view still look at the ground, well
        // inside its edge (the ground is 80 across).
        for (float vx : {0.0f, 0.5f, 1.0f}) {
            const rb::Ray ray = cam->ViewportPointToRay({vx, 1, 0});
            // Fatal because the next line divides by this value: a level ray never meets the
            // ground, and a rising one would give a hit point behind the camera that could still
            // pass the distance check.
            ASSERT_LT(ray.direction.y, 0) << "level " << level << " looks above the horizon";
            // Solves origin.y + t * direction.y = 0 for the distance along the ray. From a height
            // of 10 with direction.y at -0.5, t is 20.
            const rb::Vec3 hit = ray.GetPoint(-ray.origin.y / ray.direction.y);
            // Half of 80 is 40, so the limit of 38 leaves a margin of 2 before the ground's edge
            // could show.
            EXPECT_LT(std::max(std::fabs(hit.x), std::fabs(hit.z)), 38) << "level " << level;
        }
        // The board's outline on screen.
        float bx0 = 1, bx1 = 0, by0 = 1, by1 = 0;
        // Projects all eight corners of the board's box (2 x 2 x 2) and keeps the extremes. The
        // bounds start inverted, lows at 1 and highs at 0, so that a corner inside the view can
        // move either of them.
        for (float x : {board.minX, board.maxX})
            for (float z : {board.minZ, board.maxZ})
                for (float y : {0.0f, 1.2f}) {
                    const rb::Vec3 v = cam->WorldToViewportPoint({x, y, z});
                    bx0 = std::min(bx0, v.x), bx1 = std::max(bx1, v.x), by0 = std::min(by0, v.y),
                    by1 = std::max(by1, v.y);
                }
        const SceneryScatter* scatter = EnvManager::Instance()->spawned()->GetComponent<SceneryScatter>();
        for (const SceneryScatter::Placement& p : scatter->placements()) {
            if (p.kind == "Water" || p.kind == "Pond") continue;  // flat, laid beside the board
            const std::string what = "level " + std::to_string(level) + ": a " + p.kind;
            EXPECT_FALSE(board.Contains(p.position.x, p.position.z, 0.5f)) << what << " on the board";
            // Its foot is clear of the HUD's bands, its top does not reach into the upper one, and
            // it is not drawn over the board (its foot and top to either side of it, or beyond).
            const rb::Vec3 foot = cam->WorldToViewportPoint(p.position);
            const float height = SceneryMeshes::Height(p.kind) * p.scale;
            // The prop is reduced to an upright segment from its foot to its top, and the checks
            // below look at these two points on screen.
            const rb::Vec3 top = cam->WorldToViewportPoint(p.position + rb::Vec3{0, height, 0});
            EXPECT_GT(foot.y, 0.14f) << what << " under the bottom HUD";
            EXPECT_LT(std::max(foot.y, top.y), 0.8f) << what << " under the top HUD";
            // Both ends must lie on the same side of the outline. With bx0 at 0.10, a foot at 0.08
            // and a top at 0.07 pass, since the larger is still left of the edge.
            const bool beside = std::max(foot.x, top.x) < bx0 || std::min(foot.x, top.x) > bx1;
            // The same rule vertically: with by0 at 0.20, a foot at 0.17 whose top reaches 0.25 is
            // not beyond the board, so such a prop passes only if it stands beside it.
            const bool beyond = std::max(foot.y, top.y) < by0 || std::min(foot.y, top.y) > by1;
            EXPECT_TRUE(beside || beyond) << what << " in front of the board";
        }
    }
}

// A triangle with no area draws nothing but still costs the renderer its vertices and setup.
TEST(PropMeshes, HaveNoTrianglesWithoutArea) {
    std::vector<std::pair<std::string, std::shared_ptr<rb::Mesh>>> meshes;
    // Walks the list of kinds rather than naming them, so a kind added to that list is checked
    // here without changing the test.
    for (const std::string& kind : SceneryMeshes::Kinds())
        meshes.emplace_back(kind, SceneryMeshes::Make(kind, {}, 3));
    meshes.emplace_back("WoodPole", SceneryMeshes::WoodPole(0.2f, 1.0f, {0.8f, 0.6f, 0.4f, 1}));
    meshes.emplace_back("Hand", SceneryMeshes::CartoonHand({1, 1, 1, 1}, {1, 0, 0, 1}, false));
    meshes.emplace_back("PointingHand", SceneryMeshes::CartoonHand({1, 1, 1, 1}, {1, 0, 0, 1}, true));
    for (const auto& [name, mesh] : meshes) {
        ASSERT_TRUE(mesh) << name;
        const std::vector<rb::Vec3>& p = mesh->positions;
        const std::vector<uint32_t>& idx = mesh->indices;
        int flat = 0;
        // Written as i + 2 < size because the size is unsigned: size - 2 would wrap to a huge
        // number for an empty index list.
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            const rb::Vec3 a = p[idx[i]], b = p[idx[i + 1]], c = p[idx[i + 2]];
            // The cross product's length is twice the triangle's area. It is zero both when two
            // corners coincide and when all three lie on one line, so either case is counted.
            if (rb::Cross(b - a, c - a).Length() < 1e-9f) ++flat;
        }
        EXPECT_EQ(flat, 0) << name << ": " << flat << " of " << mesh->triangleCount() << " triangles";
    }
}

// A board of many poles is shown from further away: its poles have fewer sides and rings (fewer
// triangles to draw), and every pole keeps the size and height of the small board's.
TEST(BoardArtPoles, LargerBoardsGetLeanerPolesOfTheSameSize) {
    const BoardArt art =
        BoardArt::Make({0.8f, 0.6f, 0.4f, 1}, 0.2f, 1.0f, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 0, 0, 1});
    // The rows must stay in ascending order of poles, and the first needs an exact count, because
    // each row is compared with the triangles and the detail level left by the one before it.
    const struct {
        size_t poles;
        size_t triangles;  // 0: fewer than the row above
    } rows[] = {{4, 108}, {9, 108}, {16, 108}, {25, 0}, {36, 0}, {49, 0}, {64, 0}, {100, 0}};
    // Detail 0 is the mesh for small boards, and its bounds are the measure for all the leaner
    // ones.
    const rb::Bounds& full = art.poleMeshes[0]->bounds();
    size_t above = 0;
    int detail = 0;
    for (const auto& row : rows) {
        // The detail level is an index into poleMeshes and may only rise as the board gets more
        // poles.
        const int d = BoardArt::PoleDetail(row.poles);
        ASSERT_GE(d, detail) << row.poles << " poles";
        const std::shared_ptr<const rb::Mesh>& mesh = art.poleMeshes[d];
        ASSERT_TRUE(mesh) << row.poles << " poles";
        const size_t tris = mesh->triangleCount();
        if (row.triangles)
            EXPECT_EQ(tris, row.triangles) << row.poles << " poles";
        else
            EXPECT_LE(tris, above) << row.poles << " poles";
        // Two neighbouring rows may share a detail level and so the same count, which is why the
        // check above allows equality. Only a step to a higher level has to save triangles.
        if (d > detail) {
            EXPECT_LT(tris, above) << row.poles << " poles";
        }
        const rb::Bounds& b = mesh->bounds();
        EXPECT_NEAR(b.max().y, full.max().y, 1e-4f) << row.poles << " poles";
        EXPECT_NEAR(b.min().y, full.min().y, 1e-4f) << row.poles << " poles";
        // The width gets a looser tolerance than the height, because how far a many-sided ring
        // reaches along x depends on its number of sides and where its corners fall.
        EXPECT_NEAR(b.extents.x, full.extents.x, 0.015f) << row.poles << " poles";
        above = tris;
        detail = d;
    }
    // The largest board has to reach the last level, so the leanest mesh is really put to use.
    EXPECT_EQ(detail, BoardArt::kPoleDetails - 1);
}

// A convex outline is fanned from a corner (no centre vertex, two triangles fewer), a corner on a
// straight edge adds no triangle, and a star keeps its centre's fan: each covers exactly its
// outline, facing up, with no flat triangle.
TEST(MeshBuilderPolygon, FansConvexOutlinesFromACornerAndStarsFromTheCentre) {
    // Ten points 36 degrees apart, alternating between radius 1 and 0.4. The negated sine lists
    // them clockwise in x and y, the opposite way round to the first square below.
    std::vector<rb::Vec2> star;
    for (int k = 0; k < 10; ++k) {
        const float a = 36.0f * static_cast<float>(k) * rb::kDeg2Rad, r = k % 2 ? 0.4f : 1.0f;
        star.push_back({r * std::cos(a), -r * std::sin(a)});
    }
    // A convex outline of n real corners needs n - 2 triangles and n vertices, so the pentagon
    // gives 3 and 5. The corner in mid-edge is dropped, leaving the plain square's 2 and 4. The
    // star takes one triangle per edge around an added centre: 10 and 11.
    const struct {
        const char* name;
        std::vector<rb::Vec2> points;
        size_t triangles, vertices;
    } rows[] = {
        {"star", star, 10, 11},
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, 1, 3},
        {"square", {{0, 0}, {2, 0}, {2, 2}, {0, 2}}, 2, 4},
        {"square, clockwise", {{0, 0}, {0, 2}, {2, 2}, {2, 0}}, 2, 4},
        {"square with a corner mid-edge", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 2, 4},
        {"pentagon", {{1, 0}, {0.31f, 0.95f}, {-0.81f, 0.59f}, {-0.81f, -0.59f}, {0.31f, -0.95f}}, 3, 5},
    };
    // The shoelace formula: the modulo closes the outline and the absolute value makes the listing
    // direction irrelevant. For the 2 by 2 square the terms are 0, 4, 4 and 0, so the area is 4.
    auto area = [](const std::vector<rb::Vec2>& p) {
        float a = 0;
        for (size_t i = 0; i < p.size(); ++i)
            a += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
        return std::fabs(a) * 0.5f;
    };
    for (const auto& row : rows) {
        MeshBuilder b;
        b.Polygon(rb::Mat4::Identity(), row.points, {1, 1, 1, 1});
        const std::shared_ptr<rb::Mesh> mesh = b.Build("Polygon");
        EXPECT_EQ(mesh->triangleCount(), row.triangles) << row.name;
        EXPECT_EQ(mesh->vertexCount(), row.vertices) << row.name;
        float covered = 0;
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            const rb::Vec3 a = mesh->positions[mesh->indices[i]], q = mesh->positions[mesh->indices[i + 1]],
                           c = mesh->positions[mesh->indices[i + 2]];
            const rb::Vec3 n = rb::Cross(q - a, c - a);
            EXPECT_GT(n.Length(), 1e-6f) << row.name << ": a flat triangle";
            covered += n.Length() * 0.5f;
            EXPECT_GT(n.y, 0) << row.name << ": a triangle facing down";
        }
        // An overlap or a triangle outside the outline raises the sum and a gap lowers it, so the
        // total is compared with the outline's own area.
        EXPECT_NEAR(covered, area(row.points), 1e-4f) << row.name;
    }
}

// Each end of a cylinder or a cone is closed only when asked, and a closed end faces outwards.
TEST(MeshBuilderCylinder, ClosesTheEndsAskedFor) {
    using Caps = MeshBuilder::Caps;
    struct Row {
        float top;
        Caps caps;
        int bottomFaces, topFaces;
    };
    // A closed end counts one triangle per side, hence 6. The rows with top radius 0 are cones:
    // there is no top end to close, so asking for both ends still gives only the bottom.
    const Row rows[] = {{0.5f, Caps::Both, 6, 6}, {0.5f, Caps::Top, 0, 6},  {0.5f, Caps::Bottom, 6, 0},
                        {0.5f, Caps::None, 0, 0}, {0.0f, Caps::Both, 6, 0}, {0.0f, Caps::None, 0, 0}};
    for (const Row& r : rows) {
        MeshBuilder b;
        b.Cylinder(rb::Mat4::Identity(), 1, r.top, 2, 6, {1, 1, 1, 1}, 2, nullptr, r.caps);
        const std::shared_ptr<rb::Mesh> mesh = b.Build("Cylinder");
        int down = 0, up = 0, sides = 0;
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            const rb::Vec3 a = mesh->positions[mesh->indices[i]], q = mesh->positions[mesh->indices[i + 1]],
                           c = mesh->positions[mesh->indices[i + 2]];
            const rb::Vec3 n = rb::Cross(q - a, c - a);
            // A face lying flat has a normal with no x or z part, and the sign of y tells which
            // end it closes. A triangle without area would land in the upward count, and so fail
            // the cone rows, which expect none there.
            if (std::fabs(n.x) + std::fabs(n.z) < 1e-6f)
                (n.y < 0 ? down : up) += 1;
            else
                ++sides;
        }
        const std::string what =
            "top radius " + std::to_string(r.top) + ", caps " + std::to_string(static_cast<int>(r.caps));
        EXPECT_EQ(down, r.bottomFaces) << what;
        EXPECT_EQ(up, r.topFaces) << what;
        // Two rings of six quads, with the last ring of a cone one triangle a side.
        EXPECT_EQ(sides, r.top > 0 ? 24 : 18) << what;
    }
}

// Checks the fill in two ways: how far its vertices reach from the centre, and how much ground its
// lowest layer covers. The second square has its corners out of boundary order, so the fill has to
// work out the outline itself.
TEST(TiledFill, CoversTheAreaInsideItsRopesAndNothingOutside) {
    struct Row {
        std::vector<rb::Vec3> corners;
        const char* name;
    };
    // The height of an equilateral triangle with side 3, about 2.598, which puts all three corners
    // equally far from the centre.
    const float h = 3 * std::sqrt(3.0f) / 2;
    const Row rows[] = {
        {{{-1.5f, 0, -1.5f}, {1.5f, 0, -1.5f}, {1.5f, 0, 1.5f}, {-1.5f, 0, 1.5f}}, "square"},
        {{{4.5f, 0, 1.5f}, {1.5f, 0, 1.5f}, {4.5f, 0, -1.5f}, {1.5f, 0, -1.5f}}, "square listed crosswise"},
        {{{0, 0, 0}, {3, 0, 0}, {1.5f, 0, h}}, "triangle"},
    };
    const float inset = 0.2f;
    for (const Row& r : rows) {
        rb::Vec3 centre{};
        for (rb::Vec3 c : r.corners) centre = centre + c;
        centre = centre * (1.0f / static_cast<float>(r.corners.size()));
        const auto mesh = SceneryMeshes::TiledFill(r.corners, centre, {0.9f, 0.9f, 0.9f, 1}, 0.7f, inset);
        ASSERT_TRUE(mesh->IsValid()) << r.name;
        // Every vertex lies within the corners pulled in by the inset (a little slack for rounding).
        float maxReach = 0, cornerReach = 0;
        for (rb::Vec3 c : r.corners) cornerReach = std::max(cornerReach, (c - centre).Length());
        // Mesh positions are measured from the origin while the corners are measured from the
        // centre, so the fill has to be built relative to its centre. The crosswise square,
        // centred at x = 3, is the row that would show a difference.
        for (rb::Vec3 p : mesh->positions) maxReach = std::max(maxReach, rb::Vec3{p.x, 0, p.z}.Length());
        // With the next check this pins the farthest vertex to within 0.001. For the square a
        // corner is 2.121 from the centre, so the fill must reach 1.921.
        EXPECT_LE(maxReach, cornerReach - inset + 1e-3f) << r.name;
        EXPECT_GE(maxReach, cornerReach - inset - 1e-3f) << r.name << ": the fill reaches its corners";
        // The upward faces of the grout layer cover the whole pulled-in outline once.
        double area = 0;
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            const rb::Vec3 a = mesh->positions[mesh->indices[i]], b = mesh->positions[mesh->indices[i + 1]],
                           c = mesh->positions[mesh->indices[i + 2]];
            if (a.y > 1e-4f || b.y > 1e-4f || c.y > 1e-4f) continue;  // the tiles above the grout
            // Half of the cross product's y is the triangle's area seen from above, so upright
            // faces add nothing, and the absolute value keeps the winding out of the sum.
            area += 0.5 * std::fabs(static_cast<double>(rb::Cross(b - a, c - a).y));
        }
        // The polygon pulled in towards its middle by `inset` along each corner's direction.
        double expected = 0;
        std::vector<rb::Vec2> pts;
        for (rb::Vec3 c : r.corners) {
            rb::Vec3 d = c - centre;
            const float len = d.Length();
            // Moves the corner towards the centre by the inset. The square's 1.5 becomes 1.5 *
            // 1.921 / 2.121 = 1.359 on each axis, which gives an expected area of about 7.38. The
            // y of the 2D point holds the world z.
            pts.push_back({centre.x + d.x * (len - inset) / len, centre.z + d.z * (len - inset) / len});
        }
        // The area sum below needs the points in order around the outline, so they are sorted by
        // their angle about the centre. Taken as listed, the crosswise square would cross itself
        // and its terms would cancel to zero.
        std::sort(pts.begin(), pts.end(), [&](rb::Vec2 a, rb::Vec2 b) {
            return std::atan2(a.y - centre.z, a.x - centre.x) < std::atan2(b.y - centre.z, b.x - centre.x);
        });
        for (size_t i = 0; i < pts.size(); ++i) {
            const rb::Vec2 p = pts[i], q = pts[(i + 1) % pts.size()];
            expected += 0.5 * (static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y);
        }
        EXPECT_NEAR(area, std::fabs(expected), 1e-3) << r.name;
    }
}

// One refused document and the start of the message expected right after the file name.
struct BadEnvironment {
    const char* json;
    const char* message;
};

class BadEnvironmentFile : public ::testing::TestWithParam<BadEnvironment> {};

// The sections an environments file needs besides the environments themselves, each pointing at an
// entry named A. It has no outer braces, because File adds them together with the environment A
// that the first group refers to.
const char* const kGroups = R"("EnvManager": {"_EnvGroups": [{"_LevelsCount": 5, "_Env": "A"}]},
  "FogManager": {"_EnvGroups": [{"_LevelsCount": 5, "_Fog": "A"}]},
  "PathManager": {"_PathGroups": [{"_LevelsCount": 5, "_Path": "A"}]},
  "Fogs": {"A": {}}, "Paths": {"A": {}})";

std::string File(const std::string& environments) {
    return std::string("{") + kGroups + ", \"Environments\": {\"A\": " + environments + "}}";
}

TEST_P(BadEnvironmentFile, IsRefusedWithTheFieldNamed) {
    const EnvironmentConfigResult r = EnvironmentConfig::Parse("environments.json", GetParam().json);
    // The file name is part of the searched text, so the field's path has to follow it directly;
    // whatever the message says after that is left open.
    EXPECT_NE(r.error.find(std::string("environments.json: ") + GetParam().message), std::string::npos)
        << r.error;
}

// Most of these documents leave out whole sections, so each row also relies on its own error being
// reported despite what is absent. The last row shows that a misspelt key is refused rather than
// ignored.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadEnvironmentFile,
    ::testing::Values(
        BadEnvironment{"{\"Camera\": [1]}", "Camera: expected an object"},
        BadEnvironment{"{\"EnvManager\": {\"_EnvGroups\": []}}",
                       "EnvManager._EnvGroups: needs at least one group"},
        BadEnvironment{
            "{\"Environments\": {\"A\": {}}, \"EnvManager\": {\"_EnvGroups\": [{\"_Env\": \"B\"}]}}",
            "EnvManager._EnvGroups[0]._Env: no entry named \"B\""},
        BadEnvironment{"{\"Environments\": {\"A\": {}}, \"EnvManager\": {\"_ForceGroup\": 3, \"_EnvGroups\": "
                       "[{\"_Env\": \"A\"}]}}",
                       "EnvManager._ForceGroup: must be 0"},
        BadEnvironment{"{\"Environmnets\": {}}", "Environmnets: unknown field"}));

TEST(BadEnvironmentProps, AreRefusedWithTheFieldNamed) {
    struct Row {
        const char* env;
        const char* message;
    };
    // Each row spoils one thing inside environment A. The messages are matched anywhere in the
    // error, so some rows give only the tail of a long field path.
    const Row rows[] = {
        {R"({"props": [{"kind": "Tree"}]})", "Environments.A.props[0].kind: no prop kind \"Tree\""},
        {R"({"props": [{"kind": "Rock", "palette": {"leaves": [0, 1, 0]}}]})",
         "Environments.A.props[0].palette.leaves: a Rock has no colour of that name (it has stone)"},
        {R"({"props": [{"kind": "Rock", "components": {"Spinner": {}}}]})",
         "Environments.A.props[0].components.Spinner: no component of that name"},
        {R"({"props": [{"kind": "Rock", "components": {"Rotator": {"_Speed": 5}}}]})",
         "Environments.A.props[0].components.Rotator._Speed: expected an array of 3 numbers"},
        {R"({"props": [{"kind": "Rock", "components": {"ExecuteFunctionsOnEnable": {"functionsToRun":
            {"events": [{"ev": {"method": "Explode"}}]}}}}]})",
         "functionsToRun.events[0].ev.method: no operation named \"Explode\""},
        {R"({"props": [{"kind": "Rock", "components": {"FunctionsLoop": {"eventsArrayWithWait":
            [{"events": {"events": [{"ev": {"method": "SetActive"}}]}, "waitTime": [1, 2]}]}}}]})",
         "ev.parameters: SetActive takes 1 parameters"},
        {R"({"props": [{"kind": "Rock", "scale": {"min": 2, "max": 1}}]})",
         "props[0].scale: needs 0 < min <= max"},
        {R"({"EnvironmentLook": {"groundColor": [2, 0, 0]}})",
         "Environments.A.EnvironmentLook.groundColor: colour"},
    };
    for (const Row& r : rows) {
        const EnvironmentConfigResult res = EnvironmentConfig::Parse("environments.json", File(r.env));
        EXPECT_NE(res.error.find(r.message), std::string::npos) << res.error;
    }
    // The counterpart to the rows above: a correct prop in the same wrapping parses without error,
    // so the refusals come from the environment's own content and not from the surrounding
    // sections.
    EXPECT_EQ(
        EnvironmentConfig::Parse("environments.json", File(R"({"props": [{"kind": "Rock", "count": 3}]})"))
            .error,
        "");
}

}  // namespace
