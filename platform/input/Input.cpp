/*
 * Turns raw input events into one steady state per frame and answers reads from it. The
 * InputEvents functions check events and queue them in the running engine's InputSystem. Its
 * OnInput clears the flags of the last frame, applies in order the events that still fit, keeps
 * the others queued and publishes the touch list. The reads of Input look at that same system, so
 * a pushed event shows only after the next OnInput. InputInjector enters through the same
 * InputEvents functions, so its events resolve by the same rules.
 */
#include <algorithm>
#include <string>

#include "core/Log.h"
#include "input/Input.h"
#include "input/InputEvents.h"
#include "input/InputSystem.h"

namespace rb {
namespace {
constexpr const char* kLog = "input";

// The first read of an engine makes its input system; kept out of line so that the reads after it
// (several a frame from the game's touch handling) are a short lookup.
[[gnu::noinline]] InputSystem* MakeSystem(Engine& e) {
    return &e.GetSystem<InputSystem>();
}

// Reads give an empty state when no engine runs (tools, static initialisation).
InputSystem* System() {
    Engine* e = Engine::CurrentOrNull();
    if (!e) return nullptr;
    if (InputSystem* s = e->FindSystem<InputSystem>()) return s;
    return MakeSystem(*e);
}

void Push(const InputSystem::Event& ev) {
    if (InputSystem* s = System())
        s->Push(ev);
    else
        Log::Warning(kLog, "input event dropped: no engine is running");
}
}  // namespace

const char* TouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    // Reached only by a value outside the enum.
    return "?";
}

// ---------------------------------------------------------------------------------------------
// Queue

void InputSystem::Push(const Event& e) {
    // Events that OnInput held back for a later frame count towards the limit too.
    if (queue.size() >= kMaxQueued) {
        if (!warnedFull) Log::Warning(kLog, "input queue full: events dropped until frames catch up");
        warnedFull = true;
        return;
    }
    // An accepted event re-arms the warning, so each spell of a full queue logs once.
    warnedFull = false;
    queue.push_back(e);
}

void InputEvents::PushPointer(PointerKind kind, float x, float y, int button) {
    // ApplyMouse indexes its arrays with the button unchecked, so the range must be enforced here.
    // Moves need a known button as well, although it has no effect on them.
    if (button < 0 || button >= InputSystem::kMouseButtons) {
        Log::Warning(kLog, "mouse button " + std::to_string(button) + " ignored (0 to 2 are known)");
        return;
    }
    Push({InputSystem::Source::Mouse, static_cast<int>(kind), button, {x, y}});
}

void InputEvents::PushTouch(TouchPhase phase, float x, float y, int touchId) {
    // Must not reach ApplyTouch, which takes whatever is neither Began nor Moved for a release and
    // would lift the finger.
    if (phase == TouchPhase::Stationary) return;
    Push({InputSystem::Source::Touch, static_cast<int>(phase), touchId, {x, y}});
}

void InputEvents::PushKey(KeyCode key, bool down) {
    // ApplyKey uses the code as an array index. The cast to size_t makes a negative code huge, so
    // one comparison covers both ends.
    if (static_cast<size_t>(key) >= static_cast<size_t>(KeyCode::Count)) return;
    Push({InputSystem::Source::Key, down ? 1 : 0, static_cast<int>(key), {}});
}

size_t InputEvents::Pending() {
    InputSystem* s = System();
    return s ? s->Pending() : 0;
}

// ---------------------------------------------------------------------------------------------
// Frame resolution

void InputSystem::BeginFrame() {
    // Fingers that ended last frame are gone now.
    fingers.erase(std::remove_if(fingers.begin(), fingers.end(), [](const Finger& f) { return !f.held; }),
                  fingers.end());
    // Held fingers start the frame from their last position, so the published delta covers this
    // frame's movement only.
    for (auto& f : fingers) {
        f.prevPos = f.pos;
        f.shown = Shown::Nothing;
    }
    // Only the one-frame flags are cleared; held stays as it is until a release is applied.
    mouse.down.fill(false);
    mouse.up.fill(false);
    mouse.changed.fill(false);
    mouse.shown = Shown::Nothing;
    for (auto& k : keys) k.down = k.up = k.changed = false;
}

