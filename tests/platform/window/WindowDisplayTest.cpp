// The real window under a display (CTest runs these under xvfb-run; elsewhere they skip when there
// is no display). The mouse test drives the X pointer with xdotool.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/Core.h"
#include "input/Input.h"
#include "physics/Camera.h"
#include "physics/Screen.h"
#include "render/Light.h"
#include "render/MeshRenderer.h"
#include "render/RenderSystem.h"
#include "render/gles/GlesRenderer.h"
#include "window/DesktopApp.h"
#include "window/Window.h"

namespace {

class WindowDisplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string why;
        // A skip in SetUp keeps the test body from running, so the tests below can take a display
        // for granted.
        if (!rb::Window::DisplayNamed(why)) GTEST_SKIP() << why;
    }
    // Opening a window changes the static screen size, which would otherwise carry over into the
    // next test.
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
    // Counts callback runs over the whole test. The pumps with a null callback leave it at 3, so
    // the last check can prove that nothing ran after the close request.
    int calls = 0;
    float firstDt = 0;
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(w.PumpFrame([&](float dt) {
            if (calls++ == 0) firstDt = dt;
        }));
    EXPECT_EQ(calls, 3);
    // The first frame has no earlier one to measure from, so its step must be exactly one sixtieth
    // of a second.
    EXPECT_FLOAT_EQ(firstDt, 1 / 60.0f);
    EXPECT_EQ(w.framesPresented(), 3);

    // Fullscreen takes the monitor (F11 calls the same switch) and gives the window size back.
    w.SetFullscreen(true);
    // The sizes are checked only after a pump, which gives the window a chance to handle the
    // switch.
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
    // The close request takes effect before the callback: the pump returns false and `calls` stays
    // at 3.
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

    // The search waits for a window whose title matches the one set above, so the two texts must
    // change together. %1 stands for the first window found, and the position 60, 100 is counted
    // from that window's top left corner.
    ASSERT_EQ(std::system("xdotool search --sync --name ropebox-window-test-mouse windowfocus --sync "
                          "mousemove --window %1 60 100 mousedown 1"),
              0);
    bool began = false;
    rb::Vec2 at;
    // The press comes from another process through the X server, so it may take some frames to
    // arrive. The loop allows 60 and stops at the first one that sees it.
    for (int i = 0; i < 60 && !began; ++i)
        w.PumpFrame([&](float dt) {
            engine.Frame(dt);
            // Read inside the callback, right after the engine's frame, because the Began phase is
            // to be caught in the frame that reports it.
            if (rb::Input::touchCount() > 0 && rb::Input::GetTouch(0).phase == rb::TouchPhase::Began) {
                began = true;
                at = rb::Input::GetTouch(0).position;
            }
        });
    // Released before the assertion below, so that a failure does not leave the button held down
    // on the display.
    std::system("xdotool mouseup 1");
    ASSERT_TRUE(began) << "no touch began";
    EXPECT_NEAR(at.x, 60, 1.5f);
    // The pointer was put 100 pixels below the top of a window 400 high, which is 300 from the
    // bottom.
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
    // The picture is asked for together with a frame count, and the run must end by itself after
    // exactly these two frames.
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

    // Copies the working options and changes only the path, to a directory that should not exist.
    // Start still succeeds; the failure shows in Run, as exit code 1 and a log line with the path.
    rb::DesktopOptions bad = o;
    bad.screenshotPath = "/nonexistent-dir/shot.png";
    rb::Engine engine2;
    rb::DesktopApp app2(bad);
    ASSERT_EQ(app2.Start(engine2), "");
    // Must exist before Run, whose messages it is there to catch.
    rb::LogCapture cap;
    EXPECT_EQ(app2.Run(), 1);
    EXPECT_TRUE(cap.Contains("/nonexistent-dir/shot.png"));
}

// A white quad whose left edge runs slightly off the vertical through a black view, unlit, and
// what each mode makes of that edge: how far the pixels along it are from the share of each pixel
// the quad really covers (worked out here by supersampling the edge line).
struct EdgeReport {
    // Stays 0, a perfect score, when DrawEdge gives up early, so callers must check that `picture`
    // is not empty before they trust it.
    double meanError = 0;  // along the edge, in units of the white-to-black step
    int edgePixels = 0;
    int flatChanged = 0;  // pixels away from the edge that are not plain black or plain white
    rb::PixelImage picture;
};

