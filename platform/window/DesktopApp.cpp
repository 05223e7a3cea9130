#include "window/DesktopApp.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "audio/AudioSystem.h"
#include "audio/openal/OpenAlBackend.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "render/Png.h"
#include "render/RenderSystem.h"
#include "render/gles/GlesRenderer.h"

#if defined(__linux__)
#include <time.h>
#include <unistd.h>
#endif

namespace rb {

namespace {
// Fallback when the system cannot tell: the time this library was loaded.
const auto kLoaded = std::chrono::steady_clock::now();
}  // namespace

double MillisecondsSinceProcessStart() {
#if defined(__linux__)
    // Field 22 of /proc/self/stat: start time in clock ticks after boot.
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    timespec now{};
    if (close != std::string::npos && clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
        std::istringstream rest(text.substr(close + 2));
        std::string field;
        unsigned long long start = 0;
        // Fields after the name start at 3 (state); the start time is field 22.
        for (int f = 3; f <= 22 && rest >> field; ++f)
            if (f == 22) start = std::stoull(field);
        const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
        if (start > 0 && ticks > 0) {
            const double nowMs =
                static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
            return nowMs - static_cast<double>(start) / ticks * 1000.0;
        }
    }
#endif
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - kLoaded).count();
}

DesktopApp::DesktopApp(DesktopOptions options) : opts(std::move(options)) {
    if (!opts.screenshotPath.empty() && opts.frames <= 0) opts.frames = 3;
}

DesktopApp::~DesktopApp() {
    if (engine) {
        if (auto* rs = engine->FindSystem<RenderSystem>()) {
            rs->SetRenderer(nullptr);
            rs->afterDraw = nullptr;
        }
    }
    win.MakeCurrent();
    gles.reset();  // while its context is current
}

bool DesktopApp::OpenSound(Engine& e) {
    if (soundEngine == &e) return soundDevice;
    soundEngine = &e;
    soundDevice = false;
    if (!opts.audio) return false;
    std::unique_ptr<OpenAlBackend> backend = OpenAlBackend::Open();
    soundDevice = backend->hasDevice();
    e.GetSystem<AudioSystem>().SetBackend(std::move(backend));
    Log::Debug("window",
               "sound ready at " + std::to_string(static_cast<int>(MillisecondsSinceProcessStart())) + " ms");
    return soundDevice;
}

void DesktopApp::OpenSoundWhenHeard(Engine& e) {
    if (soundEngine == &e) return;
    soundEngine = &e;
    soundDevice = false;
    if (!opts.audio) return;
    e.GetSystem<AudioSystem>().SetBackendWhenHeard([this]() -> std::unique_ptr<AudioBackend> {
        std::unique_ptr<OpenAlBackend> backend = OpenAlBackend::Open();
        soundDevice = backend->hasDevice();
        Log::Debug("window", "sound opened when first heard");
        return backend;
    });
}

