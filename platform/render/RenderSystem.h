#pragma once
// RenderSystem: draws the active scene in the engine's render phase (after LateUpdate) through the
// installed backend: the main camera's 3D view, then the screen-space UI of every canvas.
//
//   rb::GlesRenderer gles;                                  // the desktop or web runner
//   engine.GetSystem<rb::RenderSystem>().SetRenderer(&gles);
//
// Until a backend is installed it draws through its own NullRenderer, so headless runs and tests
// get the same batching and draw-call figures without a GPU. The system does not own an installed
// backend: whoever installs it removes it (SetRenderer(nullptr)) before destroying it.
//
// Drawing on demand (SetDrawOnDemand): the render phase still builds the frame's draw lists (the
// batched scene and the UI list) every frame, but draws them only when they differ from the last
// picture drawn: a camera, object, tint, mesh, light, text or UI change of any kind, or a new
// screen size. frameDrawn() then tells the runner whether this frame has a new picture to present;
// when it has none the window keeps showing the last one and the runner may wait for input at a
// lower rate. The game logic runs exactly as before: only the drawing is skipped.
#include <cstdint>
#include <functional>
#include <string>

#include "core/Engine.h"
#include "render/NullRenderer.h"
#include "render/Renderer.h"
#include "ui/UiDrawList.h"

namespace rb {

class RenderSystem final : public EngineSystem {
  public:
    // After every other system's render work (UI layout included).
    int Order() const override { return 1000; }
    void OnRender() override;

    void SetRenderer(Renderer* backend) {
        installed = backend;
        RequestRedraw();
    }
    Renderer& renderer() { return installed ? *installed : fallback; }
    const RenderStats& stats() { return renderer().stats(); }
    // Stops drawing (the window is minimised, or a headless run does not want the cost).
    void SetEnabled(bool on) { drawing = on; }
    bool enabled() const { return drawing; }
    // Called after the frame is drawn, before the window presents it (screenshots).
    std::function<void(Renderer&)> afterDraw;

    // Draws only frames whose picture changed (off by default: every frame is drawn).
    void SetDrawOnDemand(bool on) {
        onDemand = on;
        RequestRedraw();
    }
    bool drawOnDemand() const { return onDemand; }
    // Objects tagged `tag` (and what is under them) are ambient scenery: when nothing but them
    // moves, frames are drawn `fps` times a second for `seconds` after the last other change, and
    // then not at all until something else changes (a still board rests even with swaying trees).
    // An empty tag (the default) makes every change count.
    void SetAmbient(std::string tag, int fps = 10, double seconds = 3) {
        ambient = std::move(tag);
        ambientFps = fps;
        ambientSeconds = seconds;
    }
    // The next frame is drawn whatever it shows (the window's picture was lost: exposed, restored).
    void RequestRedraw() { redraw = true; }
    // Whether the last render phase drew a new picture, which the window should present.
    bool frameDrawn() const { return drawn; }
    // Frames drawn and frames left out since the system was made (figures for tests and logs).
    uint64_t framesDrawn() const { return drawnCount; }
    uint64_t framesSkipped() const { return skippedCount; }

    // The size drawn at: Screen::width() x Screen::height().
    static void DrawFrame(Renderer& renderer, Scene& scene);

  private:
    Renderer* installed = nullptr;
    NullRenderer fallback;
    bool drawing = true;
    bool onDemand = false;
    bool redraw = true;
    bool drawn = false;
    uint64_t lastPicture = 0, lastGamePicture = 0;
    std::string ambient;
    int ambientFps = 10;
    double ambientSeconds = 3;
    double lastGameChange = 0, lastDrawTime = -1e9;
    uint64_t drawnCount = 0, skippedCount = 0;
    UiDrawList ui;
};

// A digest of everything a frame's picture depends on: the screen size, the batched scene (camera,
// light, every instance, batch, material and text) and the UI list. Equal digests draw the same
// picture.
// With `withAmbient` false, ambient scenery's instances and the shadows (which follow them) are left
// out: the digest of the game's own picture.
uint64_t PictureDigest(int width, int height, const SceneFrame* scene, const UiDrawList& ui,
                       bool withAmbient = true);

}  // namespace rb