void BuildEdgeScene(rb::Scene& scene) {
    auto& camGo = scene.CreateGameObject("Camera");
    auto& cam = camGo.AddComponent<rb::Camera>();
    cam.orthographic = true;
    cam.orthographicSize = 1;
    cam.backgroundColor = rb::Color::Black();
    auto& quadGo = scene.CreateGameObject("Quad");
    // The quad is 3 wide and centred at 1.5, so before the turn its left edge lies at x = 0. At 6
    // high, its top and bottom edges stay out of the view.
    quadGo.transform().SetPosition({1.5f, 0, 5});
    quadGo.transform().SetLocalScale({3, 6, 1});
    // With 8 degrees the edge moves tan 8 = 0.14 pixels sideways per row, about 20 over the 140
    // rows measured, so its pixels show many different shares of cover.
    quadGo.transform().SetEulerAngles({0, 0, 8});
    auto& r = quadGo.AddComponent<rb::MeshRenderer>();
    r.SetPrimitive(rb::PrimitiveType::Quad);
    auto mat = rb::Material::Create("White", rb::Color::White());
    mat->unlit = true;
    r.sharedMaterial = mat;
    r.castShadows = false;
}

EdgeReport DrawEdge(rb::AntiAliasing mode) {
    EdgeReport rep;
    rb::Engine engine;
    engine.RegisterScene("Edge", BuildEdgeScene);
    rb::DesktopOptions o;
    o.width = 160;
    o.height = 160;
    o.audio = false;
    o.antiAliasing = mode;
    o.frames = 2;
    rb::DesktopApp app(o);
    // An early return leaves the picture empty, which is how callers learn that nothing was drawn.
    if (!app.Start(engine).empty()) return rep;
    engine.LoadScene("Edge");
    // Both frames are read into the same picture, so the last one is measured.
    app.afterDraw = [&](rb::Renderer& r) { r.ReadPixels(rep.picture); };
    app.Run();
    const rb::PixelImage& img = rep.picture;
    if (img.empty()) return rep;

    // The quad's left edge on the screen (origin bottom-left), and its inner side.
    rb::Camera* cam = rb::Camera::main();
    rb::Transform& quad = engine.ActiveScene().Find("Quad")->transform();
    const rb::Vec3 a = cam->WorldToScreenPoint(quad.TransformPoint({-0.5f, -0.5f, 0}));
    const rb::Vec3 b = cam->WorldToScreenPoint(quad.TransformPoint({-0.5f, 0.5f, 0}));
    const rb::Vec3 c = cam->WorldToScreenPoint(quad.position());
    // Cross product of the edge with the line from `a` to the point. Its sign tells the side of
    // the edge, and its size is the distance in pixels times the edge's length.
    auto side = [&](float x, float y) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); };
    // The quad's centre shows which sign means inside, so the result does not depend on the
    // direction from `a` to `b`.
    const bool insidePositive = side(c.x, c.y) > 0;
    // Both reference levels come from the picture itself, in the middle row: column 155 lies well
    // inside the quad and column 2 well outside. Values are then scaled so that black is 0 and
    // white is 1.
    const float white = img.At(img.width - 5, img.height / 2)[1];
    const float black = img.At(2, img.height / 2)[1];
    double errors = 0;
    for (int py = 10; py < img.height - 10; ++py)
        for (int px = 0; px < img.width; ++px) {
            // Picture rows run from the top and screen rows from the bottom: with 160 rows,
            // picture row 10 is screen row 149.
            const float sy = static_cast<float>(img.height - 1 - py);  // screen row of this picture row
            int in = 0;
            // Tests 64 points spread evenly over the pixel; 16 of them inside the quad give a
            // cover of 0.25.
            for (int j = 0; j < 8; ++j)
                for (int i = 0; i < 8; ++i)
                    if ((side(px + (i + 0.5f) / 8, sy + (j + 0.5f) / 8) > 0) == insidePositive) ++in;
            const double cover = in / 64.0;
            const double value = (img.At(px, py)[1] - black) / (white - black);
            // Dividing by the edge's length leaves the plain distance in pixels from the pixel's
            // centre to the edge.
            const float dist = std::fabs(side(px + 0.5f, sy + 0.5f)) / std::hypot(b.x - a.x, b.y - a.y);
            // Pixels within 1.5 of the edge are scored against their cover. Those from 1.5 to 4
            // away count for nothing, which leaves a filter some room to spread, and beyond 4 a
            // pixel must be within 0.02 of plain black or white.
            if (dist < 1.5f) {
                errors += std::fabs(value - cover);
                ++rep.edgePixels;
            } else if (dist > 4 && std::fabs(value - (cover > 0.5 ? 1.0 : 0.0)) > 0.02) {
                ++rep.flatChanged;
            }
        }
    // Without any edge pixels the error is 1, the worst value, and there is no division by zero.
    rep.meanError = rep.edgePixels ? errors / rep.edgePixels : 1;
    return rep;
}