void InputSystem::OnInput() {
    // Most frames have no input: with nothing queued and nothing left from the last frame, the
    // flags are clear, no finger is down and no touch is published already.
    if (queue.empty() && !stateToClear) return;
    // Applied events set one-frame flags, which the next frame has to clear even if its own queue
    // is empty.
    stateToClear = !queue.empty();
    BeginFrame();
    // Events that cannot be applied this frame block the later events of the same pointer or key,
    // so that each keeps its order.
    struct Channel {
        Source source;
        int id;
        bool operator==(const Channel&) const = default;
    };
    std::vector<Channel> blocked;
    std::vector<Event> kept;
    for (const Event& e : queue) {
        // All mouse buttons and moves share one channel, so a waiting event of one button also
        // holds back later moves and other buttons. Touches and keys wait per id.
        Channel ch{e.source, e.source == Source::Mouse ? 0 : e.id};
        // Apply returns false for an event that must wait. With Began and Ended of touch 7 queued
        // together, Began is applied, Ended is refused because the finger already shows Began, and
        // channel 7 is blocked. The next frame applies Ended.
        if (std::find(blocked.begin(), blocked.end(), ch) == blocked.end() && Apply(e)) continue;
        if (std::find(blocked.begin(), blocked.end(), ch) == blocked.end()) blocked.push_back(ch);
        kept.push_back(e);
    }
    queue = std::move(kept);
    // Without this a resting finger would report its old Began or Moved again.
    for (auto& f : fingers)
        if (f.held && f.shown == Shown::Nothing) f.phase = TouchPhase::Stationary;
    Publish();
    // A held finger must turn Stationary and an ended one must leave the list in the next frame,
    // even when no event arrives.
    if (!fingers.empty()) stateToClear = true;
}

// True means the event is used up, which includes ignored ones; false keeps it queued for a later
// frame.
bool InputSystem::Apply(const Event& e) {
    switch (e.source) {
        case Source::Mouse:
            return ApplyMouse(e);
        case Source::Touch:
            return ApplyTouch(e);
        case Source::Key:
            return ApplyKey(e);
    }
    return true;
}

// Skips the mouse finger, whose touchId of 0 may equal that of a real touch. A finger that ended
// this frame is still found, with held false, until the next BeginFrame.
InputSystem::Finger* InputSystem::FindTouchFinger(int touchId) {
    for (auto& f : fingers)
        if (!f.fromMouse && f.touchId == touchId) return &f;
    return nullptr;
}

InputSystem::Finger* InputSystem::MouseFinger() {
    for (auto& f : fingers)
        if (f.fromMouse) return &f;
    return nullptr;
}

// Takes the lowest free fingerId: with 0 and 2 in use the new finger gets 1. A finger that ended
// this frame still occupies its id. The returned reference holds only until fingers changes again.
InputSystem::Finger& InputSystem::AddFinger(bool fromMouse, int touchId, Vec2 pos) {
    int id = 0;
    while (std::any_of(fingers.begin(), fingers.end(), [id](const Finger& f) { return f.fingerId == id; }))
        ++id;
    Finger f;
    f.fromMouse = fromMouse;
    f.touchId = touchId;
    f.fingerId = id;
    f.downOrder = nextDownOrder++;
    f.pos = f.prevPos = pos;
    f.phase = TouchPhase::Began;
    f.shown = Shown::Began;
    fingers.push_back(f);
    return fingers.back();
}

