#include "web/WebApp.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "audio/AudioSystem.h"
#include "audio/openal/OpenAlBackend.h"
#include "core/Engine.h"
#include "core/Log.h"
#include "input/InputEvents.h"
#include "physics/Screen.h"
#include "render/RenderSystem.h"
#include "render/gles/GlesRenderer.h"
#include "web/WebPage.h"

namespace rb {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kLog = "web";

// Where a cancelled stroke ends: far outside the screen, so that it lands on no pole and no button.
constexpr float kOutside = -100000.0f;

// The canvas's size in CSS pixels and in drawing-buffer pixels, for converting event positions.
struct CanvasSize {
    double cssWidth = 1, cssHeight = 1;
    int width = 1, height = 1;
};
CanvasSize canvasSize;

void ToPixels(double cssX, double cssY, float& x, float& y) {
    x = static_cast<float>(cssX * canvasSize.width / canvasSize.cssWidth);
    y = static_cast<float>((canvasSize.cssHeight - cssY) * canvasSize.height / canvasSize.cssHeight);
}

// The finger the game follows: the first one down. Other fingers are ignored until it lifts, so a
// second finger never starts a second rope; a finger that was down during the stroke is never
// adopted afterwards.
struct FingerState {
    bool active = false;
    int id = -1;
    // Fingers on the canvas, the game's included.
    int down = 0;
};
FingerState finger;
// The mouse events a browser emulates for a touch arrive just after it: the mouse is ignored while a
// finger is down and for a moment after the last touch event, so a device with both (a touch
// laptop) still has its mouse.
constexpr double kMouseAfterTouchMs = 1000;
double lastTouchMs = -1e9;
bool mouseHeld[3] = {false, false, false};

bool EngineRunning() {
    return Engine::CurrentOrNull() != nullptr;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    lastTouchMs = emscripten_get_now();
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        float x, y;
        ToPixels(static_cast<double>(t.targetX), static_cast<double>(t.targetY), x, y);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART:
                ++finger.down;
                if (!finger.active && finger.down == 1) {
                    finger.active = true;
                    finger.id = t.identifier;
                    if (EngineRunning()) InputEvents::PushTouch(TouchPhase::Began, x, y, 0);
                }
                break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE:
                if (finger.active && t.identifier == finger.id && EngineRunning())
                    InputEvents::PushTouch(TouchPhase::Moved, x, y, 0);
                break;
            case EMSCRIPTEN_EVENT_TOUCHEND:
            case EMSCRIPTEN_EVENT_TOUCHCANCEL:
                finger.down = std::max(0, finger.down - 1);
                if (finger.active && t.identifier == finger.id) {
                    finger.active = false;
                    if (!EngineRunning()) break;
                    if (type == EMSCRIPTEN_EVENT_TOUCHEND)
                        InputEvents::PushTouch(TouchPhase::Ended, x, y, 0);
                    else
                        InputEvents::PushTouch(TouchPhase::Canceled, kOutside, kOutside, 0);
                }
                break;
            default:
                break;
        }
    }
    // Handled: no emulated mouse, no scrolling or zooming of the page. A cancel cannot be
    // prevented (the browser reports an error for trying).
    return type == EMSCRIPTEN_EVENT_TOUCHCANCEL ? EM_FALSE : EM_TRUE;
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void*) {
    if (e->button > 2) return EM_TRUE;
    const bool touching = finger.down > 0 || emscripten_get_now() - lastTouchMs < kMouseAfterTouchMs;
    // A release of a button pressed before the touch still counts, so that nothing stays held.
    if (touching && !(type == EMSCRIPTEN_EVENT_MOUSEUP && mouseHeld[e->button])) return EM_TRUE;
    float x, y;
    ToPixels(static_cast<double>(e->targetX), static_cast<double>(e->targetY), x, y);
    if (!EngineRunning()) return EM_TRUE;
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            if (!mouseHeld[e->button]) {
                mouseHeld[e->button] = true;
                InputEvents::PushPointer(PointerKind::Down, x, y, e->button);
            }
            break;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            if (mouseHeld[e->button]) {
                mouseHeld[e->button] = false;
                InputEvents::PushPointer(PointerKind::Up, x, y, e->button);
            }
            break;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            InputEvents::PushPointer(PointerKind::Move, x, y, 0);
            break;
        default:
            break;
    }
    return EM_TRUE;
}

// The mouse moves and releases anywhere on the page count (a drag that leaves the canvas), with
// positions relative to the canvas.
EM_BOOL OnPageMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    EmscriptenMouseEvent local = *e;
    double left = 0, top = 0;
    WebPage::CanvasOffset(left, top);
    local.targetX = static_cast<long>(static_cast<double>(e->clientX) - left);
    local.targetY = static_cast<long>(static_cast<double>(e->clientY) - top);
    OnMouse(type, &local, data);
    return EM_FALSE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent*, void*) {
    return EM_TRUE;  // no page scroll or zoom over the canvas
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* app) {
    static_cast<WebApp*>(app)->FitCanvas();
    return EM_FALSE;
}

