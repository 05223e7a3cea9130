/*
 * Opens a desktop window with an OpenGL ES 3.0 context, turns its events into engine input, and
 * runs one frame per call. Open stores the Window behind the GLFW handle, and the static callbacks
 * find it there again. Those callbacks run mainly while Pump handles events, so sizes, cursor and
 * the lost-picture flag are up to date before the frame function is called. Pump then presents and
 * sleeps to the frame cap, or, when nothing was drawn, leaves a wait for the next call. A
 * process-wide count keeps GLFW alive until the last window gives it back.
 */
#include "window/Window.h"

#define GLFW_INCLUDE_ES3
#include <GLFW/glfw3.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "core/Engine.h"
#include "core/Log.h"
#include "input/InputEvents.h"
#include "physics/Screen.h"

namespace rb {

namespace {

// GLFW is one library for the whole process: it stays initialised while any window needs it.
int glfwUsers = 0;

// The count rises only after glfwInit succeeded, so a failed call leaves nothing to release. Each
// true must be paired with one ReleaseGlfw: with two windows open the count is 2, and only the
// second release terminates GLFW.
bool AcquireGlfw() {
    if (glfwUsers == 0 && !glfwInit()) return false;
    ++glfwUsers;
    return true;
}

void ReleaseGlfw() {
    if (glfwUsers > 0 && --glfwUsers == 0) glfwTerminate();
}

// Events reach the input queue of the running engine; without one (a bare window) they are dropped
// quietly.
bool EngineRunning() {
    return Engine::CurrentOrNull() != nullptr;
}

Window* From(GLFWwindow* w) {
    // Open stores the address of the Window here, so the object must stay where it is while its
    // window is open.
    return static_cast<Window*>(glfwGetWindowUserPointer(w));
}

void OnGlfwError(int code, const char* description) {
    // Adding a null char pointer to a std::string is undefined, hence the fallback text.
    Log::Warning("window", "GLFW error " + std::to_string(code) + ": " + (description ? description : "?"));
}

// On false `out` is left unset, so a caller must test the result before reading it.
bool MapKey(int key, KeyCode& out) {
    switch (key) {
        case GLFW_KEY_UP:
            out = KeyCode::UpArrow;
            return true;
        case GLFW_KEY_DOWN:
            out = KeyCode::DownArrow;
            return true;
        case GLFW_KEY_LEFT:
            out = KeyCode::LeftArrow;
            return true;
        case GLFW_KEY_RIGHT:
            out = KeyCode::RightArrow;
            return true;
        case GLFW_KEY_SPACE:
            out = KeyCode::Space;
            return true;
        case GLFW_KEY_ENTER:
        case GLFW_KEY_KP_ENTER:
            out = KeyCode::Return;
            return true;
        case GLFW_KEY_ESCAPE:
            out = KeyCode::Escape;
            return true;
        case GLFW_KEY_BACKSPACE:
            out = KeyCode::Backspace;
            return true;
        case GLFW_KEY_TAB:
            out = KeyCode::Tab;
            return true;
        default:
            return false;
    }
}

}  // namespace

Window::Window() = default;

Window::~Window() {
    // Harmless after an explicit Close, since both of its steps test whether there is anything
    // left to free.
    Close();
}

bool Window::DisplayNamed(std::string& why) {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable that is set but empty counts as missing. Only the environment is read, so a named
    // display may still refuse the connection; Open finds that out from glfwInit.
    if ((x11 && *x11) || (wayland && *wayland)) {
        why.clear();
        return true;
    }
    why = "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
}

std::string Window::Open(const WindowOptions& o) {
    // Opening again first gives back the old window and its share of GLFW, which would otherwise
    // leak.
    Close();
    opts = o;
    noDisplay = false;
    std::string why;
    if (!DisplayNamed(why)) {
        noDisplay = true;
        return why;
    }
    // GLFW allows this before glfwInit, so errors during initialisation reach the log too.
    glfwSetErrorCallback(OnGlfwError);
    if (!AcquireGlfw()) {
        // A display that is named but cannot be reached is reported like a missing one, so
        // displayMissing() covers both cases.
        noDisplay = true;
        const char* desc = nullptr;
        glfwGetError(&desc);
        return std::string("cannot open the display") + (desc ? std::string(": ") + desc : std::string());
    }
    glfwReady = true;

    // GLES 3.0 through EGL first, then through the platform's own context API; multisampling is
    // dropped if no configuration offers it.
    const int apis[] = {GLFW_EGL_CONTEXT_API, GLFW_NATIVE_CONTEXT_API};
    // With 4 samples the attempts run in this order: EGL with 4, native with 4, EGL with 0, native
    // with 0. Smoothing is thus given up only after both context APIs have refused it.
    const int sampleChoices[] = {std::max(0, o.samples), 0};
    for (int samples : sampleChoices) {
        for (int api : apis) {
            // Hints are global to GLFW and persist after a window is created, so each attempt
            // starts from the defaults.
            glfwDefaultWindowHints();
            glfwWindowHint(GLFW_CLIENT_API, GLFW_OPENGL_ES_API);
            glfwWindowHint(GLFW_CONTEXT_CREATION_API, api);
            glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
            glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 0);
            glfwWindowHint(GLFW_SAMPLES, samples);
            // GLFW reads -1 as "don't care"; the clamp turns any negative value into an explicit
            // request for none.
            glfwWindowHint(GLFW_DEPTH_BITS, std::max(0, o.depthBits));
            glfwWindowHint(GLFW_STENCIL_BITS, 0);
            glfwWindowHint(GLFW_RESIZABLE, o.resizable ? GLFW_TRUE : GLFW_FALSE);
            glfwWindowHint(GLFW_VISIBLE, o.visible ? GLFW_TRUE : GLFW_FALSE);
            glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
            // Quiet while trying: only the last failure is reported.
            glfwSetErrorCallback(nullptr);
            // GLFW rejects sizes below 1. With monitor scaling the window may also come out larger
            // than asked, so the real size is read back by UpdateSize.
            handle = glfwCreateWindow(std::max(1, o.width), std::max(1, o.height), o.title.c_str(), nullptr,
                                      nullptr);
            glfwSetErrorCallback(OnGlfwError);
            if (handle) break;
        }
        if (handle) break;
    }
    if (!handle) {
        const char* desc = nullptr;
        glfwGetError(&desc);
        std::string msg =
            std::string("cannot create an OpenGL ES 3.0 window") + (desc ? std::string(": ") + desc : "");
        // The error text belongs to GLFW and may die with glfwTerminate, so it is copied into
        // `msg` before this release.
        ReleaseGlfw();
        glfwReady = false;
        return msg;
    }
    glfwSetWindowUserPointer(handle, this);
    // The swap interval and the GL query below act on the current context, so this must come
    // first.
    glfwMakeContextCurrent(handle);
    glfwSwapInterval(o.vsync ? 1 : 0);
    glGetIntegerv(GL_SAMPLES, &actualSamples);

