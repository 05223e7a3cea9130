// Drawing on demand: a frame is drawn only when its picture differs from the last one drawn, and
// every kind of change on screen counts as one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/Core.h"
#include "physics/Camera.h"
#include "physics/Screen.h"
#include "render/Light.h"
#include "render/MeshRenderer.h"
#include "render/RenderSystem.h"
#include "ui/Ui.h"

namespace {

// Runs a small scene (camera, light, box and a label on a canvas) through whole engine frames of
// 1/60 s and asks the render system after each one whether it drew. The fixture turns drawing on
// demand on last, once the scene stands. The tests then change one thing at a time, let tagged
// scenery sway, or leave everything still, and check drawn and skipped frames against the
// renderer's own count and the engine's clock.
constexpr float kDt = 1.0f / 60.0f;

class DrawOnDemandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rb::Screen::SetSize(540, 960);
        auto& camGo = scene().CreateGameObject("Camera");
        camGo.AddComponent<rb::Camera>();
        camGo.transform().SetPosition({0, 5, -10});
        camGo.transform().LookAt({0, 0, 0});
        auto& lightGo = scene().CreateGameObject("Light");
        light = &lightGo.AddComponent<rb::Light>();
        lightGo.transform().SetEulerAngles({50, 30, 0});
        material = rb::Material::Create("Box", rb::Color(0.2f, 0.6f, 1));
        auto& boxGo = scene().CreateGameObject("Box");
        box = &boxGo.AddComponent<rb::MeshRenderer>();
        box->SetPrimitive(rb::PrimitiveType::Cube);
        box->sharedMaterial = material;
        auto& canvasGo = scene().CreateGameObject("Hud");
        auto& canvas = canvasGo.AddComponent<rb::Canvas>();
        auto& labelGo = rb::CreateUiObject(scene(), "Score", &canvas.transform());
        labelGo.GetComponent<rb::RectTransform>()->SetSizeDelta({300, 80});
        label = &labelGo.AddComponent<rb::Text>();
        label->SetText("0");
        rs().SetDrawOnDemand(true);
    }
    // The screen size is static and outlives the engine, and one test sets it to 600 x 960, so it
    // goes back to the default for whatever runs next.
    void TearDown() override { rb::Screen::SetSize(rb::Screen::kDefaultWidth, rb::Screen::kDefaultHeight); }

    rb::Scene& scene() { return engine.ActiveScene(); }
    rb::RenderSystem& rs() { return engine.GetSystem<rb::RenderSystem>(); }
    // Runs one frame; whether it was drawn.
    bool Frame() {
        engine.Frame(kDt);
        return rs().frameDrawn();
    }

    rb::Engine engine;
    rb::Light* light = nullptr;
    std::shared_ptr<rb::Material> material;
    rb::MeshRenderer* box = nullptr;
    rb::Text* label = nullptr;
};

