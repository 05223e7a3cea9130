/*
 * Turns built scene frames and UI lists into draw-call figures without drawing anything.
 */
#include "render/NullRenderer.h"

namespace rb {

// Adds to the figures already in s. World texts cost one draw however many there are: 2 shadow
// batches, 3 scene batches and 5 texts add 2 + 3 + 1 = 6 drawCalls.
void CountSceneFrame(const SceneFrame& f, RenderStats& s) {
    const int shadow = f.shadows ? static_cast<int>(f.shadowCasters.size()) : 0;
    const int scene = static_cast<int>(f.opaque.size() + f.transparent.size());
    const int texts = f.texts.empty() ? 0 : 1;
    s.shadowDraws += shadow;
    s.sceneDraws += scene;
    s.uiDraws += texts;
    s.drawCalls += shadow + scene + texts;
    s.renderers += f.renderers;
    s.mergedMembers += f.mergedMembers;
    for (const DrawBatch& b : f.opaque) s.instances += static_cast<int>(b.instanceCount);
    for (const DrawBatch& b : f.transparent) s.instances += static_cast<int>(b.instanceCount);
    s.triangles += f.triangles;
}

void NullRenderer::BeginFrame(int width, int height) {
    w = width;
    h = height;
}

// Uses the frame the caller has already built when one was announced, so drawing on demand does
// not batch the scene twice.
void NullRenderer::DrawScene(Scene& scene, const Camera& camera) {
    CountSceneFrame(TakeBuiltScene() ? sceneBatcher.frame() : sceneBatcher.Build(scene, camera), current);
}

void NullRenderer::DrawUi(const UiDrawList& list) {
    current.uiItems += static_cast<int>(list.items.size());
    if (!list.items.empty()) {
        ++current.uiDraws;
        ++current.drawCalls;
    }
}

}  // namespace rb
