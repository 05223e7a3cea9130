// Scene batching: what the null renderer (and the GLES renderer, which shares the batcher) draws.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "core/Core.h"
#include "physics/Camera.h"
#include "physics/Screen.h"
#include "render/Light.h"
#include "render/MeshRenderer.h"
#include "render/NullRenderer.h"
#include "render/RenderSystem.h"
#include "render/SceneBatcher.h"

namespace {

using rb::Color;
using rb::MeshRenderer;
using rb::PrimitiveType;
using rb::Vec3;

class BatchingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rb::Screen::SetSize(540, 960);
        auto& camGo = scene().CreateGameObject("Camera");
        camera = &camGo.AddComponent<rb::Camera>();
        camGo.transform().SetRotation(rb::Quat::Euler(55, 0, 0));
        camGo.transform().SetPosition(Vec3{0, 0, 0} - camGo.transform().forward() * 15.0f);
    }
    void TearDown() override { rb::Screen::SetSize(rb::Screen::kDefaultWidth, rb::Screen::kDefaultHeight); }

    rb::Scene& scene() { return engine.ActiveScene(); }
    MeshRenderer& Add(PrimitiveType type, Vec3 pos, const std::shared_ptr<rb::Material>& mat,
                      rb::Transform* parent = nullptr) {
        auto& go = scene().CreateGameObject("Shape", parent);
        go.transform().SetPosition(pos);
        auto& r = go.AddComponent<MeshRenderer>();
        r.SetPrimitive(type);
        r.sharedMaterial = mat;
        return r;
    }
    MeshRenderer& AddCustom(Vec3 pos, const std::shared_ptr<rb::Material>& mat) {
        auto mesh = std::make_shared<rb::Mesh>(rb::Mesh::CreatePrimitive(PrimitiveType::Cylinder, 8));
        auto& r = Add(PrimitiveType::Cube, pos, mat);
        r.mesh = mesh;
        meshes.push_back(mesh);
        return r;
    }
    const rb::SceneFrame& Build() { return batcher.Build(scene(), *camera); }

    rb::Engine engine;
    rb::Camera* camera = nullptr;
    rb::SceneBatcher batcher;
    std::vector<std::shared_ptr<rb::Mesh>> meshes;
};

TEST_F(BatchingTest, RenderersSharingMeshAndMaterialAreOneInstancedBatch) {
    auto pole = rb::Material::Create("Pole", Color::White());
    for (int i = 0; i < 25; ++i) {
        auto& r =
            Add(PrimitiveType::Cylinder, {static_cast<float>(i % 5), 0, static_cast<float>(i / 5)}, pole);
        r.color = Color(0.1f * (i % 10), 0.5f, 1, 1);  // tints do not split the batch
    }
    const rb::SceneFrame& f = Build();
    ASSERT_EQ(f.opaque.size(), 1u);
    EXPECT_EQ(f.opaque[0].instanceCount, 25u);
    EXPECT_EQ(f.renderers, 25);
    // Each instance keeps its own transform and tint.
    const rb::InstanceData& last = f.instances[f.opaque[0].firstInstance + 24];
    EXPECT_FLOAT_EQ(last.model.m[3][0], 4.0f);
    EXPECT_FLOAT_EQ(last.model.m[3][2], 4.0f);
    EXPECT_FLOAT_EQ(last.color.r, 0.4f);
}

TEST_F(BatchingTest, BatchesSplitByMeshMaterialAndShadowReceiving) {
    auto a = rb::Material::Create("A", Color::White());
    auto b = rb::Material::Create("B", Color::Black());
    Add(PrimitiveType::Cylinder, {0, 0, 0}, a);
    Add(PrimitiveType::Cylinder, {1, 0, 0}, a);
    Add(PrimitiveType::Cylinder, {2, 0, 0}, b);
    Add(PrimitiveType::Sphere, {3, 0, 0}, a);
    Add(PrimitiveType::Sphere, {4, 0, 0}, a).receiveShadows = false;
    const rb::SceneFrame& f = Build();
    ASSERT_EQ(f.opaque.size(), 4u);
    EXPECT_EQ(f.opaque[0].instanceCount, 2u);  // first seen first
    EXPECT_EQ(f.opaque[1].material.get(), b.get());
}

