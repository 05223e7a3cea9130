/*
 * Carries calls between the game's C++ and the browser page. The EM_JS functions hold the
 * JavaScript, and the WebPage methods and the local storage class are thin wrappers that convert
 * arguments and results. Text coming from JavaScript is copied into the module's heap with
 * _malloc, and TakeString takes it over; text going out is a pointer that JavaScript reads during
 * the call. Logging, vibration and links work the other way round: WebPage installs callbacks
 * once, and the engine's services call them later.
 */
#include "web/WebPage.h"

#include <emscripten.h>

#include <cstdlib>

#include "core/Log.h"
#include "services/Haptics.h"
#include "services/Links.h"
#include "store/KeyValueSettingsBackend.h"

namespace {

// Texts from JavaScript: a malloc'ed UTF-8 string or null.
std::optional<std::string> TakeString(char* text) {
    // Null stands for "no value" or a JavaScript exception; an empty text is a real one-byte
    // buffer and comes back as "".
    if (!text) return std::nullopt;
    std::string s(text);
    // The buffer belongs to this function from the moment JavaScript returns it, so each pointer
    // may be passed here only once.
    std::free(text);
    return s;
}

}  // namespace

// clang-format off
EM_JS(double, rb_viewport_width, (), { return window.innerWidth || document.documentElement.clientWidth || 0; });
// A zero or undefined size falls through to the next source, so the result is 0 when neither gives
// one.
EM_JS(double, rb_viewport_height, (), { return window.innerHeight || document.documentElement.clientHeight || 0; });
// The rectangle is relative to the viewport and changes with layout and scrolling, so it is read
// afresh on each call.
EM_JS(double, rb_canvas_left, (), { var r = Module.canvas.getBoundingClientRect(); return r.left; });
EM_JS(double, rb_canvas_top, (), { var r = Module.canvas.getBoundingClientRect(); return r.top; });

// Browsers may treat touchmove listeners on the document as passive, which makes preventDefault do
// nothing; hence the explicit passive: false. A touch keeps the target it started on, so a drag
// that leaves the canvas is still blocked, while touches begun elsewhere on the page scroll as
// usual.
EM_JS(void, rb_block_canvas_gestures, (), {
    var c = Module.canvas;
    var stop = function(e) { e.preventDefault(); };
    c.addEventListener("contextmenu", stop);
    c.addEventListener("selectstart", stop);
    c.addEventListener("dragstart", stop);
    c.addEventListener("gesturestart", stop);
    document.addEventListener("touchmove", function(e) { if (e.target === c) e.preventDefault(); }, {passive: false});
});

EM_JS(void, rb_resume_sound_on_gesture, (), {
    // Chrome counts touchend, pointerup, click and keydown as the gesture that allows sound, not
    // touchstart: listen to all of them until the context runs.
    var events = ["touchend", "pointerup", "mousedown", "click", "keydown"];
    var resume = function() {
        // AL is Emscripten's OpenAL layer and has no current context until a sound device is
        // opened. Returning here keeps the listeners, so a later gesture tries again.
        var ctx = (typeof AL !== "undefined" && AL.currentCtx) ? AL.currentCtx.audioCtx : null;
        if (!ctx) return;
        // resume() finishes later, so the listeners stay until some later event finds the context
        // running.
        if (ctx.state !== "running") { ctx.resume(); return; }
        // Removal matches only with the same function and the same capture flag (true) as when the
        // listeners were added.
        events.forEach(function(e) { document.removeEventListener(e, resume, true); });
    };
    events.forEach(function(e) { document.addEventListener(e, resume, true); });
});

// The page's hooks are optional: without Module.ropeboxPage this call and the two below do
// nothing.
EM_JS(void, rb_frame_done, (double workMs), {
    if (Module.ropeboxPage) Module.ropeboxPage.frameDone(workMs);
});
EM_JS(void, rb_game_ready, (), {
    if (Module.ropeboxPage) Module.ropeboxPage.gameReady();
});
EM_JS(void, rb_show_error, (const char* message), {
    if (Module.ropeboxPage) Module.ropeboxPage.showError(UTF8ToString(message));
});

EM_JS(char*, rb_gpu_name, (), {
    try {
        // getContext returns the canvas's existing WebGL 2 context, but creates one with default
        // attributes if there is none, so the renderer's own context has to be made first.
        var gl = Module.canvas.getContext("webgl2");
        var info = gl && gl.getExtension("WEBGL_debug_renderer_info");
        var name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL) || "") : "";
        // lengthBytesUTF8 leaves out the terminating zero, which the 1 makes room for: "é" is 2
        // bytes, so n is 3.
        var n = lengthBytesUTF8(name) + 1;
        var p = _malloc(n);
        stringToUTF8(name, p, n);
        return p;
    } catch (e) { return 0; }
});

// Levels of 3 and above are errors, 2 is a warning and lower ones are plain lines, so this depends
// on the numeric order of the log levels.
EM_JS(void, rb_console, (int level, const char* line), {
    var text = UTF8ToString(line);
    if (level >= 3) console.error(text); else if (level == 2) console.warn(text); else console.log(text);
});

