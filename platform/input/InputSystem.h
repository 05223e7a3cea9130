#pragma once
// The engine system behind rb::Input and rb::InputEvents: it owns the event queue of its engine and
// the state of the current frame, and runs first in the input phase so that every other system and
// component of the frame sees the new state. Each engine has its own, so tests start clean.
#include <array>
#include <cstdint>
#include <vector>

#include "core/Engine.h"
#include "input/InputEvents.h"

namespace rb {

class InputSystem final : public EngineSystem {
  public:
    static InputSystem& Get() { return Engine::Current().GetSystem<InputSystem>(); }

    static constexpr int kMouseButtons = 3;
    // Beyond this many waiting events new ones are dropped with a warning.
    static constexpr size_t kMaxQueued = 4096;

    enum class Source : uint8_t { Mouse, Touch, Key };
    struct Event {
        Source source;
        int kind;  // PointerKind, TouchPhase, or 1/0 for a key going down/up
        int id;    // mouse button, touch id, or key code
        Vec2 pos;
    };

    bool simulateTouchWithMouse = true;

    void Push(const Event& e);
    size_t Pending() const { return queue.size(); }

    int Order() const override { return -1000; }
    void OnInput() override;

    const std::vector<Touch>& Touches() const { return touches; }
    bool MouseHeld(int b) const { return ValidButton(b) && mouse.held[b]; }
    bool MouseDown(int b) const { return ValidButton(b) && mouse.down[b]; }
    bool MouseUp(int b) const { return ValidButton(b) && mouse.up[b]; }
    Vec2 MousePosition() const { return mouse.pos; }
    bool KeyHeld(KeyCode k) const { return ValidKey(k) && keys[Index(k)].held; }
    bool KeyDown(KeyCode k) const { return ValidKey(k) && keys[Index(k)].down; }
    bool KeyUp(KeyCode k) const { return ValidKey(k) && keys[Index(k)].up; }

  private:
    // What a pointer has shown this frame; it decides which queued events still fit in.
    enum class Shown : uint8_t { Nothing, Began, Moved, Ended };

    struct Finger {
        bool fromMouse = false;
        int touchId = 0;
        int fingerId = 0;
        uint64_t downOrder = 0;
        bool held = true;
        Vec2 pos, prevPos;
        TouchPhase phase = TouchPhase::Began;
        Shown shown = Shown::Nothing;
    };
    struct MouseState {
        Vec2 pos;
        std::array<bool, kMouseButtons> held{}, down{}, up{}, changed{};
        Shown shown = Shown::Nothing;  // of the primary button
    };
    struct KeyState {
        bool held = false, down = false, up = false, changed = false;
    };

    static bool ValidButton(int b) { return b >= 0 && b < kMouseButtons; }
    static bool ValidKey(KeyCode k) { return Index(k) < static_cast<size_t>(KeyCode::Count); }
    static size_t Index(KeyCode k) { return static_cast<size_t>(k); }

    void BeginFrame();
    bool Apply(const Event& e);
    bool ApplyMouse(const Event& e);
    bool ApplyTouch(const Event& e);
    bool ApplyKey(const Event& e);
    Finger* FindTouchFinger(int touchId);
    Finger* MouseFinger();
    Finger& AddFinger(bool fromMouse, int touchId, Vec2 pos);
    void Publish();

    std::vector<Event> queue;
    std::vector<Finger> fingers;
    std::vector<Touch> touches;
    MouseState mouse;
    std::array<KeyState, static_cast<size_t>(KeyCode::Count)> keys{};
    uint64_t nextDownOrder = 0;
    bool warnedFull = false;
    // The last frame applied events or had fingers, so that this frame has flags to clear and
    // touches to publish; without it, a frame with an empty queue finds the state as it must leave it.
    bool stateToClear = false;
};

}  // namespace rb
