#pragma once
// WebPage: what the C++ side asks of the page it runs in (all calls are JavaScript). The page itself
// (page/index.html) defines Module.ropeboxPage with the hooks these calls reach.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rb {

class KeyValueStore;

class WebPage {
  public:
    // The viewport's size in CSS pixels.
    static void ViewportSize(double& width, double& height);
    // The canvas's top-left corner in the viewport, in CSS pixels.
    static void CanvasOffset(double& left, double& top);
    // No page scroll, zoom, text selection or context menu starts on the canvas.
    static void BlockCanvasGestures();
    // Browsers start WebAudio suspended until a user gesture: the first tap, click or key resumes it.
    static void ResumeSoundOnFirstGesture();
    // A frame was run, taking `workMs` milliseconds (the page's loading screen and frame statistics).
    static void FrameDone(double workMs);
    // The player's first turn has begun (window.ropebox.ready resolves).
    static void GameReady();
    // The graphics hardware's name as the browser reports it unmasked ("" when it does not say):
    // WebGL itself only says "WebKit WebGL".
    static std::string GpuName();
    // A message over the page (the game could not start).
    static void ShowError(const std::string& message);

    // Log lines go to the browser's console at their level (warnings as console.warn, ...).
    static void SendLogToConsole();
    // Haptics through navigator.vibrate (nothing where the browser has none); links through
    // window.open(url, "_blank", "noopener").
    static void InstallServices();
    // The browser's local storage.
    static std::unique_ptr<KeyValueStore> LocalStorage();
};

}  // namespace rb
