// ropebox-render-demo: a small board drawn by the real renderer, for looking at the renderer, the
// window and the sound without the game. `--screenshot FILE --frames N` renders N frames, saves the
// last as a PNG and exits; `--print-stats` prints the draw calls of the last frame.
#include <cstdio>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "audio/Synth.h"
#include "core/Core.h"
#include "render/RenderSystem.h"
#include "window/DesktopApp.h"

int main(int argc, char** argv) {
    rb::Synth::Prepare();
    rb::DesktopOptions opts;
    opts.title = "ropebox render demo";
    std::vector<std::string> args(argv + 1, argv + argc);
    if (std::string err = rb::ParseDesktopArgs(args, opts); !err.empty()) {
        std::fprintf(stderr, "ropebox-render-demo: %s\n", err.c_str());
        return 2;
    }
    bool printStats = false;
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::printf(
                "usage: ropebox-render-demo [options]\n%s  --print-stats       print the draw calls\n",
                rb::DesktopUsage().c_str());
            return 0;
        }
        if (a == "--print-stats") {
            printStats = true;
            continue;
        }
        std::fprintf(stderr, "ropebox-render-demo: unknown option \"%s\" (see --help)\n", a.c_str());
        return 2;
    }

    rb::Engine engine;
    engine.RegisterScene("Demo", demo::BuildScene);
    rb::DesktopApp app(opts);
    if (std::string err = app.Start(engine); !err.empty()) {
        std::fprintf(stderr, "ropebox-render-demo: %s\n", err.c_str());
        if (app.displayMissing()) std::fputs(rb::NoDisplayHelp("ropebox-render-demo").c_str(), stderr);
        return 1;
    }
    engine.LoadScene("Demo");
    rb::Log::Debug("demo", "scene built " +
                               std::to_string(static_cast<int>(rb::MillisecondsSinceProcessStart())) +
                               " ms after start");
    const int code = app.Run();
    if (printStats) {
        const rb::RenderStats& s = engine.GetSystem<rb::RenderSystem>().stats();
        std::printf(
            "frames %d, draw calls %d (shadow %d, scene %d, ui %d), renderers %d, merged %d, "
            "triangles %zu, first frame after %.0f ms\n",
            app.framesRun(), s.drawCalls, s.shadowDraws, s.sceneDraws, s.uiDraws, s.renderers,
            s.mergedMembers, s.triangles, app.firstFrameMilliseconds());
    }
    return code;
}
