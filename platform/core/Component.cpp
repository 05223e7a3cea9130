/*
 * Turns a change of the enabled flag into lifecycle calls, and supplies the failing default for
 * copying.
 */
#include "core/Component.h"

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Transform.h"

namespace rb {

// Only valid once attached: owner is null before that.
Transform& Component::transform() const {
    return owner->transform();
}

void Component::SetEnabled(bool value) {
    if (isEnabled == value) return;
    isEnabled = value;
    // Without an active owner only the flag changes.
    if (!owner || !owner->activeInHierarchy() || destroyed) return;
    if (value) {
        owner->WakeComponent(*this);
    } else if (enableCalled) {
        // Cleared first, so code run from OnDisable already finds the enable undone.
        enableCalled = false;
        OnDisable();
        StopComponentWork();
    }
}

std::unique_ptr<Component> Component::Clone() const {
    Log::Error("core", std::string("component cannot be copied: ") + TypeName());
    return nullptr;
}

}  // namespace rb