// HEAP32 is indexed by 32-bit words, so the byte address is divided by 4: address 1024 is index
// 256. The numbers are copied into a plain array for the browser.
EM_JS(void, rb_vibrate, (const int* pattern, int count), {
    if (!navigator.vibrate) return;
    var p = [];
    for (var i = 0; i < count; ++i) p.push(HEAP32[(pattern >> 2) + i]);
    try { navigator.vibrate(p); } catch (e) {}
});

EM_JS(int, rb_open_link, (const char* url), {
    var w = window.open(UTF8ToString(url), "_blank", "noopener");
    // With noopener the browser returns null even when the page opened.
    return 1;
});

EM_JS(char*, rb_storage_keys, (), {
    try {
        // Merely touching localStorage can throw when the browser blocks it; that returns null,
        // whereas an empty storage returns "". The newline is the separator, so keys must not
        // contain one.
        var keys = [];
        for (var i = 0; i < localStorage.length; ++i) keys.push(localStorage.key(i));
        var text = keys.join("\n");
        var n = lengthBytesUTF8(text) + 1;
        var p = _malloc(n);
        stringToUTF8(text, p, n);
        return p;
    } catch (e) { return 0; }
});
EM_JS(char*, rb_storage_get, (const char* key), {
    try {
        var v = localStorage.getItem(UTF8ToString(key));
        // The strict comparison keeps a stored empty string apart from a missing key.
        if (v === null) return 0;
        var n = lengthBytesUTF8(v) + 1;
        var p = _malloc(n);
        stringToUTF8(v, p, n);
        return p;
    } catch (e) { return 0; }
});
// setItem throws when the quota is used up or storage is blocked; the caller sees that as 0.
EM_JS(int, rb_storage_set, (const char* key, const char* value), {
    try { localStorage.setItem(UTF8ToString(key), UTF8ToString(value)); return 1; } catch (e) { return 0; }
});
// Removing a key that does not exist does not throw, so it counts as success.
EM_JS(int, rb_storage_remove, (const char* key), {
    try { localStorage.removeItem(UTF8ToString(key)); return 1; } catch (e) { return 0; }
});
// clang-format on

namespace rb {

namespace {

// Keeps no state of its own: every call goes straight to the browser's storage, which all pages of
// the same origin share.
class LocalStorageStore final : public KeyValueStore {
  public:
    std::optional<std::vector<std::string>> Keys() override {
        std::optional<std::string> all = TakeString(rb_storage_keys());
        if (!all) return std::nullopt;
        std::vector<std::string> keys;
        size_t start = 0;
        // For "a\nb" (size 3) the passes take "a" from 0 and "b" from 2, then start is 4 and the
        // loop ends. Without the empty check, an empty storage would yield one empty key.
        while (!all->empty() && start <= all->size()) {
            size_t end = all->find('\n', start);
            if (end == std::string::npos) end = all->size();
            keys.push_back(all->substr(start, end - start));
            start = end + 1;
        }
        return keys;
    }
    std::optional<std::string> Get(const std::string& key) override {
        return TakeString(rb_storage_get(key.c_str()));
    }
    bool Set(const std::string& key, const std::string& value) override {
        return rb_storage_set(key.c_str(), value.c_str()) != 0;
    }
    bool Remove(const std::string& key) override { return rb_storage_remove(key.c_str()) != 0; }
    std::string Name() const override { return "local storage"; }
};

}  // namespace

void WebPage::ViewportSize(double& width, double& height) {
    width = rb_viewport_width();
    height = rb_viewport_height();
}

void WebPage::CanvasOffset(double& left, double& top) {
    left = rb_canvas_left();
    top = rb_canvas_top();
}

void WebPage::BlockCanvasGestures() {
    rb_block_canvas_gestures();
}

void WebPage::ResumeSoundOnFirstGesture() {
    rb_resume_sound_on_gesture();
}

void WebPage::FrameDone(double workMs) {
    rb_frame_done(workMs);
}

void WebPage::GameReady() {
    rb_game_ready();
}

std::string WebPage::GpuName() {
    return TakeString(rb_gpu_name()).value_or("");
}

void WebPage::ShowError(const std::string& message) {
    rb_show_error(message.c_str());
}

void WebPage::SendLogToConsole() {
    Log::SetSink([](const LogLine& line) {
        const std::string text =
            std::string("[") + Log::LevelName(line.level) + "] " + line.subsystem + ": " + line.message;
        // The cast ties the log level's numeric values to the thresholds in rb_console.
        rb_console(static_cast<int>(line.level), text.c_str());
    });
}

void WebPage::InstallServices() {
    Haptics::SetBackend([](const std::vector<int>& pattern) {
        // An empty pattern is dropped because navigator.vibrate([]) would cancel a vibration
        // already running.
        if (!pattern.empty()) rb_vibrate(pattern.data(), static_cast<int>(pattern.size()));
    });
    // Links::Open has already refused anything but http and https.
    Links::SetOpener([](const std::string& url) { return rb_open_link(url.c_str()) != 0; });
}

std::unique_ptr<KeyValueStore> WebPage::LocalStorage() {
    return std::make_unique<LocalStorageStore>();
}

}  // namespace rb
