/*
 * Derives a button's look and its readiness to click on demand, from its own flag, the
 * CanvasGroups around it and the pointer state that EventSystem writes.
 */
#include "ui/Button.h"

#include "core/GameObject.h"
#include "ui/CanvasGroup.h"
#include "ui/Graphic.h"

namespace rb {

void UiEvent::Invoke() const {
    // A copy: a listener may add or remove listeners, or destroy the button that owns this event.
    std::vector<Listener> now = listeners;
    for (const Listener& f : now)
        if (f) f();
}

// Alpha is scaled along with the colour and nothing is clamped: a multiplier of 2 turns 0.784 into
// 1.568.
Color ColorBlock::For(ButtonVisualState s) const {
    Color c = s == ButtonVisualState::Pressed    ? pressedColor
              : s == ButtonVisualState::Disabled ? disabledColor
                                                 : normalColor;
    return {c.r * colorMultiplier, c.g * colorMultiplier, c.b * colorMultiplier, c.a * colorMultiplier};
}

bool Button::IsInteractable() const {
    return canInteract && CanvasGroup::EffectAt(gameObject()).interactable;
}

ButtonVisualState Button::visualState() const {
    if (!isActiveAndEnabled()) return ButtonVisualState::Normal;
    if (!IsInteractable()) return ButtonVisualState::Disabled;
    if (pointer.down && pointer.inside) return ButtonVisualState::Pressed;
    return ButtonVisualState::Normal;
}

Graphic* Button::tintedGraphic() const {
    if (Graphic* g = target.get()) return g;
    return gameObject().GetComponent<Graphic>();
}

void Button::OnPointerClick() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// A button enabled again while the pointer is still held looks Normal: inside returns with the
// next pointer call over it, down needs a new press.
void Button::OnDisable() {
    pointer.down = false;
    pointer.inside = false;
}

}  // namespace rb