TEST_F(BatchingTest, OnlyVisibleRenderersOfLiveActiveObjectsInTheCullingMaskAreDrawn) {
    auto mat = rb::Material::Create("M", Color::White());
    Add(PrimitiveType::Cube, {0, 0, 0}, mat);                    // drawn
    Add(PrimitiveType::Cube, {1, 0, 0}, mat).visible = false;    // hidden
    Add(PrimitiveType::Cube, {2, 0, 0}, mat).SetEnabled(false);  // disabled
    Add(PrimitiveType::Cube, {3, 0, 0}, mat).gameObject().SetActive(false);
    auto& parent = scene().CreateGameObject("Parent");
    Add(PrimitiveType::Cube, {4, 0, 0}, mat, &parent.transform());
    parent.SetActive(false);                                          // inactive parent
    Add(PrimitiveType::Cube, {5, 0, 0}, mat).gameObject().layer = 7;  // culled by the camera
    camera->cullingMask = ~rb::LayerMask::Bit(7);
    Add(PrimitiveType::Cube, {6, 0, 0}, mat).mesh = nullptr;  // nothing to draw
    auto& templ = scene().CreateTemplate("Template");
    templ.AddComponent<MeshRenderer>().SetPrimitive(PrimitiveType::Cube);

    const rb::SceneFrame& f = Build();
    ASSERT_EQ(f.opaque.size(), 1u);
    EXPECT_EQ(f.opaque[0].instanceCount, 1u);
    EXPECT_EQ(f.renderers, 1);
}

TEST_F(BatchingTest, MeshInstancesJoinTheBatchOfTheirMeshAndMaterial) {
    auto mat = rb::Material::Create("Link", Color::White());
    Add(PrimitiveType::Torus, {0, 0, 0}, mat);
    auto& go = scene().CreateGameObject("Chain");
    go.transform().SetPosition({0, 1, 0});
    auto& links = go.AddComponent<rb::MeshInstances>();
    links.mesh = rb::Mesh::Primitive(PrimitiveType::Torus);
    links.sharedMaterial = mat;
    for (int i = 0; i < 10; ++i) links.Add({static_cast<float>(i), 0, 0}, rb::Quat::Identity(), Vec3::One());
    const rb::SceneFrame& f = Build();
    ASSERT_EQ(f.opaque.size(), 1u);
    EXPECT_EQ(f.opaque[0].instanceCount, 11u);
    // Poses are relative to the object.
    EXPECT_FLOAT_EQ(f.instances[f.opaque[0].firstInstance + 10].model.m[3][1], 1.0f);
}

TEST_F(BatchingTest, SmallMeshesOfOneMaterialMergeIntoOneDrawAndRebuildOnlyOnChange) {
    auto rope = rb::Material::Create("Rope", Color::White());
    for (int i = 0; i < 12; ++i) AddCustom({static_cast<float>(i), 0, 0}, rope).color = Color(1, 0, 0, 1);
    const rb::SceneFrame& f = Build();
    ASSERT_EQ(f.opaque.size(), 1u);
    EXPECT_TRUE(f.opaque[0].merged);
    EXPECT_EQ(f.mergedMembers, 12);
    const auto& merged = *f.opaque[0].mesh;
    EXPECT_EQ(merged.vertexCount(), meshes[0]->vertexCount() * 12);
    // World space, tint baked into the vertex colours.
    EXPECT_NEAR(merged.bounds().max().x, 11.5f, 1e-4f);
    EXPECT_FLOAT_EQ(merged.colors.front().g, 0.0f);
    EXPECT_EQ(batcher.mergeRebuilds(), 1u);

    for (int frame = 0; frame < 5; ++frame) Build();
    EXPECT_EQ(batcher.mergeRebuilds(), 1u) << "nothing moved: no rebuild";
}

TEST_F(BatchingTest, WorldSpaceMeshesIgnoreTheirTransform) {
    auto rope = rb::Material::Create("Rope", Color::White());
    auto& r = AddCustom({5, 5, 5}, rope);
    r.meshInWorldSpace = true;
    r.transform().SetLocalScale({3, 3, 3});
    const rb::SceneFrame& f = Build();
    ASSERT_EQ(f.opaque.size(), 1u);
    const rb::Mat4& m = f.instances[f.opaque[0].firstInstance].model;
    EXPECT_FLOAT_EQ(m.m[3][0], 0.0f);
    EXPECT_FLOAT_EQ(m.m[0][0], 1.0f);
    EXPECT_NEAR(r.worldBounds().max().y, 1.0f, 1e-5f);
}