TEST_F(WindowDisplayTest, EdgeSmoothingFollowsWhatEachPixelCovers) {
    const EdgeReport off = DrawEdge(rb::AntiAliasing::Off);
    ASSERT_FALSE(off.picture.empty()) << "nothing drawn";
    ASSERT_GT(off.edgePixels, 100);
    // A hard edge is wrong by about 0.25 on average in the pixels it cuts, roughly one of the
    // three scored in each row, so the mean comes to about 0.08.
    EXPECT_GT(off.meanError, 0.05) << "without smoothing the edge is a staircase";
    for (rb::AntiAliasing mode : {rb::AntiAliasing::EdgeFilter, rb::AntiAliasing::Multisample}) {
        const EdgeReport r = DrawEdge(mode);
        ASSERT_FALSE(r.picture.empty()) << rb::AntiAliasingName(mode);
        // Smoothing has to at least halve the error: if the plain edge scores 0.08, a mode must
        // stay below 0.04.
        EXPECT_LT(r.meanError, off.meanError * 0.5) << rb::AntiAliasingName(mode);
        EXPECT_EQ(r.flatChanged, 0) << rb::AntiAliasingName(mode) << " touches pixels away from the edge";
    }
}

TEST_F(WindowDisplayTest, ReleasedBuffersLeaveThePictureAndAreMadeAgain) {
    rb::Engine engine;
    engine.RegisterScene("Edge", BuildEdgeScene);
    rb::DesktopOptions o;
    o.width = 120;
    o.height = 200;
    o.audio = false;
    o.frames = 2;
    rb::DesktopApp app(o);
    ASSERT_EQ(app.Start(engine), "");
    engine.LoadScene("Edge");
    std::vector<rb::PixelImage> shots;
    app.afterDraw = [&](rb::Renderer& r) {
        shots.emplace_back();
        r.ReadPixels(shots.back());
        // True only in the first frame, which adds two shots, one before and one after the
        // release. The second frame makes it three, so the buffers are released once and shot 2
        // shows the picture drawn after that.
        if (shots.size() == 1) {
            app.renderer()->ReleaseBuffers();
            shots.emplace_back();
            r.ReadPixels(shots.back());
        }
    };
    EXPECT_EQ(app.Run(), 0);
    ASSERT_EQ(shots.size(), 3u);
    ASSERT_FALSE(shots[0].empty());
    EXPECT_EQ(shots[1].rgba, shots[0].rgba) << "releasing must not touch the drawn picture";
    EXPECT_EQ(shots[2].rgba, shots[0].rgba) << "the next frame draws the same with new buffers";
}

// A lit, shadowed scene with every kind of batch: instanced cubes, one large sphere (more
// triangles than a part), the ground, and a transparent quad over them.
void BuildShadowedScene(rb::Scene& scene) {
    auto& camGo = scene.CreateGameObject("Camera");
    auto& cam = camGo.AddComponent<rb::Camera>();
    camGo.transform().SetPosition({0, 6, -9});
    camGo.transform().SetEulerAngles({32, 0, 0});
    cam.backgroundColor = rb::Color{0.3f, 0.4f, 0.6f, 1};
    auto& sun = scene.CreateGameObject("Sun");
    sun.transform().SetEulerAngles({45, 200, 0});  // towards the camera: shadows in front
    sun.AddComponent<rb::Light>().shadowStrength = 0.8f;
    // Returns the renderer so that the caller can still change its colour or its shadow casting.
    auto add = [&](const char* name, rb::PrimitiveType type, rb::Vec3 at, rb::Vec3 scale,
                   const std::shared_ptr<rb::Material>& mat) {
        auto& go = scene.CreateGameObject(name);
        go.transform().SetPosition(at);
        go.transform().SetLocalScale(scale);
        auto& r = go.AddComponent<rb::MeshRenderer>();
        r.SetPrimitive(type);
        r.sharedMaterial = mat;
        return &r;
    };
    add("Ground", rb::PrimitiveType::Plane, {0, 0, 0}, {2, 1, 2},
        rb::Material::Create("Ground", {0.5f, 0.8f, 0.4f, 1}));
    // All six cubes share this one material and differ only in the renderer's colour, whose green
    // falls from 1 to 0.5. They stand 1.2 apart, from x = -3 to 3.
    auto wood = rb::Material::Create("Wood", {0.8f, 0.5f, 0.3f, 1});
    for (int i = 0; i < 6; ++i)
        add("Cube", rb::PrimitiveType::Cube, {-3.0f + 1.2f * static_cast<float>(i), 0.5f, 1.5f},
            {0.7f, 1, 0.7f}, wood)
            ->color = rb::Color{1, 1 - 0.1f * static_cast<float>(i), 1, 1};
    add("Ball", rb::PrimitiveType::Sphere, {0, 1.2f, -1}, {2, 2, 2},
        rb::Material::Create("Ball", {0.9f, 0.9f, 0.95f, 1}));
    auto glass = rb::Material::Create("Glass", {0.2f, 0.4f, 1, 0.5f});
    glass->transparent = true;
    add("Glass", rb::PrimitiveType::Cube, {2.5f, 1, -3.5f}, {1.5f, 1.5f, 0.2f}, glass)->castShadows = false;
}

