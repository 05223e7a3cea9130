#pragma once
// The pointer, touch and key state of the current frame, Unity style:
//
//   if (rb::Input::touchCount() > 0) {
//       rb::Touch t = rb::Input::GetTouch(0);
//       if (t.phase == rb::TouchPhase::Began) StartDrag(t.position);
//   }
//   if (rb::Input::GetMouseButtonDown(0)) ...
//
// Positions are in pixels with the origin at the bottom-left corner of the screen (the convention
// of rb::Screen and the cameras). The state is filled once per frame, in the engine's input phase,
// from the events that the window backend or an InputInjector queued (see InputEvents.h, which
// also says how several events of one frame resolve), and stays the same for the whole frame.
//
// Touches are listed in the order their fingers went down; a finger id is the lowest number not
// used by another finger at the moment it goes down, so the first finger is 0. A touch is listed
// from the frame of its Began to the frame of its Ended or Canceled, both included. On the desktop
// the primary mouse button acts as a finger as well (touchCount() is 1 while it is held), unless the
// backend turns simulateTouchWithMouse off.
#include "core/Math.h"

namespace rb {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
const char* TouchPhaseName(TouchPhase phase);

struct Touch {
    int fingerId = -1;
    Vec2 position;
    Vec2 deltaPosition;  // since the previous frame; zero in the frame the touch began
    TouchPhase phase = TouchPhase::Canceled;
};

enum class KeyCode {
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Space,
    Return,
    Escape,
    Backspace,
    Tab,
    Count
};

class Input {
  public:
    static int touchCount();
    // An index outside [0, touchCount()) logs an error and gives an empty touch (fingerId -1).
    static Touch GetTouch(int index);

    // Buttons 0 (primary), 1 (secondary), 2 (middle). Down and Up are true in one frame each.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // The last pointer position (z = 0), also while no button is held.
    static Vec3 mousePosition();

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // Whether the primary mouse button also reports a touch (default true). A change applies from
    // the next press.
    static bool simulateTouchWithMouse();
    static void SetSimulateTouchWithMouse(bool value);
};

}  // namespace rb