TEST_F(BatchingTest, AMeshThatKeepsChangingIsDrawnAloneUntilItSettles) {
    auto rope = rb::Material::Create("Rope", Color::White());
    for (int i = 0; i < 6; ++i) AddCustom({static_cast<float>(i), 0, 0}, rope);
    Build();
    const uint64_t before = batcher.mergeRebuilds();
    meshes[2]->MarkChanged();  // being dragged
    const rb::SceneFrame& f = Build();
    ASSERT_EQ(f.opaque.size(), 2u);
    EXPECT_EQ(f.mergedMembers, 5);
    EXPECT_EQ(batcher.mergeRebuilds(), before + 1);  // the others, once
    for (int frame = 0; frame < 5; ++frame) {
        meshes[2]->MarkChanged();
        Build();
    }
    EXPECT_EQ(batcher.mergeRebuilds(), before + 1) << "the dragged mesh does not rebuild the others";
    for (int frame = 0; frame < batcher.options().hotFrames + 1; ++frame) Build();
    EXPECT_EQ(batcher.frame().opaque.size(), 1u);
    EXPECT_EQ(batcher.frame().mergedMembers, 6);
}

// Chain links: many poses of one tiny mesh. Asked to, their still poses join the merged mesh of
// their material with the other small meshes; a pose that moves is drawn instanced until it settles,
// without rebuilding the others meanwhile; instances that do not ask stay instanced.
TEST_F(BatchingTest, StillPosesOfInstancesThatAskForItMergeWithTheirMaterialsSmallMeshes) {
    auto mat = rb::Material::Create("Link", Color::White());
    AddCustom({0, 0, -3}, mat);
    auto& go = scene().CreateGameObject("Chain");
    auto& links = go.AddComponent<rb::MeshInstances>();
    links.mesh = rb::Mesh::Primitive(PrimitiveType::Torus);
    links.sharedMaterial = mat;
    links.mergeWhenStill = true;
    auto& other = scene().CreateGameObject("Other").AddComponent<rb::MeshInstances>();
    other.mesh = links.mesh;
    other.sharedMaterial = rb::Material::Create("Plain", Color::White());
    auto place = [&](float moved) {
        links.Clear();
        other.Clear();
        for (int i = 0; i < 8; ++i) {
            const float x = static_cast<float>(i) + (i == 3 ? moved : 0.0f);
            links.Add({x, 0, 0}, rb::Quat::Identity(), Vec3::One());
            other.Add({x, 0, 3}, rb::Quat::Identity(), Vec3::One());
        }
    };
    place(0);
    const rb::SceneFrame& f = Build();
    EXPECT_EQ(f.mergedMembers, 9);
    ASSERT_EQ(f.opaque.size(), 2u);
    const rb::DrawBatch* merged = f.opaque[0].merged ? &f.opaque[0] : &f.opaque[1];
    const rb::DrawBatch* instanced = f.opaque[0].merged ? &f.opaque[1] : &f.opaque[0];
    EXPECT_TRUE(merged->merged);
    EXPECT_EQ(merged->mesh->vertexCount(), meshes[0]->vertexCount() + 8 * links.mesh->vertexCount());
    EXPECT_EQ(instanced->instanceCount, 8u) << "instances that do not ask stay instanced";
    const uint64_t before = batcher.mergeRebuilds();

    for (int frame = 1; frame <= 5; ++frame) {
        place(0.1f * static_cast<float>(frame));  // one link being pulled
        Build();
    }
    EXPECT_EQ(batcher.frame().mergedMembers, 8);
    EXPECT_EQ(batcher.mergeRebuilds(), before + 1) << "the moving link leaves once, the others stay";
    size_t drawnLinks = 0;
    for (const rb::DrawBatch& b : batcher.frame().opaque)
        if (!b.merged && b.material == mat) drawnLinks += b.instanceCount;
    EXPECT_EQ(drawnLinks, 1u);

    for (int frame = 0; frame < batcher.options().hotFrames + 1; ++frame) Build();
    EXPECT_EQ(batcher.frame().mergedMembers, 9);
    EXPECT_EQ(batcher.frame().opaque.size(), 2u);
}