TEST_F(DrawOnDemandTest, OnlyFramesWithAChangeOnScreenAreDrawn) {
    EXPECT_TRUE(Frame()) << "the first frame";
    EXPECT_FALSE(Frame());
    EXPECT_FALSE(Frame());
    const int drawsBefore = rs().renderer().frameCount();

    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // Order matters, as the changes pile up in one scene: the box is hidden before it can be shown
    // again, and the text cases run before the panel is hidden, since an inactive label has no
    // picture left to change.
    const Change changes[] = {
        {"an object moves",
         [&] {
             box->transform().SetPosition({0.5f, 0, 0});
         }},
        {"an object turns",
         [&] {
             box->transform().SetEulerAngles({0, 10, 0});
         }},
        {"a tint", [&] { box->color = rb::Color(1, 0.5f, 0.5f); }},
        {"a material's colour", [&] { material->color = rb::Color(0.9f, 0.9f, 0.1f); }},
        {"a renderer hidden", [&] { box->visible = false; }},
        {"a renderer shown", [&] { box->visible = true; }},
        {"the light", [&] { light->intensity = 0.5f; }},
        {"the camera",
         [&] {
             rb::Camera::main()->transform().SetPosition({0, 6, -10});
         }},
        {"a text", [&] { label->SetText("1"); }},
        {"a text's colour", [&] { label->SetColor(rb::Color(1, 0, 0)); }},
        {"a panel hidden", [&] { label->gameObject().SetActive(false); }},
        {"the screen size", [&] { rb::Screen::SetSize(600, 960); }},
        {"a redraw asked for", [&] { rs().RequestRedraw(); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_TRUE(Frame());
        EXPECT_FALSE(Frame()) << "the same picture again";
    }
    const int n = static_cast<int>(std::size(changes));
    EXPECT_EQ(rs().renderer().frameCount(), drawsBefore + n) << "skipped frames reach no backend";
    // With the 13 changes above, 1 + 13 = 14 frames are drawn; the 2 still frames at the start and
    // one after each change make 2 + 13 = 15 skipped.
    EXPECT_EQ(rs().framesDrawn(), 1u + n);
    EXPECT_EQ(rs().framesSkipped(), 2u + n);
}

TEST_F(DrawOnDemandTest, SceneryThatOnlySwaysIsDrawnSlowlyAndThenRests) {
    rs().SetAmbient("Ambient", 10, 1.0);
    auto& tree = scene().CreateGameObject("Tree");
    tree.tag = "Ambient";
    // Only the parent carries the tag and only the child has a mesh, so the tag has to cover the
    // objects below it.
    auto& leaves = scene().CreateGameObject("Leaves", &tree.transform());
    leaves.AddComponent<rb::MeshRenderer>().SetPrimitive(rb::PrimitiveType::Sphere);
    Frame();
    // The angle runs from 0 to 6 degrees and starts over, so consecutive frame numbers give
    // different poses.
    auto sway = [&](int frame) { tree.transform().SetEulerAngles({0, 0, static_cast<float>(frame % 7)}); };
    // The tree moves every frame; for a second after the last change of the game it is drawn at
    // 10 frames a second, then not at all.
    int drawn = 0;
    for (int i = 0; i < 60; ++i) {
        sway(i);
        drawn += Frame();
    }
    // 60 steps of 1/60 s make one second, so the slow rate gives about ten draws, one in six
    // frames; the bounds leave room for where the first and last fall.
    EXPECT_GE(drawn, 8);
    EXPECT_LE(drawn, 11);
    drawn = 0;
    for (int i = 60; i < 180; ++i) {
        sway(i);
        drawn += Frame();
    }
    EXPECT_LE(drawn, 1) << "a still board with swaying scenery rests";
    // A change of the game is drawn at once, and wakes the scenery again.
    box->transform().SetPosition({1, 0, 0});
    sway(181);
    EXPECT_TRUE(Frame());
    // 181 % 7 is 6 and 182 % 7 is 0, so the tree really has moved: the frame is skipped for its
    // rate, not because the picture is the same.
    sway(182);
    EXPECT_FALSE(Frame()) << "the next scenery frame waits for its slower rate";
}

TEST_F(DrawOnDemandTest, GameTimeRunsTheSameWhetherFramesAreDrawnOrNot) {
    // Nothing on screen moves, but the game's clock and its fixed steps go on.
    Frame();
    const double t0 = engine.Clock().time;
    const int f0 = engine.Clock().frameCount;
    for (int i = 0; i < 60; ++i) EXPECT_FALSE(Frame());
    EXPECT_NEAR(engine.Clock().time - t0, 1.0, 1e-4);
    EXPECT_EQ(engine.Clock().frameCount - f0, 60);

    rs().SetDrawOnDemand(false);
    // Nothing has moved since the last frame, so only the switch can make these three draw.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Frame()) << "every frame is drawn when it is off";
}

}  // namespace
