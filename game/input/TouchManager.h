#pragma once
// TouchManager: turns the platform's pointer state into five game events for the first finger on
// the screen. Each frame it looks at the first touch and raises, by its phase, OnTouchDown (began),
// OnTouchUp (ended or cancelled), OnTouchDrag (moved) or OnTouchStationary, and then OnTouch unless
// the touch ended (so a cancelled touch raises OnTouchUp and OnTouch). Further fingers are ignored.
// The position passed on is the screen position in pixels (origin bottom-left, as the cameras'
// ScreenPointToRay takes it) with z = 0.
//
// On a phone and on the desktop the mouse reaches the game as the first finger (the input layer's
// mouse-as-touch). Only inside an authoring tool (rb::PlatformInfo::IsEditor) the primary mouse
// button is read as a mouse: pressed this frame -> OnTouchDown, released -> OnTouchUp, held ->
// OnTouchDrag every frame, and OnTouch while held; mouse-as-touch is then switched off so that one
// press does not arrive twice.
//
// The events are static: handlers are added and removed without an instance; the component only
// has to be in the scene for its per-frame step to run.
#include "core/Core.h"
#include "game/input/EventList.h"
#include "routine/Behaviour.h"

// A handler of the touch events: one 3-float screen position (z = 0).
using TouchEvent = Handler<rb::Vec3>;
using TouchEventList = EventList<rb::Vec3>;

class TouchManager : public rb::Script<TouchManager> {
  public:
    static inline TouchEventList OnTouchDown;
    static inline TouchEventList OnTouchUp;
    static inline TouchEventList OnTouchDrag;
    static inline TouchEventList OnTouchStationary;
    static inline TouchEventList OnTouch;

    // The TouchManager of the scene, looked up on the first request while none is known (nullptr
    // when the scene has none).
    static TouchManager* Instance();

    void Update() override;

  private:
    // Reads empty once the component is destroyed (a scene reload), so the next request looks again.
    static inline rb::Ref<TouchManager> _instance;
};