std::string DesktopApp::Start(Engine& e) {
    engine = &e;
    // The renderer draws the 3D view into its own framebuffer (depth, smoothing) and copies it to
    // the window: the window's surface needs neither.
    WindowOptions wo;
    wo.title = opts.title;
    wo.width = opts.width;
    wo.height = opts.height;
    wo.fullscreen = opts.fullscreen;
    wo.vsync = opts.vsync && opts.screenshotPath.empty();
    wo.samples = 0;
    wo.depthBits = 0;
    // A screenshot run renders as fast as it can, unless a cap was asked for (a script that plays
    // in real time while the frames run).
    wo.maxFps = opts.screenshotPath.empty() || opts.maxFpsGiven ? opts.maxFps : 0;
    wo.visible = !opts.hidden;
    if (std::string err = win.Open(wo); !err.empty()) return err;
    Log::Debug("window",
               "window open at " + std::to_string(static_cast<int>(MillisecondsSinceProcessStart())) + " ms");

    gles = std::make_unique<GlesRenderer>();
    GlesRenderer::Options ro;
    ro.antiAliasing = opts.antiAliasing;
    ro.msaaSamples = opts.samples;
    if (std::string err = gles->Init(ro); !err.empty()) {
        gles.reset();
        win.Close();
        return "the renderer cannot start: " + err;
    }
    Log::Debug("window", "renderer ready at " +
                             std::to_string(static_cast<int>(MillisecondsSinceProcessStart())) + " ms");
    std::string aa = AntiAliasingName(gles->antiAliasing());
    if (gles->msaaSamples() > 0) aa += " " + std::to_string(gles->msaaSamples()) + "x";
    Log::Debug("window", "OpenGL ES: " + gles->Describe() + ", anti-aliasing " + aa);
    RenderSystem& rs = e.GetSystem<RenderSystem>();
    rs.SetRenderer(gles.get());
    // A screenshot, or a run of a given number of frames (tests, benchmarks), draws every frame;
    // a game played until its window closes draws only the frames whose picture changed.
    rs.SetDrawOnDemand(opts.drawOnDemand && opts.screenshotPath.empty() && opts.frames <= 0);
    rs.afterDraw = [this](Renderer& r) { AfterDraw(r); };

    OpenSound(e);
    return "";
}

void DesktopApp::AfterDraw(Renderer& r) {
    if (afterDraw) afterDraw(r);
    if (!captureThisFrame) return;
    captureThisFrame = false;
    done = true;
    // The last frame is drawn: the renderer's own buffers go before the picture is read back and
    // encoded (written once the frame is presented), so that the memory can be given back first.
    if (gles) gles->ReleaseBuffers();
    if (!r.ReadPixels(shot)) {
        Log::Error("window", "the screenshot cannot be read back from the renderer");
        code = 1;
    }
}

void DesktopApp::WriteScreenshot() {
    const int w = shot.width, h = shot.height;
    std::string error;
    if (!WritePng(opts.screenshotPath, std::move(shot), error)) {
        Log::Error("window", error);
        code = 1;
        return;
    }
    Log::Info("window", "screenshot saved to " + opts.screenshotPath + " (" + std::to_string(w) + "x" +
                            std::to_string(h) + ")");
}

bool DesktopApp::Frame() {
    if (done || !engine || !win.isOpen()) return false;
    win.MakeCurrent();
    const bool screenshot = !opts.screenshotPath.empty();
    if (screenshot && frames + 1 >= opts.frames) captureThisFrame = true;
    RenderSystem& rs = engine->GetSystem<RenderSystem>();
    rs.SetEnabled(!win.minimized());
    bool more = false;
    if (rs.drawOnDemand()) {
        more = win.PumpFrameOnDemand(
            [&](float dt, bool mustDraw) {
                if (mustDraw) rs.RequestRedraw();
                engine->Frame(dt);
                return rs.frameDrawn();
            },
            opts.idleFps);
    } else {
        more = win.PumpFrame([&](float dt) { engine->Frame(screenshot ? 1.0f / 60.0f : dt); });
    }
    if (!more) {
        done = true;
        return false;
    }
    ++frames;
    if (firstFrameMs < 0 && win.framesPresented() > 0) {
        firstFrameMs = MillisecondsSinceProcessStart();
        char buf[96];
        std::snprintf(buf, sizeof buf, "first frame presented %.0f ms after start", firstFrameMs);
        Log::Debug("window", buf);
    }
    if (!shot.empty()) WriteScreenshot();
    if (!screenshot && opts.frames > 0 && frames >= opts.frames) done = true;
    if (screenshot && frames >= opts.frames && !done) {
        // The capture did not happen (the window was minimised): report it rather than hang.
        Log::Error("window", "no frame was drawn for the screenshot");
        code = 1;
        done = true;
    }
    return !done;
}

int DesktopApp::Run() {
    while (Frame()) {
    }
    return code;
}

}  // namespace rb