TEST_F(BatchingTest, TransparentRenderersDrawBackToFrontByRenderQueue) {
    auto glass = rb::Material::Create("Glass", Color(1, 1, 1, 0.5f));
    glass->transparent = true;
    auto smoke = glass->Clone();
    auto top = glass->Clone();
    top->renderQueue = 1;
    // The camera looks along +Z (and down): larger z is further away.
    Add(PrimitiveType::Quad, {0, 0, 9}, top);
    Add(PrimitiveType::Quad, {0, 0, 0}, glass);
    Add(PrimitiveType::Quad, {0, 0, 8}, glass);
    Add(PrimitiveType::Quad, {0, 0, 6}, smoke);
    Add(PrimitiveType::Quad, {0, 0, 4}, glass);
    const rb::SceneFrame& f = Build();
    auto z = [&](size_t batch, size_t k) {
        return f.instances[f.transparent[batch].firstInstance + k].model.m[3][2];
    };
    ASSERT_EQ(f.transparent.size(), 4u);
    EXPECT_EQ(f.transparent[0].material.get(), glass.get());
    EXPECT_FLOAT_EQ(z(0, 0), 8.0f);
    EXPECT_EQ(f.transparent[1].material.get(), smoke.get());
    // The two nearer glass quads follow each other and share a batch, far one first.
    ASSERT_EQ(f.transparent[2].instanceCount, 2u);
    EXPECT_FLOAT_EQ(z(2, 0), 4.0f);
    EXPECT_FLOAT_EQ(z(2, 1), 0.0f);
    // A higher render queue draws last, however far.
    EXPECT_EQ(f.transparent[3].material.get(), top.get());
    EXPECT_TRUE(f.opaque.empty());
}

TEST_F(BatchingTest, TheShadowMapCoversEveryCaster) {
    auto mat = rb::Material::Create("M", Color::White());
    auto& sun = scene().CreateGameObject("Sun");
    sun.transform().SetRotation(rb::Quat::Euler(50, -30, 0));
    sun.AddComponent<rb::Light>();
    const Vec3 spots[] = {{-4, 0.5f, -4}, {4, 2, 4}, {-3, 1, 5}, {5, 0, -2}};
    for (Vec3 p : spots) Add(PrimitiveType::Cylinder, p, mat);
    auto& ground = Add(PrimitiveType::Plane, {0, 0, 0}, mat);
    ground.transform().SetLocalScale({10, 1, 10});
    ground.castShadows = false;

    const rb::SceneFrame& f = Build();
    ASSERT_TRUE(f.shadows);
    ASSERT_EQ(f.shadowCasters.size(), 1u);  // the ground casts nothing
    EXPECT_EQ(f.shadowCasters[0].instanceCount, 4u);
    for (Vec3 p : spots)
        for (Vec3 corner : {Vec3{-0.5f, -1, -0.5f}, Vec3{0.5f, 1, 0.5f}}) {
            Vec3 ndc = f.lightViewProjection.MultiplyPoint(p + corner);
            EXPECT_GE(ndc.x, -1);
            EXPECT_LE(ndc.x, 1);
            EXPECT_GE(ndc.y, -1);
            EXPECT_LE(ndc.y, 1);
            EXPECT_GE(ndc.z, -1);
            EXPECT_LE(ndc.z, 1);
        }
    // The light looks along its forward.
    EXPECT_NEAR(rb::Dot(f.lightDirection, sun.transform().forward()), 1.0f, 1e-5f);
}

TEST_F(BatchingTest, TheCameraViewMirrorsTheWorld) {
    // The engine's cameras show +X on the right while looking along +Z, which mirrors a right-handed
    // world: the backend has to turn its front-face winding around.
    EXPECT_TRUE(Build().viewMirrored);
}

TEST_F(BatchingTest, NullRendererCountsTheDrawsOfAFrameThroughTheRenderSystem) {
    auto pole = rb::Material::Create("Pole", Color::White());
    auto top = rb::Material::Create("Top", Color::White());
    auto& sun = scene().CreateGameObject("Sun");
    sun.transform().SetRotation(rb::Quat::Euler(50, -30, 0));
    sun.AddComponent<rb::Light>();
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            Add(PrimitiveType::Cylinder, {i * 2.0f, 0.5f, j * 2.0f}, pole);
            Add(PrimitiveType::Sphere, {i * 2.0f, 1.1f, j * 2.0f}, top);
        }
    auto& ground = Add(PrimitiveType::Plane, {0, 0, 0}, pole);
    ground.castShadows = false;
    rb::RenderSystem& rs = engine.GetSystem<rb::RenderSystem>();  // draws from the next frame on
    engine.Frame(1 / 60.0f);
    const rb::RenderStats& s = rs.stats();
    EXPECT_EQ(s.sceneDraws, 3);   // poles, tops, ground
    EXPECT_EQ(s.shadowDraws, 2);  // poles and tops cast
    EXPECT_EQ(s.uiDraws, 0);
    EXPECT_EQ(s.drawCalls, 5);
    EXPECT_EQ(s.renderers, 73);
}

}  // namespace

