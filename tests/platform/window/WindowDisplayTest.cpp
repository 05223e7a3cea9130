// The real window under a display (CTest runs these under xvfb-run; elsewhere they skip when there
// is no display). The mouse test drives the X pointer with xdotool.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/Core.h"
#include "input/Input.h"
#include "physics/Screen.h"
#include "render/RenderSystem.h"
#include "window/DesktopApp.h"
#include "window/Window.h"

namespace {

class WindowDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        if (!rb::Window::DisplayNamed(why)) GTEST_SKIP() << why;
    }
    void TearDown() override { rb::Screen::SetSize(rb::Screen::kDefaultWidth, rb::Screen::kDefaultHeight); }
};

TEST_F(WindowDisplayTest, OpensPumpsFramesAndCloses) {
    rb::Window w;
    rb::WindowOptions o;
    o.width = 200;
    o.height = 320;
    o.title = "ropebox-window-test-frames";
    ASSERT_EQ(w.Open(o), "");
    EXPECT_EQ(w.framebufferWidth(), 200);
    EXPECT_EQ(w.framebufferHeight(), 320);
    EXPECT_EQ(rb::Screen::width(), 200);
    EXPECT_EQ(rb::Screen::height(), 320);
    int calls = 0;
    float firstDt = 0;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(w.PumpFrame([&](float dt) {
            if (calls++ == 0) firstDt = dt;
        }));
    EXPECT_EQ(calls, 3);
    EXPECT_FLOAT_EQ(firstDt, 1 / 60.0f);
    EXPECT_EQ(w.framesPresented(), 3);

    // Fullscreen takes the monitor (F11 calls the same switch) and gives the window size back.
    w.SetFullscreen(true);
    w.PumpFrame(nullptr);
    EXPECT_TRUE(w.fullscreen());
    EXPECT_GT(w.framebufferWidth(), 200);
    EXPECT_EQ(rb::Screen::width(), w.framebufferWidth());
    w.ToggleFullscreen();
    w.PumpFrame(nullptr);
    EXPECT_FALSE(w.fullscreen());
    EXPECT_EQ(w.framebufferWidth(), 200);
    EXPECT_EQ(w.framebufferHeight(), 320);
    w.RequestClose();
    EXPECT_FALSE(w.PumpFrame([&](float) { ++calls; }));
    EXPECT_EQ(calls, 3);
}

TEST_F(WindowDisplayTest, TheMouseIsTheFirstFingerInScreenPixelsFromTheBottomLeft) {
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "xdotool is not installed";
    rb::Engine engine;
    rb::Window w;
    rb::WindowOptions o;
    o.width = 240;
    o.height = 400;
    o.title = "ropebox-window-test-mouse";
    ASSERT_EQ(w.Open(o), "");
    for (int i = 0; i < 3; ++i) w.PumpFrame([&](float dt) { engine.Frame(dt); });

    ASSERT_EQ(std::system("xdotool search --sync --name ropebox-window-test-mouse windowfocus --sync "
                          "mousemove --window %1 60 100 mousedown 1"),
              0);
    bool began = false;
    rb::Vec2 at;
    for (int i = 0; i < 60 && !began; ++i)
        w.PumpFrame([&](float dt) {
            engine.Frame(dt);
            if (rb::Input::touchCount() > 0 && rb::Input::GetTouch(0).phase == rb::TouchPhase::Began) {
                began = true;
                at = rb::Input::GetTouch(0).position;
            }
        });
    std::system("xdotool mouseup 1");
    ASSERT_TRUE(began) << "no touch began";
    EXPECT_NEAR(at.x, 60, 1.5f);
    EXPECT_NEAR(at.y, 400 - 100, 1.5f) << "y counts from the bottom";

    bool ended = false;
    for (int i = 0; i < 60 && !ended; ++i)
        w.PumpFrame([&](float dt) {
            engine.Frame(dt);
            ended = rb::Input::GetMouseButtonUp(0);
        });
    EXPECT_TRUE(ended);
}

TEST_F(WindowDisplayTest, TheDesktopAppTakesAScreenshotAndStops) {
    rb::Engine engine;
    engine.RegisterScene("Empty", [](rb::Scene&) {});
    rb::DesktopOptions o;
    o.width = 120;
    o.height = 200;
    o.audio = false;
    o.screenshotPath = ::testing::TempDir() + "/ropebox_window_shot.png";
    o.frames = 2;
    rb::DesktopApp app(o);
    ASSERT_EQ(app.Start(engine), "");
    engine.LoadScene("Empty");
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.framesRun(), 2);
    EXPECT_GT(app.firstFrameMilliseconds(), 0);
    EXPECT_STREQ(engine.GetSystem<rb::RenderSystem>().renderer().Name(), "gles");
    FILE* f = std::fopen(o.screenshotPath.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    std::remove(o.screenshotPath.c_str());

    rb::DesktopOptions bad = o;
    bad.screenshotPath = "/nonexistent-dir/shot.png";
    rb::Engine engine2;
    rb::DesktopApp app2(bad);
    ASSERT_EQ(app2.Start(engine2), "");
    rb::LogCapture cap;
    EXPECT_EQ(app2.Run(), 1);
    EXPECT_TRUE(cap.Contains("/nonexistent-dir/shot.png"));
}

}  // namespace