    // The sizes are kept from these callbacks rather than asked for every frame: on X11 each ask is
    // a round trip to the server.
    glfwSetFramebufferSizeCallback(handle, OnFramebufferSize);
    glfwSetWindowSizeCallback(handle, OnWindowSize);
    glfwSetCursorPosCallback(handle, OnCursor);
    glfwSetMouseButtonCallback(handle, OnButton);
    glfwSetKeyCallback(handle, OnKey);
    glfwSetWindowFocusCallback(handle, OnFocus);
    glfwSetWindowRefreshCallback(handle, OnRefresh);
    // The window got its size before the callbacks were attached, so the first values have to be
    // fetched by hand.
    UpdateSize();
    if (o.fullscreen) SetFullscreen(true);
    firstFrame = true;
    presented = 0;
    return "";
}

// The window goes before GLFW does: terminating first would destroy it and leave `handle`
// dangling. Afterwards Pump returns false and closeRequested() returns true.
void Window::Close() {
    if (handle) {
        glfwDestroyWindow(handle);
        handle = nullptr;
    }
    if (glfwReady) {
        ReleaseGlfw();
        glfwReady = false;
    }
}

void Window::MakeCurrent() {
    if (handle) glfwMakeContextCurrent(handle);
}

// A minimised window can report 0x0. Then minimized() becomes true, but Screen keeps the last
// usable size, so code dividing by it never receives a zero from here.
void Window::UpdateSize() {
    if (!handle) return;
    glfwGetFramebufferSize(handle, &fbWidth, &fbHeight);
    glfwGetWindowSize(handle, &winWidth, &winHeight);
    if (fbWidth > 0 && fbHeight > 0) Screen::SetSize(fbWidth, fbHeight);
}