namespace {

// The largest board of the game: 8 x 8 poles, every line drawn (as a rope tube or as a chain of
// links), every area filled and labelled. Draw calls must stay far below a hundred.
TEST_F(BatchingTest, AFullLargeBoardStaysWellUnderAHundredDraws) {
    auto& sun = scene().CreateGameObject("Sun");
    sun.transform().SetRotation(rb::Quat::Euler(50, -30, 0));
    sun.AddComponent<rb::Light>();
    auto poleMat = rb::Material::Create("Pole", Color::White());
    auto topMat = rb::Material::Create("Top", Color::White());
    auto sides = std::array{rb::Material::Create("Player", Color::Hex(0x2F6FE0)),
                            rb::Material::Create("Enemy", Color::Hex(0xFF9F45))};
    auto fillMat = rb::Material::Create("Fill", Color(1, 1, 1, 0.5f));
    fillMat->transparent = true;
    Add(PrimitiveType::Plane, {0, 0, 0}, poleMat).castShadows = false;
    constexpr int n = 8;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            Add(PrimitiveType::Cylinder, {i * 3.0f, 0.5f, j * 3.0f}, poleMat);
            Add(PrimitiveType::Sphere, {i * 3.0f, 1.1f, j * 3.0f}, topMat);
        }
    int line = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            for (auto [di, dj] : {std::pair{1, 0}, std::pair{0, 1}}) {
                if (i + di >= n || j + dj >= n) continue;
                const auto& side = sides[static_cast<size_t>(line++ % 2)];
                if (line % 3 == 0) {
                    // A chain: links as child objects sharing one link mesh.
                    auto& chain = scene().CreateGameObject("Chain");
                    for (int k = 0; k < 15; ++k)
                        Add(PrimitiveType::Torus, {i * 3.0f + di * 0.2f * k, 0.8f, j * 3.0f + dj * 0.2f * k},
                            side, &chain.transform());
                } else {
                    AddCustom({i * 3.0f, 0.8f, j * 3.0f}, side);
                }
            }
    for (int i = 0; i + 1 < n; ++i)
        for (int j = 0; j + 1 < n; ++j) {
            auto& fill = Add(PrimitiveType::Plane, {i * 3.0f + 1.5f, 0.01f, j * 3.0f + 1.5f}, fillMat);
            fill.color = (i + j) % 2 ? Color::Hex(0x2F6FE0) : Color::Hex(0xFF9F45);  // side by tint
            fill.castShadows = false;
            auto& label = scene().CreateGameObject("Label");
            label.transform().SetPosition({i * 3.0f + 1.5f, 0.02f, j * 3.0f + 1.5f});
            label.AddComponent<rb::TextMesh3D>().SetText("x2");
        }
    camera->transform().SetPosition({10.5f, 30, -12});

    rb::NullRenderer r;
    for (int frame = 0; frame < 3; ++frame) {
        r.BeginFrame(540, 960);
        r.DrawScene(scene(), *camera);
        rb::UiDrawList ui;
        ui.items.resize(40);
        r.DrawUi(ui);
        r.EndFrame();
    }
    const rb::RenderStats& s = r.stats();
    EXPECT_EQ(line, 112);
    EXPECT_EQ(s.renderers, 1 + 128 + 37 * 15 + 75 + 49);
    EXPECT_LE(s.drawCalls, 20);
    EXPECT_EQ(s.mergedMembers, 112 - 37) << "every rope tube merged";
    EXPECT_EQ(s.uiDraws, 2) << "world texts and the screen UI";
}

}  // namespace