// The frame of BuildShadowedScene drawn with passes in parts of `partTriangles`, and its draw calls.
rb::PixelImage DrawShadowedScene(int partTriangles, int& drawCalls) {
    rb::PixelImage picture;
    rb::Window window;
    rb::WindowOptions wo;
    wo.width = 180;
    wo.height = 240;
    wo.samples = 0;
    wo.depthBits = 0;
    if (!window.Open(wo).empty()) return picture;
    {
        // The inner block destroys the renderer and the engine before the window closes, while the
        // graphics context they used still exists.
        rb::Engine engine;
        engine.RegisterScene("Shadowed", BuildShadowedScene);
        engine.LoadScene("Shadowed");
        rb::GlesRenderer gles;
        rb::GlesRenderer::Options ro;
        ro.partTriangles = partTriangles;
        if (!gles.Init(ro).empty()) return picture;
        rb::RenderSystem& rs = engine.GetSystem<rb::RenderSystem>();
        rs.SetRenderer(&gles);
        for (int i = 0; i < 2; ++i) window.PumpFrame([&](float dt) { engine.Frame(dt); });
        gles.ReadPixels(picture);
        drawCalls = gles.stats().drawCalls;
        // The renderer is declared after the engine and so is destroyed first; clearing the
        // pointer keeps the render system from holding on to a dead object.
        rs.SetRenderer(nullptr);
    }
    window.Close();
    return picture;
}

TEST_F(WindowDisplayTest, PassesDrawnInPartsMakeTheSamePicture) {
    int wholeDraws = 0, partDraws = 0;
    const rb::PixelImage whole = DrawShadowedScene(0, wholeDraws);
    ASSERT_FALSE(whole.empty()) << "nothing drawn";
    // Parts of a few triangles: the instanced cubes, the sphere and the ground are all cut up.
    const rb::PixelImage parts = DrawShadowedScene(5, partDraws);
    ASSERT_FALSE(parts.empty());
    // Six cubes have at least 72 triangles, so parts of at most 5 need 15 draws or more for them
    // alone, well above the margin of 10.
    EXPECT_GT(partDraws, wholeDraws + 10) << "the batches were not drawn in parts";
    ASSERT_EQ(parts.width, whole.width);
    ASSERT_EQ(parts.height, whole.height);
    int differing = 0;
    // Steps over four bytes at a time, so it counts pixels and not channels. The size checks above
    // keep the index valid in both pictures.
    for (size_t i = 0; i < whole.rgba.size(); i += 4)
        if (std::memcmp(&whole.rgba[i], &parts.rgba[i], 4) != 0) ++differing;
    EXPECT_EQ(differing, 0) << "pixels that differ between the whole passes and the parts";
    // The picture shows the scene, shadows included: green ground in light and in shadow.
    int litGround = 0, shadedGround = 0;
    // Green of a pixel near the bottom left corner, taken as the level of lit ground. It must stay
    // out of the shadows if the scene is rearranged.
    const int lit = whole.At(4, whole.height - 4)[1];
    for (int y = whole.height / 2; y < whole.height; ++y)
        for (int x = 0; x < whole.width; ++x) {
            const uint8_t* p = whole.At(x, y);
            // Only pixels with green as the strongest channel count as ground, which leaves out
            // the bluish background and the brown cubes.
            if (p[1] <= p[0] || p[1] <= p[2]) continue;
            if (std::abs(p[1] - lit) < 8) ++litGround;
            // With a lit level of 200, values from 193 to 207 count as lit and those below 160 as
            // shaded; what lies between, such as soft shadow edges, counts as neither.
            if (p[1] + 40 < lit) ++shadedGround;
        }
    EXPECT_GT(litGround, 1000);
    EXPECT_GT(shadedGround, 200) << "no shadow on the ground";
}

}  // namespace
