#pragma once
// DesktopApp: the desktop runner that the executables share. It opens the window, puts the GLES
// renderer into the engine's RenderSystem and the OpenAL device into its AudioSystem, and runs one
// engine frame per window frame (the measured frame time, or a fixed 1/60 s for screenshots).
//
//   rb::Engine engine;
//   rb::DesktopApp app(options);                       // options from rb::ParseDesktopArgs
//   if (app.OpenSound(engine)) rb::Synth::Prepare();   // optional: clips are made while the window opens
//   ...register the scene...
//   if (std::string err = app.Start(engine); !err.empty()) {
//       std::fprintf(stderr, "%s\n", err.c_str());
//       if (app.displayMissing()) std::fputs(rb::NoDisplayHelp("ropebox").c_str(), stderr);
//       return 1;
//   }
//   ...load the scene...
//   return app.Run();                                  // or call app.Frame() from a browser loop
//
// The engine must outlive the app. With a screenshot path the app renders the requested frames,
// saves the last one as a PNG and stops (exit code 0, or 1 when the file cannot be written).
#include <functional>
#include <memory>
#include <string>

#include "render/Renderer.h"
#include "window/DesktopOptions.h"
#include "window/Window.h"

namespace rb {

class Engine;
class GlesRenderer;
class Renderer;

// Milliseconds since this process started (for the time to the first frame).
double MillisecondsSinceProcessStart();

class DesktopApp {
  public:
    explicit DesktopApp(DesktopOptions options);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    // Puts the sound device into the engine's AudioSystem (once; Start does it when it has not been
    // done). True when a device plays, false without one (or with `audio` off): the game is then
    // silent and nothing needs the clips' samples.
    bool OpenSound(Engine& engine);
    // Opens the sound device only once something is to be heard (see
    // AudioSystem::SetBackendWhenHeard): for a game whose player turned its sound off.
    void OpenSoundWhenHeard(Engine& engine);
    // "" when the window, the renderer and the sound are ready; otherwise what failed (see
    // displayMissing()). Sound never fails: without a device the game is silent.
    std::string Start(Engine& engine);
    bool displayMissing() const { return win.displayMissing(); }

    // One frame. False when the app has finished (window closed, screenshot taken, frames done).
    bool Frame();
    // Frames until Frame() returns false; the exit code.
    int Run();
    int exitCode() const { return code; }

    Window& window() { return win; }
    GlesRenderer* renderer() { return gles.get(); }
    const DesktopOptions& options() const { return opts; }
    // From process start to the first presented frame, once there was one (else -1).
    double firstFrameMilliseconds() const { return firstFrameMs; }
    int framesRun() const { return frames; }

    // Runs after each frame has been drawn, before it is presented (overlays, captures).
    std::function<void(Renderer&)> afterDraw;

  private:
    void AfterDraw(Renderer& r);
    void WriteScreenshot();

    DesktopOptions opts;
    Window win;
    std::unique_ptr<GlesRenderer> gles;
    Engine* engine = nullptr;
    Engine* soundEngine = nullptr;
    bool soundDevice = false;
    bool done = false;
    bool captureThisFrame = false;
    int frames = 0;
    int code = 0;
    double firstFrameMs = -1;
    PixelImage shot;  // read back from the last frame, written once it is presented
};

}  // namespace rb