bool InputSystem::ApplyMouse(const Event& e) {
    const auto kind = static_cast<PointerKind>(e.kind);
    const int b = e.id;
    Finger* finger = MouseFinger();
    // The other buttons only change their own flags: they neither move the pointer nor make a
    // finger, and the position of the event is unused.
    if (b != 0 && kind != PointerKind::Move) {
        if (mouse.changed[b]) return false;
        const bool press = kind == PointerKind::Down;
        if (mouse.held[b] == press) return true;  // no change
        mouse.held[b] = press;
        (press ? mouse.down : mouse.up)[b] = true;
        mouse.changed[b] = true;
        return true;
    }
    const bool held = mouse.held[0];
    // A second press while the button is held is handled as a move.
    if (kind == PointerKind::Move || (kind == PointerKind::Down && held)) {
        if (held) {
            // Moves merge with each other, but not into the frame that shows the press.
            if (mouse.shown != Shown::Nothing && mouse.shown != Shown::Moved) return false;
            mouse.shown = Shown::Moved;
            // There is no finger if simulation was off at the time of the press.
            if (finger && finger->held) {
                finger->pos = e.pos;
                finger->phase = TouchPhase::Moved;
                finger->shown = Shown::Moved;
            }
        } else if (mouse.shown != Shown::Nothing) {
            return false;  // the pointer already changed this frame
        }
        // A move without a held button leaves shown at Nothing, so a press behind it still fits in
        // this frame.
        mouse.pos = e.pos;
        return true;
    }
    if (kind == PointerKind::Down) {
        // A press right after a release waits here, which gives BeginFrame the chance to remove
        // the old finger first.
        if (mouse.shown != Shown::Nothing) return false;
        mouse.held[0] = mouse.down[0] = true;
        mouse.shown = Shown::Began;
        mouse.pos = e.pos;
        // The finger of a previous press has always left by now: its release had a frame of its own.
        if (simulateTouchWithMouse && !finger) AddFinger(true, 0, e.pos);
        return true;
    }
    // Up
    if (!held) return true;
    // A press or move already shown this frame keeps the release for the next one.
    if (mouse.shown != Shown::Nothing) return false;
    mouse.held[0] = false;
    mouse.up[0] = true;
    mouse.shown = Shown::Ended;
    mouse.pos = e.pos;
    // The finger stays in the list with held false so that Publish can report Ended; the next
    // BeginFrame removes it.
    if (finger && finger->held) {
        finger->held = false;
        finger->pos = e.pos;
        finger->phase = TouchPhase::Ended;
        finger->shown = Shown::Ended;
    }
    return true;
}

bool InputSystem::ApplyTouch(const Event& e) {
    auto phase = static_cast<TouchPhase>(e.kind);
    Finger* f = FindTouchFinger(e.id);
    if (phase == TouchPhase::Began) {
        if (!f) {
            AddFinger(false, e.id, e.pos);
            return true;
        }
        if (!f->held) return false;  // the same id ended this frame: begin again next frame
        phase = TouchPhase::Moved;   // a second press of a held finger
    }
    if (!f) return true;  // a move or release of a finger that is not down
    if (phase == TouchPhase::Moved) {
        // A move behind this frame's release waits too; by the next frame the finger is gone and
        // the move is ignored.
        if (!f->held) return false;
        // Two moves to x = 10 and x = 20 both pass: pos ends at 20 while prevPos stays, so the
        // delta spans both.
        if (f->shown != Shown::Nothing && f->shown != Shown::Moved) return false;
        f->pos = e.pos;
        f->phase = TouchPhase::Moved;
        f->shown = Shown::Moved;
        return true;
    }
    // Ended or Canceled
    if (!f->held) return true;  // a repeated release
    if (f->shown != Shown::Nothing) return false;
    f->held = false;
    f->pos = e.pos;
    // Keeps Ended and Canceled apart for readers; shown treats both as Ended.
    f->phase = phase;
    f->shown = Shown::Ended;
    return true;
}

// One change per frame: down, up, down queued together take three frames. A repeat that changes
// nothing is used up at once and never blocks the key.
bool InputSystem::ApplyKey(const Event& e) {
    KeyState& k = keys[static_cast<size_t>(e.id)];
    const bool press = e.kind != 0;
    if (k.held == press) return true;  // key repeat, or a release of a key that is not down
    if (k.changed) return false;
    k.held = press;
    (press ? k.down : k.up) = true;
    k.changed = true;
    return true;
}

