#pragma once
// WebApp: the game in a browser page. It makes the WebGL 2 context on the page's canvas, keeps the
// canvas the size of the viewport (a portrait box on a landscape screen) at the device pixel ratio
// (capped), puts the GLES renderer and the WebAudio sound device into the engine, feeds touches and
// the mouse to the input queue, and lets the browser drive the frames: one engine frame per
// animation frame, never a loop of its own.
//
//   rb::Engine engine;
//   rb::WebApp app;
//   if (std::string err = app.Start(engine); !err.empty()) { ...show it... }
//   ...load the scene...
//   app.Run([&] { ...after each frame... });   // does not return
#include <functional>
#include <memory>
#include <string>

namespace rb {

class Engine;
class GlesRenderer;

class WebApp {
  public:
    // The largest device pixel ratio the canvas renders at: a phone's 3x costs more than twice the
    // fill of 2x for a picture that looks the same at arm's length.
    static constexpr double kMaxPixelRatio = 2.0;
    // A software rasteriser (no usable GPU) draws at one pixel per CSS pixel: its frame time grows
    // with the pixels, four times as long at 2x.
    static constexpr double kSoftwarePixelRatio = 1.0;
    // On a screen wider than this (width / height) the game is shown in a portrait box.
    static constexpr double kWidestAspect = 0.75;
    static constexpr double kBoxAspect = 9.0 / 16.0;

    WebApp();
    ~WebApp();
    WebApp(const WebApp&) = delete;
    WebApp& operator=(const WebApp&) = delete;

    // "" when the canvas, the renderer and the sound are set up; otherwise what failed.
    std::string Start(Engine& engine);
    // Hands the frames to the browser. `afterFrame` runs after each engine frame.
    [[noreturn]] void Run(std::function<void()> afterFrame);

    // One frame (what the browser calls).
    void Frame();
    // Follows the viewport's size and pixel ratio (resize, rotation, zoom).
    void FitCanvas();

    int framesRun() const { return frames; }

  private:
    Engine* engine = nullptr;
    std::unique_ptr<GlesRenderer> gles;
    std::function<void()> after;
    double lastFrameMs = -1;
    int frames = 0;
    int context = 0;
    double maxRatio = kMaxPixelRatio;
};

}  // namespace rb
