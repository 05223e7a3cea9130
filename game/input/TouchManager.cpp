#include "game/input/TouchManager.h"

#include "input/Input.h"
#include "services/AdService.h"
#include "services/PlatformInfo.h"

TouchManager* TouchManager::Instance() {
    if (!_instance) _instance = rb::Ref<TouchManager>(rb::ActiveScene().FindObjectOfType<TouchManager>());
    return _instance.get();
}

void TouchManager::Update() {
    // A finger on an advert card is the advert's: the board under it hears nothing.
    if (rb::AdService::Get().IsShowing()) return;
    if (rb::PlatformInfo::IsEditor()) {
        // The mouse is read here as a mouse; as a simulated finger it would report every press twice.
        if (rb::Input::simulateTouchWithMouse()) rb::Input::SetSimulateTouchWithMouse(false);
        const rb::Vec3 mouse = rb::Input::mousePosition();
        if (rb::Input::GetMouseButtonDown(0))
            OnTouchDown.Raise(mouse);
        else if (!rb::Input::GetMouseButton(0) && rb::Input::GetMouseButtonUp(0))
            OnTouchUp.Raise(mouse);
        else if (rb::Input::GetMouseButton(0))
            OnTouchDrag.Raise(mouse);
        if (rb::Input::GetMouseButton(0)) OnTouch.Raise(mouse);
    }

    if (rb::Input::touchCount() <= 0) return;
    const rb::Touch touch = rb::Input::GetTouch(0);
    const rb::Vec3 pos{touch.position.x, touch.position.y, 0};
    switch (touch.phase) {
        case rb::TouchPhase::Began:
            OnTouchDown.Raise(pos);
            break;
        case rb::TouchPhase::Ended:
        case rb::TouchPhase::Canceled:
            OnTouchUp.Raise(pos);
            break;
        case rb::TouchPhase::Moved:
            OnTouchDrag.Raise(pos);
            break;
        case rb::TouchPhase::Stationary:
            OnTouchStationary.Raise(pos);
            break;
    }
    if (touch.phase != rb::TouchPhase::Ended) OnTouch.Raise(pos);
}
