#pragma once
// Renderer: the drawing backend. One frame is
//   BeginFrame(width, height)   the drawing surface in pixels (the framebuffer)
//   DrawScene(scene, camera)    the 3D view: shadows, opaque, transparent, world texts
//   DrawUi(list)                the screen-space UI over it, exactly in list order
//   EndFrame()
// after which ReadPixels gives what was drawn (before the window presents it). RenderSystem runs
// these calls in the engine's render phase; the window presents afterwards.
//
// Backends: NullRenderer (headless: builds the same batches and counts the draws it would make) and
// GlesRenderer (render/gles, OpenGL ES 3.0 / WebGL 2), which the desktop and web runners install.
#include <cstdint>
#include <string>
#include <vector>

#include "render/SceneBatcher.h"
#include "ui/UiDrawList.h"

namespace rb {

class Scene;
class Camera;

// Figures of the last frame.
struct RenderStats {
    int drawCalls = 0;      // every draw the backend issued (shadow, scene, texts, UI)
    int shadowDraws = 0;    // of them, in the shadow pass
    int sceneDraws = 0;     // opaque and transparent batches
    int uiDraws = 0;        // UI and world-text draws
    int renderers = 0;      // renderers and instances drawn
    int instances = 0;      // instances in the scene batches (merged meshes count once)
    int mergedMembers = 0;  // renderers drawn through merged meshes
    int uiItems = 0;
    size_t triangles = 0;
};

// An RGBA8 picture, rows from the top.
struct PixelImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y) counted from the top-left corner.
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

class Renderer {
  public:
    virtual ~Renderer() = default;
    virtual const char* Name() const = 0;

    virtual void BeginFrame(int width, int height) = 0;
    virtual void DrawScene(Scene& scene, const Camera& camera) = 0;
    // A frame without a camera: the background only.
    virtual void DrawBackground(Color color) = 0;
    virtual void DrawUi(const UiDrawList& list) = 0;
    virtual void EndFrame() = 0;
    // What the last frame drew; false (and an empty image) when the backend keeps no pixels.
    virtual bool ReadPixels(PixelImage& out) = 0;

    const RenderStats& stats() const { return lastStats; }
    int frameCount() const { return frames; }

    // The batcher DrawScene builds its frame with, when the backend has one. A caller that has
    // built this frame's SceneFrame with it already (to tell whether anything changed) says so with
    // UseBuiltScene(), and the next DrawScene draws that frame instead of building it again.
    virtual SceneBatcher* frameBatcher() { return nullptr; }
    void UseBuiltScene(bool built) { sceneBuilt = built; }

  protected:
    // True once: the SceneFrame of this frame is in frameBatcher() already.
    bool TakeBuiltScene() {
        const bool built = sceneBuilt;
        sceneBuilt = false;
        return built;
    }
    bool sceneBuilt = false;
    RenderStats current;    // being counted
    RenderStats lastStats;  // of the last finished frame
    int frames = 0;
    void FinishStats() {
        lastStats = current;
        current = RenderStats{};
        ++frames;
    }
};

}  // namespace rb
