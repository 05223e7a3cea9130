#pragma once
// NullRenderer: the headless backend. It batches the scene exactly as the GLES backend does and
// counts the draws that backend would issue (one per shadow batch, per scene batch, one for all world
// texts, one for the whole UI list), so draw-call figures can be measured and tested without a GPU.
#include "render/Renderer.h"
#include "render/SceneBatcher.h"

namespace rb {

class NullRenderer final : public Renderer {
  public:
    const char* Name() const override { return "null"; }
    void BeginFrame(int width, int height) override;
    void DrawScene(Scene& scene, const Camera& camera) override;
    void DrawBackground(Color) override {}
    void DrawUi(const UiDrawList& list) override;
    void EndFrame() override { FinishStats(); }
    bool ReadPixels(PixelImage& out) override {
        out = PixelImage{};
        return false;
    }

    SceneBatcher& batcher() { return sceneBatcher; }
    SceneBatcher* frameBatcher() override { return &sceneBatcher; }
    int width() const { return w; }
    int height() const { return h; }

  private:
    SceneBatcher sceneBatcher;
    int w = 0, h = 0;
};

// Adds the figures of a built frame to `stats` (shared by the backends so their counts agree).
void CountSceneFrame(const SceneFrame& frame, RenderStats& stats);

}  // namespace rb
