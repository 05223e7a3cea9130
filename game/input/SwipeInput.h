#pragma once
// SwipeInput: recognises quick swipes of the first finger in four directions and raises one static
// event per direction. A swipe is measured in screen widths (x and y are both divided by the
// screen width, so a distance counts the same either way, whatever the aspect ratio): it must
// travel at least MIN_SWIPE_DISTANCE within MAX_SWIPE_TIME seconds of game time. While the finger
// moves, a swipe that is far enough raises its direction's event (when that event has a handler)
// and starts again from the finger, so one long stroke can raise several events; a stroke that is
// too slow starts again from where the finger is. Lifting the finger raises one more event when
// the stroke since the last (re)start is quick and long enough. The larger of the two travels
// decides the direction; equal travels count as vertical. With debugWithArrowKeys the arrow keys
// pressed this frame raise the events too (down, up, right, left).
#include "core/Core.h"
#include "game/input/EventList.h"
#include "input/Input.h"
#include "routine/Behaviour.h"

// A handler of the swipe events (no arguments).
using SwipeEvent = Handler<>;
using SwipeEventList = EventList<>;

class SwipeInput : public rb::Script<SwipeInput> {
  public:
    static inline SwipeEventList OnSwipeUp;
    static inline SwipeEventList OnSwipeDown;
    static inline SwipeEventList OnSwipeLeft;
    static inline SwipeEventList OnSwipeRight;

    static constexpr float MAX_SWIPE_TIME = 0.75f;
    static constexpr float MIN_SWIPE_DISTANCE = 0.1f;

    bool debugWithArrowKeys = true;

    void Update() override;

  private:
    // The touch position in screen widths.
    static rb::Vec2 Normalised(const rb::Touch& touch);
    void ResetTouchInput(const rb::Touch& touch);
    // The event of the direction of `delta`.
    static SwipeEventList& EventFor(rb::Vec2 delta);

    rb::Vec2 startPos{};
    float startTime = 0;
};