// Sorts by downOrder because ids are reused: if fingers 0 and 1 are down, 0 leaves and a new one
// takes id 0, the list reads 1, 0. The pointers hold only while fingers is unchanged.
void InputSystem::Publish() {
    std::vector<const Finger*> order;
    for (const auto& f : fingers) order.push_back(&f);
    std::sort(order.begin(), order.end(),
              [](const Finger* a, const Finger* b) { return a->downOrder < b->downOrder; });
    touches.clear();
    for (const Finger* f : order)
        touches.push_back(Touch{f->fingerId, f->pos, f->pos - f->prevPos, f->phase});
}

// ---------------------------------------------------------------------------------------------
// Reads

int Input::touchCount() {
    InputSystem* s = System();
    return s ? static_cast<int>(s->Touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    InputSystem* s = System();
    if (!s || index < 0 || index >= static_cast<int>(s->Touches().size())) {
        Log::Error(kLog, "GetTouch(" + std::to_string(index) + "): there are " +
                             std::to_string(touchCount()) + " touches this frame");
        return Touch{};
    }
    return s->Touches()[static_cast<size_t>(index)];
}

// An unknown button reads as false, since InputSystem checks the range; the other button and key
// reads work alike.
bool Input::GetMouseButtonDown(int button) {
    InputSystem* s = System();
    return s && s->MouseDown(button);
}
bool Input::GetMouseButton(int button) {
    InputSystem* s = System();
    return s && s->MouseHeld(button);
}
bool Input::GetMouseButtonUp(int button) {
    InputSystem* s = System();
    return s && s->MouseUp(button);
}
Vec3 Input::mousePosition() {
    InputSystem* s = System();
    Vec2 p = s ? s->MousePosition() : Vec2{};
    return {p.x, p.y, 0};
}

bool Input::GetKeyDown(KeyCode key) {
    InputSystem* s = System();
    return s && s->KeyDown(key);
}
bool Input::GetKey(KeyCode key) {
    InputSystem* s = System();
    return s && s->KeyHeld(key);
}
bool Input::GetKeyUp(KeyCode key) {
    InputSystem* s = System();
    return s && s->KeyUp(key);
}

bool Input::simulateTouchWithMouse() {
    InputSystem* s = System();
    // Without an engine this reports the default, true.
    return !s || s->simulateTouchWithMouse;
}
// The setting belongs to the current engine; with none running the call has no effect.
void Input::SetSimulateTouchWithMouse(bool value) {
    if (InputSystem* s = System()) s->simulateTouchWithMouse = value;
}

// ---------------------------------------------------------------------------------------------
// Injector

void InputInjector::Down(float x, float y, int finger) {
    if (src == Source::Mouse)
        InputEvents::PushPointer(PointerKind::Down, x, y, finger);
    else
        InputEvents::PushTouch(TouchPhase::Began, x, y, finger);
}

// In mouse mode finger must still be a known button, or PushPointer drops the move.
void InputInjector::Move(float x, float y, int finger) {
    if (src == Source::Mouse)
        InputEvents::PushPointer(PointerKind::Move, x, y, finger);
    else
        InputEvents::PushTouch(TouchPhase::Moved, x, y, finger);
}

void InputInjector::Up(float x, float y, int finger) {
    if (src == Source::Mouse)
        InputEvents::PushPointer(PointerKind::Up, x, y, finger);
    else
        InputEvents::PushTouch(TouchPhase::Ended, x, y, finger);
}

void InputInjector::Cancel(float x, float y, int finger) {
    if (src == Source::Mouse)
        InputEvents::PushPointer(PointerKind::Up, x, y, finger);
    else
        InputEvents::PushTouch(TouchPhase::Canceled, x, y, finger);
}

}  // namespace rb
