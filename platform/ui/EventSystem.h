#pragma once
// EventSystem: the UI's pointer handling for the active scene (one per engine; it follows scene
// loads). Each frame, in the input phase, it lays out the canvases for the current screen size and
// then handles the pointer:
//   a press starts on the button found from the front-most graphic under the pointer (walking up to
//   the first enabled Button); a release over that same button clicks it (Button::OnPointerClick).
//   A press that starts on nothing, or ends over another button or over nothing, clicks nothing.
// The pointer comes from rb::Input each frame (the first touch; the primary mouse button when no
// finger is down; a canceled touch clicks nothing) once the input system exists. Headless code and
// tests may instead call ProcessPointer(down, up, position) themselves: `down` and `up` are the press
// and release edges of the primary pointer, `position` its screen position in pixels (origin
// bottom-left); a press and a release in one call are a tap.
// Drags: a press over a RecyclingScrollView (the front-most graphic under the pointer is the view's
// or one of its rows') that then moves more than kDragThreshold pixels becomes a drag of that view:
// the press no longer clicks any button, the view follows the pointer until the release. SetReadsInput(false)
// stops the frame from reading rb::Input. It runs after the input system in the input phase, so click
// listeners run before any component's Update of the frame.
#include <vector>

#include "core/Engine.h"
#include "core/Object.h"
#include "ui/UiDrawList.h"

namespace rb {

class Button;
class RecyclingScrollView;

class EventSystem final : public EngineSystem {
  public:
    // The event system of the current engine (created on first use).
    static EventSystem& current();

    int Order() const override { return 100; }
    void OnInput() override;
    void OnSceneUnload(Scene& scene) override;
    void OnSceneLoaded(Scene& scene) override;

    std::vector<UiHit> RaycastAll(Vec2 screenPos) const;
    bool IsPointerOverGameObject(Vec2 screenPos) const;
    // At the pointer position of the last ProcessPointer call.
    bool IsPointerOverGameObject() const;

    void ProcessPointer(bool down, bool up, Vec2 screenPos);
    void PointerDown(Vec2 screenPos) { ProcessPointer(true, false, screenPos); }
    void PointerUp(Vec2 screenPos) { ProcessPointer(false, true, screenPos); }
    void PointerMove(Vec2 screenPos) { ProcessPointer(false, false, screenPos); }
    // The press ends without a click (a touch the system took away).
    void CancelPointer(Vec2 screenPos);

    bool readsInput() const { return fromInput; }
    void SetReadsInput(bool v) { fromInput = v; }

    // With false, the canvases are laid out only in the first frame after a scene load. Setters and
    // getters of RectTransform and the UI walks keep what they touch up to date, so a headless run
    // whose screen size never changes and that draws nothing loses nothing by it.
    bool laysOutEveryFrame() const { return layoutEveryFrame; }
    void SetLaysOutEveryFrame(bool v) { layoutEveryFrame = v; }

    // The button a held press started on, or nullptr.
    Button* pressedButton() const { return pressed.get(); }
    Vec2 pointerPosition() const { return lastPos; }

    // The button that would receive a press at `screenPos`, or nullptr.
    Button* ButtonAt(Vec2 screenPos) const;
    // The scroll view that a drag starting at `screenPos` would move, or nullptr.
    RecyclingScrollView* ScrollViewAt(Vec2 screenPos) const;
    // The view being dragged, or nullptr.
    RecyclingScrollView* draggedView() const;

    // Pixels a held pointer must move before a press over a scroll view becomes a drag.
    static constexpr float kDragThreshold = 10;

  private:
    void SetPressed(Button* b);
    void SetHovered(Button* b);
    // The drag side of a press: its start, each move while held, its end (true when it was a drag).
    void BeginPress(Vec2 screenPos);
    void TrackDrag(Vec2 screenPos);
    bool EndPress(Vec2 screenPos);

    Ref<Button> pressed;
    Ref<Button> hovered;
    Vec2 lastPos;
    Ref<RecyclingScrollView> dragCandidate;
    Vec2 pressPos;
    bool held = false;
    bool dragging = false;
    bool fromInput = true;
    bool layoutEveryFrame = true;
    bool laidOut = false;  // since the last scene load
};

}  // namespace rb
