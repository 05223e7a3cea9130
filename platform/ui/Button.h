#pragma once
// Button: calls its onClick listeners when a pointer goes down and comes back up on it.
//
// The event system finds the button by walking up from the front-most graphic under the pointer to
// the first enabled Button, so a button needs a raycast-target graphic on its object or below it.
// A button does nothing while it is not interactable, while a CanvasGroup on it or above it is not
// interactable, or while it is disabled or its object is not active in the hierarchy.
//
// Looks: visualState() is Disabled while the button cannot be clicked, Pressed while a pointer that
// went down on it is held over it, Normal otherwise (also while the component is disabled). The draw
// list multiplies the colour of targetGraphic (the Graphic on the button's own object when
// targetGraphic is empty) by the matching colour of `colors`.
//
// Copies (Instantiate) keep every field except the onClick listeners, which start empty: listeners
// are code bound to particular objects, so a copy is wired by whoever made it.
#include <functional>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "core/Object.h"

namespace rb {

class Graphic;

// A list of callbacks without arguments.
class UiEvent {
  public:
    using Listener = std::function<void()>;
    UiEvent() = default;
    // Listeners are not copied.
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent&) { return *this; }

    void AddListener(Listener f) { listeners.push_back(std::move(f)); }
    void RemoveAllListeners() { listeners.clear(); }
    int listenerCount() const { return static_cast<int>(listeners.size()); }
    // Calls every listener in the order added. Listeners added or removed by a listener take effect
    // from the next call.
    void Invoke() const;

  private:
    std::vector<Listener> listeners;
};

enum class ButtonVisualState { Normal, Pressed, Disabled };

// Colour multipliers per look.
struct ColorBlock {
    Color normalColor = Color::White();
    Color pressedColor{0.784f, 0.784f, 0.784f, 1};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float colorMultiplier = 1;
    Color For(ButtonVisualState s) const;
};

class Button final : public Cloneable<Button> {
  public:
    UiEvent onClick;

    bool interactable() const { return canInteract; }
    void SetInteractable(bool v) { canInteract = v; }
    Graphic* targetGraphic() const { return target.get(); }
    void SetTargetGraphic(Graphic* g) { target = Ref<Graphic>(g); }
    const ColorBlock& colors() const { return colorBlock; }
    void SetColors(const ColorBlock& c) { colorBlock = c; }

    // interactable, and every CanvasGroup on the object and above allows interaction.
    bool IsInteractable() const;
    ButtonVisualState visualState() const;
    // The graphic that shows the look: targetGraphic, or the Graphic on this object.
    Graphic* tintedGraphic() const;

    // A completed click: calls onClick when the button is active, enabled and interactable.
    void OnPointerClick();

    void OnDisable() override;
    void RemapReferences(const CloneMap& map) override { map.Remap(target); }

  private:
    friend class EventSystem;
    // Pointer state set by the event system; a copy starts released.
    struct PointerState {
        bool down = false;
        bool inside = false;
        PointerState() = default;
        PointerState(const PointerState&) {}
        PointerState& operator=(const PointerState&) { return *this; }
    };

    bool canInteract = true;
    Ref<Graphic> target;
    ColorBlock colorBlock;
    PointerState pointer;
};

}  // namespace rb
