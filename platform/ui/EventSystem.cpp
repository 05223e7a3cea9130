/*
 * Turns a single pointer into hover, press, click and drag for the active scene. OnInput lays out
 * the canvases when due, then passes the first touch or the mouse to ProcessPointer, which looks
 * up the button under the pointer and advances the press. A press has a button side (pressed) and
 * a drag side (dragCandidate, held, dragging) that start together. Once TrackDrag sees enough
 * movement it clears the pressed button, so a gesture ends as a click or as a drag, not both.
 */
#include "ui/EventSystem.h"

#include "core/GameObject.h"
#include "core/Transform.h"
#include "input/InputSystem.h"
#include "ui/Button.h"
#include "ui/RecyclingScrollView.h"

namespace rb {

EventSystem& EventSystem::current() {
    return Engine::Current().GetSystem<EventSystem>();
}

void EventSystem::OnInput() {
    Engine& engine = Engine::Current();
    if (layoutEveryFrame || !laidOut) {
        UpdateCanvases(engine.ActiveScene());
        laidOut = true;
    }
    // The input system exists once something queued input; before that there is nothing to read
    // (and creating it here would reorder the systems in the middle of this phase).
    const InputSystem* input = engine.FindSystem<InputSystem>();
    if (!fromInput || !input) return;
    const std::vector<Touch>& touches = input->Touches();
    if (!touches.empty()) {
        const Touch& t = touches.front();
        if (t.phase == TouchPhase::Canceled)
            CancelPointer(t.position);
        else
            ProcessPointer(t.phase == TouchPhase::Began, t.phase == TouchPhase::Ended, t.position);
    } else {
        ProcessPointer(input->MouseDown(0), input->MouseUp(0), input->MousePosition());
    }
}

// EndPress runs first so that a view in mid-drag still gets its EndDrag. Clearing pressed
// afterwards leaves a later release nothing to click.
void EventSystem::CancelPointer(Vec2 screenPos) {
    lastPos = screenPos;
    EndPress(screenPos);
    SetPressed(nullptr);
    SetHovered(nullptr);
}

void EventSystem::OnSceneLoaded(Scene& /*scene*/) {
    laidOut = false;
}

// A pointer held across the change neither clicks nor drags in the next scene until a new press
// begins.
void EventSystem::OnSceneUnload(Scene& /*scene*/) {
    dragCandidate = {};
    held = dragging = false;
    SetPressed(nullptr);
    SetHovered(nullptr);
}

std::vector<UiHit> EventSystem::RaycastAll(Vec2 screenPos) const {
    return UiRaycastAll(Engine::Current().ActiveScene(), screenPos);
}

bool EventSystem::IsPointerOverGameObject(Vec2 screenPos) const {
    return UiRaycastAny(Engine::Current().ActiveScene(), screenPos);
}

bool EventSystem::IsPointerOverGameObject() const {
    return IsPointerOverGameObject(lastPos);
}

// A button that is enabled but not interactable is still returned, so it takes the press instead
// of a button further up; OnPointerClick then refuses the click.
Button* EventSystem::ButtonAt(Vec2 screenPos) const {
    std::vector<UiHit> hits = RaycastAll(screenPos);
    if (hits.empty()) return nullptr;
    // The front-most graphic decides; the first enabled Button on it or above it handles the press.
    for (Transform* t = &hits.front().gameObject->transform(); t; t = t->parent())
        for (Button* b : t->gameObject().GetComponents<Button>())
            if (b->isActiveAndEnabled()) return b;
    return nullptr;
}

RecyclingScrollView* EventSystem::ScrollViewAt(Vec2 screenPos) const {
    std::vector<UiHit> hits = RaycastAll(screenPos);
    if (hits.empty()) return nullptr;
    for (Transform* t = &hits.front().gameObject->transform(); t; t = t->parent())
        if (RecyclingScrollView* v = t->gameObject().GetComponent<RecyclingScrollView>();
            v && v->isActiveAndEnabled())
            return v;
    return nullptr;
}

RecyclingScrollView* EventSystem::draggedView() const {
    return dragging ? dragCandidate.get() : nullptr;
}

void EventSystem::BeginPress(Vec2 screenPos) {
    held = true;
    dragging = false;
    pressPos = screenPos;
    dragCandidate = Ref<RecyclingScrollView>(ScrollViewAt(screenPos));
}

void EventSystem::TrackDrag(Vec2 screenPos) {
    RecyclingScrollView* view = dragCandidate.get();
    if (!view) return;
    if (!dragging) {
        const Vec2 d = screenPos - pressPos;
        // Compares squared lengths: a move of (6, 8) gives 100, which is not above 10 * 10, so it
        // can still be a tap; (6, 9) gives 117 and starts the drag.
        if (d.x * d.x + d.y * d.y <= kDragThreshold * kDragThreshold) return;
        dragging = true;
        // A drag is not a tap: the button it started on will not click.
        SetPressed(nullptr);
        // Begins at the press point, not the current one, so the Drag below covers the whole
        // movement, including the part spent reaching the threshold.
        view->BeginDrag(pressPos);
    }
    view->Drag(screenPos);
}

bool EventSystem::EndPress(Vec2 screenPos) {
    // Movement may arrive together with the release: a quick flick with no move in between still
    // counts as a drag here.
    if (held) TrackDrag(screenPos);
    const bool wasDrag = dragging;
    if (RecyclingScrollView* view = dragCandidate.get(); view && dragging) view->EndDrag(screenPos);
    dragCandidate = {};
    held = dragging = false;
    return wasDrag;
}

void EventSystem::SetPressed(Button* b) {
    if (Button* old = pressed.get(); old && old != b) old->pointer.down = false;
    pressed = Ref<Button>(b);
    if (b) b->pointer.down = true;
}

void EventSystem::SetHovered(Button* b) {
    if (Button* old = hovered.get(); old && old != b) old->pointer.inside = false;
    hovered = Ref<Button>(b);
    if (b) b->pointer.inside = true;
}

void EventSystem::ProcessPointer(bool down, bool up, Vec2 screenPos) {
    lastPos = screenPos;
    Button* under = ButtonAt(screenPos);
    SetHovered(under);
    if (down) {
        SetPressed(under);
        BeginPress(screenPos);
    } else if (held && !up) {
        TrackDrag(screenPos);
    }
    if (up) {
        // Must come before pressed is read, since a drag detected at the release clears it. The
        // copy in clicked then lets pressed be emptied before listeners run, so they see no held
        // button.
        const bool wasDrag = EndPress(screenPos);
        Ref<Button> clicked = pressed;
        SetPressed(nullptr);
        if (!wasDrag && clicked && clicked.get() == under) clicked->OnPointerClick();
    }
}

}  // namespace rb
