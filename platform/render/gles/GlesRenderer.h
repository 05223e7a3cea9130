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
//
// The 3D view is drawn into the renderer's own framebuffer and then copied to the window, smoothing
// its edges on the way (see AntiAliasing); the UI is drawn straight onto the window over it. So the
// window needs neither a depth buffer nor multisampling.
#include <memory>
#include <string>

#include "render/Renderer.h"

namespace rb {

// How the edges of the 3D view are smoothed.
enum class AntiAliasing {
    Automatic,  // multisampling on a graphics card; the edge filter on a software rasteriser, where
                // multisampled buffers cost four times the memory and fill time on the CPU
    Multisample,
    EdgeFilter,  // a post-process that finds steps along edges and blends across them
    Off,
};
// "auto", "msaa", "fxaa", "off".
const char* AntiAliasingName(AntiAliasing mode);

class GlesRenderer final : public Renderer {
  public:
    struct Options {
        // The largest shadow map (see ShadowMapSizeFor). The blur of the shadow edge is a fixed
        // part of the shadowed area (see Light::shadowSoftness), so a smaller map keeps the look.
        int shadowMapSize = 2048;
        AntiAliasing antiAliasing = AntiAliasing::Automatic;
        int msaaSamples = 4;  // with Multisample (clamped to what the GPU offers)
        // The triangles of one part of a pass (see DrawInParts); 0 draws every pass at once, -1
        // chooses: kPartTriangles on a software rasteriser, 0 on a GPU.
        int partTriangles = -1;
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
    // The smoothing in use (Automatic resolved), and the samples of Multisample.
    AntiAliasing antiAliasing() const;
    int msaaSamples() const;

    const char* Name() const override { return "gles"; }
    void BeginFrame(int width, int height) override;
    void DrawScene(Scene& scene, const Camera& camera) override;
    void DrawBackground(Color color) override;
    void DrawUi(const UiDrawList& list) override;
    void EndFrame() override;
    bool ReadPixels(PixelImage& out) override;

    SceneBatcher& batcher();
    SceneBatcher* frameBatcher() override { return &batcher(); }

    // Frees the scene framebuffer and the shadow map; the next frame makes them again. The window's
    // picture stays as it is (ReadPixels still reads it). For the end of a run, so that reading
    // and writing a screenshot can reuse that memory (llvmpipe gives it back only when it recycles
    // the work that last used the buffers, which is not always at once).
    void ReleaseBuffers();

    // The side of the (square) shadow map for a window of width x height: half the window's longer
    // side, rounded up to a power of two, from kSmallestShadowMap up to `largest`. The fitted map
    // then has about one texel per pixel of the shadowed area, and a small window keeps a small map.
    static constexpr int kSmallestShadowMap = 512;

    // Drawing in parts. A software rasteriser keeps every triangle of a pass binned in main memory
    // (a few hundred bytes each, with its place in every screen tile it covers) until the pass is
    // drawn, and keeps that memory until it reuses it for a later pass; so a frame's shadow map and
    // 3D view together hold all of the frame's triangles at once. Drawn in parts of about this many
    // triangles, each finished before the next begins, every part reuses the memory of the one
    // before: the frame needs room for one part. Each wait also stalls the frame while the
    // rasteriser's threads drain, so the parts are as large as the memory allows: at 1,500 the
    // full chain board took about 25 ms a frame, at 6,000 it stays within a 60 Hz frame and keeps
    // nearly all of the saving. (On a GPU the waits would only cost time.)
    static constexpr int kPartTriangles = 6000;
    // The triangle budget of the passes of this renderer (0: every pass at once).
    int partTriangles() const;
    static int ShadowMapSizeFor(int width, int height, int largest);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

// True for renderer names of rasterisers that run on the CPU (Mesa's llvmpipe and softpipe,
// SwiftShader, ...): their framebuffers live in main memory.
bool IsSoftwareRenderer(const std::string& glRenderer);

}  // namespace rb
