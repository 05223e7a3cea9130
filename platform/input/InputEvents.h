#pragma once
// The raw input queue. A window backend pushes events as the platform reports them (in screen
// pixels, origin at the bottom-left: a backend with a top-left origin flips y with the screen
// height); tests and the headless runner push the same events through an InputInjector. The
// engine's input phase turns the queue into the frame state that rb::Input reads.
//
// How the events of one frame resolve. Each pointer (the mouse, or one finger) shows one phase per
// frame, and no event is ever dropped for being too quick:
//   - a press (Began) is applied alone: moves or a release queued behind it wait for the next frame;
//   - consecutive moves of a held pointer merge into one Moved at the last position; a release
//     queued behind them waits for the next frame;
//   - a release (Ended or Canceled) is applied alone, in a frame of its own;
//   - moves of the mouse while no button is held only move the pointer; they are applied together
//     with a press that follows them.
// So a press and a release queued in the same frame give Began in that frame and Ended in the next;
// press, move and release give Began, Moved, Ended over three frames. Events of different pointers
// and keys do not wait for each other; the events of one pointer keep their order. Each key, and
// each mouse button other than the primary one, changes state at most once per frame.
// Nonsense is tolerated: a release or move of a pointer that is not down is ignored, a second press
// of a held pointer counts as a move.
#include <cstddef>

#include "input/Input.h"

namespace rb {

enum class PointerKind { Move, Down, Up };

class InputEvents {
  public:
    // The mouse: a move, or a button (0 primary, 1 secondary, 2 middle) going down or up.
    static void PushPointer(PointerKind kind, float x, float y, int button = 0);
    // A finger: `touchId` is the platform's identifier of the finger while it is down. Stationary
    // is ignored (a finger that does not move is stationary by itself).
    static void PushTouch(TouchPhase phase, float x, float y, int touchId = 0);
    static void PushKey(KeyCode key, bool down);
    // Events waiting for a later frame.
    static size_t Pending();
};

// Feeds the input queue as a user would: for tests and the headless runner. Touch input by default
// (a phone); Source::Mouse drives the mouse instead, with `finger` naming the button.
class InputInjector {
  public:
    enum class Source { Touch, Mouse };
    explicit InputInjector(Source source = Source::Touch) : src(source) {}

    void Down(float x, float y, int finger = 0);
    void Move(float x, float y, int finger = 0);
    void Up(float x, float y, int finger = 0);
    // A touch that the system takes away (a mouse button has no such thing: it is released).
    void Cancel(float x, float y, int finger = 0);
    // Down and Up at one place: Began in the next frame, Ended in the one after.
    void Tap(float x, float y, int finger = 0) {
        Down(x, y, finger);
        Up(x, y, finger);
    }
    void KeyDown(KeyCode key) { InputEvents::PushKey(key, true); }
    void KeyUp(KeyCode key) { InputEvents::PushKey(key, false); }
    void KeyPress(KeyCode key) {
        KeyDown(key);
        KeyUp(key);
    }

  private:
    Source src;
};

}  // namespace rb