EM_BOOL OnOrientation(int, const EmscriptenOrientationChangeEvent*, void* app) {
    static_cast<WebApp*>(app)->FitCanvas();
    return EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    // A release outside the page may never be reported: let go of what is held.
    for (int b = 0; b < 3; ++b)
        if (mouseHeld[b]) {
            mouseHeld[b] = false;
            if (EngineRunning()) InputEvents::PushPointer(PointerKind::Up, kOutside, kOutside, b);
        }
    if (finger.active) {
        finger.active = false;
        if (EngineRunning()) InputEvents::PushTouch(TouchPhase::Canceled, kOutside, kOutside, 0);
    }
    finger.down = 0;
    return EM_FALSE;
}

void FrameCallback(void* app) {
    static_cast<WebApp*>(app)->Frame();
}

}  // namespace

WebApp::WebApp() = default;

WebApp::~WebApp() {
    if (engine)
        if (auto* rs = engine->FindSystem<RenderSystem>()) rs->SetRenderer(nullptr);
    gles.reset();
    if (context > 0) emscripten_webgl_destroy_context(context);
}

std::string WebApp::Start(Engine& e) {
    engine = &e;
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    // The renderer draws the 3D view with its own depth buffer and smoothing and copies it to the
    // canvas, which needs neither.
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    context = emscripten_webgl_create_context(kCanvas, &attrs);
    if (context <= 0) return "this browser has no WebGL 2";
    emscripten_webgl_make_context_current(context);

    GlesRenderer::Options ro;
    // A software rasteriser (SwiftShader where the browser has no usable GPU) smooths edges with
    // the edge filter, as multisampling costs it too much, and draws fewer pixels.
    const std::string gpu = WebPage::GpuName();
    if (IsSoftwareRenderer(gpu)) {
        ro.antiAliasing = AntiAliasing::EdgeFilter;
        maxRatio = kSoftwarePixelRatio;
    }
    FitCanvas();
    gles = std::make_unique<GlesRenderer>();
    if (std::string err = gles->Init(ro); !err.empty()) {
        gles.reset();
        return "the renderer cannot start: " + err;
    }
    Log::Info(kLog, "WebGL 2: " + gles->Describe() + (gpu.empty() ? "" : " on " + gpu) + ", anti-aliasing " +
                        AntiAliasingName(gles->antiAliasing()));
    e.GetSystem<RenderSystem>().SetRenderer(gles.get());
    // The page draws only the frames whose picture changed: a canvas that is not drawn to keeps its
    // last picture, so a still board costs the phone next to nothing.
    e.GetSystem<RenderSystem>().SetDrawOnDemand(true);

    // Sound: WebAudio starts suspended; the page resumes it on the first tap, click or key.
    std::unique_ptr<OpenAlBackend> sound = OpenAlBackend::Open();
    if (sound->hasDevice()) WebPage::ResumeSoundOnFirstGesture();
    e.GetSystem<AudioSystem>().SetBackend(std::move(sound));

    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_TRUE, OnTouch);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnPageMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, OnPageMouse);
    emscripten_set_wheel_callback(kCanvas, nullptr, EM_TRUE, OnWheel);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnResize);
    emscripten_set_orientationchange_callback(this, EM_TRUE, OnOrientation);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, OnBlur);
    WebPage::BlockCanvasGestures();
    return "";
}

void WebApp::FitCanvas() {
    double vw = 0, vh = 0;
    WebPage::ViewportSize(vw, vh);
    if (vw < 1 || vh < 1) return;
    double cssW = vw, cssH = vh;
    // A landscape screen (a desktop browser) shows the portrait game in a box of the full height.
    if (vw / vh > kWidestAspect) cssW = std::floor(vh * kBoxAspect);
    const double ratio = std::clamp(emscripten_get_device_pixel_ratio(), 1.0, maxRatio);
    const int w = std::max(1, static_cast<int>(std::lround(cssW * ratio)));
    const int h = std::max(1, static_cast<int>(std::lround(cssH * ratio)));
    emscripten_set_element_css_size(kCanvas, cssW, cssH);
    if (w != canvasSize.width || h != canvasSize.height) {
        // A resized canvas loses its picture: the next frame draws whatever it shows.
        emscripten_set_canvas_element_size(kCanvas, w, h);
        if (engine)
            if (auto* rs = engine->FindSystem<RenderSystem>()) rs->RequestRedraw();
    }
    canvasSize = {cssW, cssH, w, h};
    Screen::SetSize(w, h);
}

void WebApp::Frame() {
    if (!engine) return;
    const double start = emscripten_get_now();
    float dt = 1.0f / 60.0f;
    if (lastFrameMs >= 0) dt = static_cast<float>(std::clamp((start - lastFrameMs) / 1000.0, 0.0, 0.1));
    lastFrameMs = start;
    engine->Frame(dt);
    ++frames;
    if (after) after();
    WebPage::FrameDone(emscripten_get_now() - start);
}

void WebApp::Run(std::function<void()> afterFrame) {
    after = std::move(afterFrame);
    // The browser calls the frame at its display rate; the call does not return.
    emscripten_set_main_loop_arg(FrameCallback, this, 0, EM_TRUE);
    __builtin_unreachable();
}

}  // namespace rb
