/*
 * Follows the first finger from frame to frame and turns its travel into swipe events. Update
 * compares the finger with startPos and startTime, which ResetTouchInput sets together at
 * touch-down and at a restart, so travel and duration are measured from the same moment. EventFor
 * picks the event, and Update decides when to raise it.
 */
#include "game/input/SwipeInput.h"

#include <cmath>

#include "physics/Screen.h"

rb::Vec2 SwipeInput::Normalised(const rb::Touch& touch) {
    const float w = static_cast<float>(rb::Screen::width());
    return {touch.position.x / w, touch.position.y / w};
}

void SwipeInput::ResetTouchInput(const rb::Touch& touch) {
    startPos = Normalised(touch);
    startTime = rb::Time::time();
}

SwipeEventList& SwipeInput::EventFor(rb::Vec2 delta) {
    // A delta of (0.12, -0.05) is a right swipe.
    if (std::fabs(delta.x) > std::fabs(delta.y)) return delta.x > 0 ? OnSwipeRight : OnSwipeLeft;
    return delta.y > 0 ? OnSwipeUp : OnSwipeDown;
}

void SwipeInput::Update() {
    if (rb::Input::touchCount() > 0) {
        const rb::Touch touch = rb::Input::GetTouch(0);
        if (touch.phase == rb::TouchPhase::Began) {
            ResetTouchInput(touch);
        } else if (touch.phase == rb::TouchPhase::Moved) {
            if (rb::Time::time() - startTime > MAX_SWIPE_TIME) {
                ResetTouchInput(touch);
                return;
            }
            const rb::Vec2 delta = Normalised(touch) - startPos;
            if (delta.Length() < MIN_SWIPE_DISTANCE) return;
            SwipeEventList& event = EventFor(delta);
            // Without a handler the start is kept, so the stroke goes on and may still turn into
            // another direction.
            if (event.HasHandlers()) {
                // Without this restart the next Moved frame could still be far enough and raise
                // the event again.
                ResetTouchInput(touch);
                event.Raise();
            }
        }
        if (touch.phase == rb::TouchPhase::Ended) {
            const rb::Vec2 delta = Normalised(touch) - startPos;
            if (rb::Time::time() - startTime > MAX_SWIPE_TIME || delta.Length() < MIN_SWIPE_DISTANCE) return;
            EventFor(delta).Raise();
        }
    }

    if (debugWithArrowKeys) {
        if (rb::Input::GetKeyDown(rb::KeyCode::DownArrow)) OnSwipeDown.Raise();
        if (rb::Input::GetKeyDown(rb::KeyCode::UpArrow)) OnSwipeUp.Raise();
        if (rb::Input::GetKeyDown(rb::KeyCode::RightArrow)) OnSwipeRight.Raise();
        if (rb::Input::GetKeyDown(rb::KeyCode::LeftArrow)) OnSwipeLeft.Raise();
    }
}