float Window::pixelScale() const {
    return winWidth > 0 ? static_cast<float>(fbWidth) / static_cast<float>(winWidth) : 1.0f;
}

// GLFW gives window units from the top left, the input queue wants pixels from the bottom left, so
// y is flipped before scaling. In a 540x960 window with a 1080x1920 framebuffer, (100, 60) becomes
// (200, 1800).
void Window::ToPixels(double x, double y, float& px, float& py) const {
    const double sx = winWidth > 0 ? static_cast<double>(fbWidth) / winWidth : 1.0;
    const double sy = winHeight > 0 ? static_cast<double>(fbHeight) / winHeight : 1.0;
    px = static_cast<float>(x * sx);
    py = static_cast<float>((winHeight - y) * sy);
}

void Window::OnFramebufferSize(GLFWwindow* w, int, int) {
    if (Window* self = From(w)) {
        self->UpdateSize();
        self->pictureLost = true;
    }
}

void Window::OnWindowSize(GLFWwindow* w, int, int) {
    // This changes only the cursor scale, not the pixels, so the picture is not marked as lost.
    if (Window* self = From(w)) self->UpdateSize();
}

void Window::OnRefresh(GLFWwindow* w) {
    if (Window* self = From(w)) self->pictureLost = true;
}

void Window::OnCursor(GLFWwindow* w, double x, double y) {
    Window* self = From(w);
    if (!self) return;
    self->cursorX = x;
    self->cursorY = y;
    float px, py;
    self->ToPixels(x, y, px, py);
    if (EngineRunning()) InputEvents::PushPointer(PointerKind::Move, px, py, 0);
}

void Window::OnButton(GLFWwindow* w, int button, int action, int) {
    Window* self = From(w);
    // The upper bound matches the three entries of buttonsDown.
    if (!self || button < 0 || button > 2) return;
    // Asked afresh because a press can arrive before any move has been reported.
    glfwGetCursorPos(w, &self->cursorX, &self->cursorY);
    float px, py;
    self->ToPixels(self->cursorX, self->cursorY, px, py);
    const bool down = action == GLFW_PRESS;
    // Drops a release that OnFocus has already sent, so each Down is followed by a single Up.
    if (down == self->buttonsDown[button]) return;
    self->buttonsDown[button] = down;
    if (EngineRunning()) InputEvents::PushPointer(down ? PointerKind::Down : PointerKind::Up, px, py, button);
}

void Window::OnKey(GLFWwindow* w, int key, int, int action, int) {
    Window* self = From(w);
    if (!self || action == GLFW_REPEAT) return;
    const bool down = action == GLFW_PRESS;
    // F11 is consumed here and reaches neither the queue nor onKeyDown. Its release falls through,
    // but MapKey does not know the key, so nothing is pushed.
    if (down && key == GLFW_KEY_F11) {
        self->ToggleFullscreen();
        return;
    }
    KeyCode code;
    if (MapKey(key, code) && EngineRunning()) InputEvents::PushKey(code, down);
    if (down && self->onKeyDown) self->onKeyDown(key);
}

