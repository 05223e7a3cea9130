#pragma once
// Window: the desktop window with its OpenGL ES 3 context (GLFW; EGL where available), the source of
// the pointer and key events, and the frame pump.
//
//   rb::Window window;
//   if (std::string err = window.Open(options); !err.empty()) { ...window.displayMissing()... }
//   while (window.PumpFrame([&](float dt) { engine.Frame(dt); })) {}
//
// PumpFrame runs exactly one frame per call (events, the callback, present, the frame cap), so a
// browser's animation callback can drive it the same way. The mouse is the first finger: its moves
// and buttons go to the input queue (rb::InputEvents) in screen pixels with the origin at the
// bottom-left, and the framebuffer size goes to rb::Screen. F11 switches fullscreen on and off.
#include <chrono>
#include <functional>
#include <string>

struct GLFWwindow;

namespace rb {

struct WindowOptions {
    std::string title = "ropebox";
    int width = 540;  // window size in screen coordinates
    int height = 960;
    bool fullscreen = false;
    bool resizable = true;
    bool vsync = true;
    int samples = 4;  // multisampling of the drawing surface
    // Depth bits of the drawing surface (it has no stencil buffer). 0 when the renderer draws its
    // depth-tested view into a framebuffer of its own (as GlesRenderer does).
    int depthBits = 24;
    int maxFps = 60;  // frame cap (0: none)
    bool visible = true;
};

class Window {
  public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // True when an X11 or Wayland display is named in the environment; `why` says what is missing.
    static bool DisplayNamed(std::string& why);

    // Opens the window and makes its context current. "" on success, else the reason; then
    // displayMissing() tells whether there was no display to open it on.
    std::string Open(const WindowOptions& options);
    bool isOpen() const { return handle != nullptr; }
    bool displayMissing() const { return noDisplay; }
    void Close();
    // Makes this window's GL context the current one (several windows, or before freeing GPU objects).
    void MakeCurrent();

    // One frame: handles the window events, calls `frame` with the time since the previous frame
    // (clamped to 0.1 s; 1/60 s the first time), presents, and waits for the frame cap. Returns
    // false once the window has been asked to close (the callback is then not called).
    bool PumpFrame(const std::function<void(float dt)>& frame);
    // The same for a program that draws only when its picture changes. `frame(dt, mustDraw)`
    // returns whether it drew a new picture; `mustDraw` is set when the window's picture was lost
    // or resized (it must draw then). A frame that drew nothing is not presented, and the next
    // frame waits for an event (input, expose, resize) for at most 1/idleFps s instead of the frame
    // cap, so that a still game uses next to no CPU while its time keeps running.
    bool PumpFrameOnDemand(const std::function<bool(float dt, bool mustDraw)>& frame, int idleFps);
    void RequestClose();
    bool closeRequested() const;

    void SetFullscreen(bool on);
    bool fullscreen() const { return isFullscreen; }
    void ToggleFullscreen() { SetFullscreen(!isFullscreen); }
    void SetFrameCap(int fps) { opts.maxFps = fps; }

    int framebufferWidth() const { return fbWidth; }
    int framebufferHeight() const { return fbHeight; }
    // Framebuffer pixels per window unit (2 on a doubled-density screen).
    float pixelScale() const;
    bool minimized() const { return fbWidth <= 0 || fbHeight <= 0; }
    int samples() const { return actualSamples; }
    int framesPresented() const { return presented; }

    // Extra key handling (GLFW key codes), after the window's own (F11).
    std::function<void(int key)> onKeyDown;

    GLFWwindow* glfw() const { return handle; }

  private:
    static void OnFramebufferSize(GLFWwindow* w, int width, int height);
    static void OnWindowSize(GLFWwindow* w, int width, int height);
    static void OnCursor(GLFWwindow* w, double x, double y);
    static void OnButton(GLFWwindow* w, int button, int action, int mods);
    static void OnKey(GLFWwindow* w, int key, int scancode, int action, int mods);
    static void OnFocus(GLFWwindow* w, int focused);
    static void OnRefresh(GLFWwindow* w);
    bool Pump(const std::function<bool(float dt, bool mustDraw)>& frame, int idleFps);
    void UpdateSize();
    void ToPixels(double x, double y, float& px, float& py) const;

    GLFWwindow* handle = nullptr;
    WindowOptions opts;
    bool noDisplay = false;
    bool glfwReady = false;
    bool isFullscreen = false;
    int savedX = 0, savedY = 0, savedW = 0, savedH = 0;
    int fbWidth = 0, fbHeight = 0;
    int winWidth = 0, winHeight = 0;
    int actualSamples = 0;
    int presented = 0;
    bool buttonsDown[3] = {false, false, false};
    double cursorX = 0, cursorY = 0;
    std::chrono::steady_clock::time_point lastFrame;
    bool firstFrame = true;
    bool pictureLost = true;  // exposed, resized or never drawn: the next frame must draw
    double idleWait = 0;      // seconds the next frame may wait for an event
};

}  // namespace rb
