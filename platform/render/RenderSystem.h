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
#include <functional>

#include "core/Engine.h"
#include "render/NullRenderer.h"
#include "render/Renderer.h"

namespace rb {

class RenderSystem final : public EngineSystem {
  public:
    // After every other system's render work (UI layout included).
    int Order() const override { return 1000; }
    void OnRender() override;

    void SetRenderer(Renderer* backend) { installed = backend; }
    Renderer& renderer() { return installed ? *installed : fallback; }
    const RenderStats& stats() { return renderer().stats(); }
    // Stops drawing (the window is minimised, or a headless run does not want the cost).
    void SetEnabled(bool on) { enabled = on; }
    bool isEnabled() const { return enabled; }
    // Called after the frame is drawn, before the window presents it (screenshots).
    std::function<void(Renderer&)> afterDraw;

    // The size drawn at: Screen::width() x Screen::height().
    static void DrawFrame(Renderer& renderer, Scene& scene);

  private:
    Renderer* installed = nullptr;
    NullRenderer fallback;
    bool enabled = true;
};

}  // namespace rb