void Window::OnFocus(GLFWwindow* w, int focused) {
    Window* self = From(w);
    if (!self || focused) return;
    // A release outside the window may never be reported: let go of what is held.
    float px, py;
    self->ToPixels(self->cursorX, self->cursorY, px, py);
    for (int b = 0; b < 3; ++b)
        if (self->buttonsDown[b]) {
            // Cleared even when no engine runs, so that a late release is recognised as a repeat
            // in OnButton.
            self->buttonsDown[b] = false;
            if (EngineRunning()) InputEvents::PushPointer(PointerKind::Up, px, py, b);
        }
}

void Window::SetFullscreen(bool on) {
    if (!handle || on == isFullscreen) return;
    if (on) {
        GLFWmonitor* monitor = glfwGetPrimaryMonitor();
        const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
        if (!mode) {
            Log::Warning("window", "no monitor to go fullscreen on");
            return;
        }
        // The windowed place and size must be read before the switch, as they are what leaving
        // fullscreen restores.
        glfwGetWindowPos(handle, &savedX, &savedY);
        glfwGetWindowSize(handle, &savedW, &savedH);
        // Using the monitor's current mode avoids a change of its resolution.
        glfwSetWindowMonitor(handle, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
    } else {
        glfwSetWindowMonitor(handle, nullptr, savedX, savedY, std::max(1, savedW), std::max(1, savedH), 0);
    }
    isFullscreen = on;
    // Acts on the context current on this thread, which has to be this window's.
    glfwSwapInterval(opts.vsync ? 1 : 0);
    UpdateSize();
}

void Window::RequestClose() {
    // Only raises a flag: a frame in progress is still finished, and the next Pump returns false.
    if (handle) glfwSetWindowShouldClose(handle, GLFW_TRUE);
}

bool Window::closeRequested() const {
    return !handle || glfwWindowShouldClose(handle);
}

bool Window::PumpFrame(const std::function<void(float dt)>& frame) {
    // The wrapper reports every frame as drawn, so each one is presented and the idle wait stays
    // 0.
    return Pump(
        [&](float dt, bool) {
            if (frame) frame(dt);
            return true;
        },
        0);
}

bool Window::PumpFrameOnDemand(const std::function<bool(float dt, bool mustDraw)>& frame, int idleFps) {
    return Pump(frame, idleFps);
}

bool Window::Pump(const std::function<bool(float dt, bool mustDraw)>& frame, int idleFps) {
    if (!handle) return false;
    // The wait ends as soon as an event arrives, so idling does not delay input.
    if (idleWait > 0)
        glfwWaitEventsTimeout(idleWait);
    else
        glfwPollEvents();
    if (glfwWindowShouldClose(handle)) return false;

    const auto now = std::chrono::steady_clock::now();
    float dt = 1.0f / 60.0f;
    // After a stall of 3 s the frame gets 0.1 s, which keeps a simulation from taking one huge
    // step.
    if (!firstFrame) dt = std::clamp(std::chrono::duration<float>(now - lastFrame).count(), 0.0f, 0.1f);
    firstFrame = false;
    lastFrame = now;

    // Read and cleared before the callback, so a loss caused during the frame, such as by a
    // fullscreen switch, survives for the next one.
    const bool mustDraw = pictureLost;
    pictureLost = false;
    const bool drew = frame ? frame(dt, mustDraw) : true;
    if (!drew) {
        // Nothing new to show: the window keeps its picture, and the next frame waits for input.
        idleWait = idleFps > 0 ? 1.0 / idleFps : 0;
        return true;
    }
    idleWait = 0;
    glfwSwapBuffers(handle);
    ++presented;

    if (opts.maxFps > 0) {
        // Measured from the start of this frame's work: at 60 fps, 10 ms of work leaves about 6.7
        // ms of sleep. A late frame sleeps not at all, and its delay is not made up later.
        const auto next = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(1.0 / opts.maxFps));
        if (std::chrono::steady_clock::now() < next) std::this_thread::sleep_until(next);
    }
    return true;
}

}  // namespace rb
