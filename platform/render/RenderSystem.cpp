#include "render/RenderSystem.h"

#include "physics/Camera.h"
#include "physics/Screen.h"
#include "ui/UiDrawList.h"

namespace rb {

void RenderSystem::DrawFrame(Renderer& r, Scene& scene) {
    r.BeginFrame(Screen::width(), Screen::height());
    if (Camera* cam = Camera::main())
        r.DrawScene(scene, *cam);
    else
        r.DrawBackground(Color::Black());
    thread_local UiDrawList ui;
    UiDrawList::Collect(scene, ui);
    r.DrawUi(ui);
    r.EndFrame();
}

void RenderSystem::OnRender() {
    if (!enabled) return;
    Renderer& r = renderer();
    DrawFrame(r, Engine::Current().ActiveScene());
    if (afterDraw) afterDraw(r);
}

}  // namespace rb