// The frame's depth range is fitted to what is in view. Every vertex in view must lie inside it (a
// near plane past the opponent's hand or a close-up chain would cut them away), and a wide ground
// reaching under and behind the camera must not hold the near plane at the camera's own: that is
// what keeps the depth steps fine enough for the ground fills lying just above the ground.
TEST_F(BatchingTest, TheDepthRangeHoldsEverythingInViewAndStartsAtTheNearestOfIt) {
    auto mat = rb::Material::Create("M", Color::White());
    const Vec3 eye = camera->transform().position(), fwd = camera->transform().forward();
    struct Case {
        const char* what;
        Vec3 extra;        // a cube besides the ground, at the camera plus this far along the view
        float extraScale;  // 0: no cube
        float nearAtLeast, nearAtMost;
    };
    const Case cases[] = {
        {"ground alone", {}, 0, 5.0f, 12.0f},
        {"a hand close to the camera", fwd * 1.2f, 0.5f, camera->nearClipPlane, 0.95f},
        {"a pole far out of view to the side", fwd * 2.0f + Vec3{30, 0, 0}, 1.0f, 5.0f, 12.0f},
        {"a cube behind the camera", fwd * -3.0f, 1.0f, 5.0f, 12.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& ground = Add(PrimitiveType::Cube, {0, -0.05f, 0}, mat);
        ground.transform().SetLocalScale({200, 0.1f, 200});
        std::vector<MeshRenderer*> shown{&ground};
        if (c.extraScale > 0) {
            shown.push_back(&Add(PrimitiveType::Cube, eye + c.extra, mat));
            shown.back()->transform().SetLocalScale(Vec3{1, 1, 1} * c.extraScale);
        }
        const rb::SceneFrame& f = Build();
        EXPECT_GE(f.depthNear, c.nearAtLeast);
        EXPECT_LE(f.depthNear, c.nearAtMost);
        EXPECT_GT(f.depthFar, f.depthNear);
        const float ty = std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180.0f),
                    tx = ty * camera->aspect();
        // Corners and points along the edges of every box: what the camera sees of each lies in range.
        for (MeshRenderer* mr : shown) {
            const rb::Mat4 toView = f.view * mr->transform().localToWorldMatrix();
            for (int i = 0; i <= 40; ++i)
                for (int j = 0; j <= 40; ++j)
                    for (float y : {-0.5f, 0.5f}) {
                        const Vec3 p = toView.MultiplyPoint({i / 40.0f - 0.5f, y, j / 40.0f - 0.5f});
                        const float depth = -p.z;
                        if (depth <= 0 || std::fabs(p.x) > tx * depth || std::fabs(p.y) > ty * depth)
                            continue;
                        const rb::Vec4 clip = f.projection * rb::Vec4{p.x, p.y, p.z, 1};
                        EXPECT_GE(clip.z / clip.w, -1.0f) << "depth " << depth;
                        EXPECT_LE(clip.z / clip.w, 1.0f) << "depth " << depth;
                    }
        }
        for (MeshRenderer* mr : shown) mr->gameObject().SetActive(false);
    }
}

TEST(VisibleDepthRange, KeepsOnlyThePartOfABoxInsideTheView) {
    // Boxes in view space (the camera looks down -z), a view of 45 degrees each side.
    struct Case {
        Vec3 center, extents;
        bool empty;
        float nearest, farthest;
    };
    const Case cases[] = {
        {{0, 0, -10}, {1, 1, 1}, false, 9, 11},              // wholly in view
        {{0, 0, 10}, {1, 1, 1}, true, 0, 0},                 // behind the eye
        {{50, 0, -10}, {1, 1, 1}, true, 0, 0},               // off to the side
        {{0, -1, 0}, {100, 0.01f, 100}, false, 0.99f, 100},  // a floor under the eye: seen from 1 m on
        {{0, 0, 0}, {5, 5, 5}, false, 0, 5},                 // around the eye: seen from the eye on
    };
    for (const Case& c : cases) {
        rb::Bounds b;
        b.center = c.center;
        b.extents = c.extents;
        const rb::DepthRange r = rb::VisibleDepthRange(b, rb::Mat4::Identity(), 1, 1);
        EXPECT_EQ(r.empty, c.empty) << c.center.x << " " << c.center.z;
        if (r.empty || c.empty) continue;
        EXPECT_NEAR(r.nearest, c.nearest, 0.02f);
        EXPECT_NEAR(r.farthest, c.farthest, 0.02f);
    }
}
