#pragma once
// GlesRenderer: the OpenGL ES 3.0 (WebGL 2) backend. Forward rendering with one directional light:
// wrapped diffuse lighting, a sky/ground hemisphere ambient, a soft shadow map fitted to the shadow
// casters, a ground-contact darkening, distance fog; instanced batches from SceneBatcher; the UI and
// world texts in one draw each through a signed-distance shape shader and the font atlas.
//
// It needs a current GLES 3 context (the window makes one) for its whole life:
//   rb::GlesRenderer gles;
//   if (std::string err = gles.Init(); !err.empty()) { ...report and quit... }
//   engine.GetSystem<rb::RenderSystem>().SetRenderer(&gles);
// Anti-aliasing comes from the window's multisampled surface.
#include <memory>
#include <string>

#include "render/Renderer.h"

namespace rb {

class GlesRenderer final : public Renderer {
  public:
    struct Options {
        int shadowMapSize = 2048;
        std::string fontPath;  // empty: Font::DefaultPath()
    };

    GlesRenderer();
    ~GlesRenderer() override;
    GlesRenderer(const GlesRenderer&) = delete;
    GlesRenderer& operator=(const GlesRenderer&) = delete;

    // Compiles the shaders and makes the GPU objects; "" on success, else what went wrong. A missing
    // font is not fatal (texts are then not drawn, and the log says why).
    std::string Init(const Options& options);
    std::string Init() { return Init(Options{}); }
    // "OpenGL ES 3.2 Mesa ... / llvmpipe" for the log.
    std::string Describe() const;

    const char* Name() const override { return "gles"; }
    void BeginFrame(int width, int height) override;
    void DrawScene(Scene& scene, const Camera& camera) override;
    void DrawBackground(Color color) override;
    void DrawUi(const UiDrawList& list) override;
    void EndFrame() override;
    bool ReadPixels(PixelImage& out) override;

    SceneBatcher& batcher();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

}  // namespace rb
