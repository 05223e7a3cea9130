/*
 * Creates tweens and sequences and lets callers adjust them through small handles. A creation
 * function gets a core from TweenManager, fills in the property, end values and duration, and
 * returns a handle. The handle's methods look the core up again on each call and, when there is
 * none, do nothing or return a neutral value. Settings that would upset a running tween or a
 * sequence's timing are ignored once the core has started or is nested. Setters return the handle,
 * so calls can be chained.
 */
#include "tween/Tween.h"

#include <cmath>

#include "core/Log.h"

namespace rb {

using detail::Blend;
using detail::Prop;
using detail::TweenCore;

namespace {

// Gives the manager only if it is the one the handle came from. A handle with serial 3 gets null
// once the current manager has serial 4, so its slot number is not looked up among another
// manager's tweens.
TweenManager* ManagerOf(uint32_t serial) {
    if (serial == 0) return nullptr;
    TweenManager* m = TweenManager::Find();
    return (m && m->Serial() == serial) ? m : nullptr;
}

// A Transform tween writing `prop`; `to` holds `dims` values.
// Inline into each creation function: every transform tween starts here.
[[gnu::always_inline]] inline TweenRef MakeTransformTween(Transform& t, Prop prop, Blend blend,
                                                          const double* to, int dims, float duration,
                                                          uint8_t axisMask = 0xF, bool snapping = false,
                                                          TweenCore** out = nullptr) {
    TweenCore* c = nullptr;
    TweenRef ref = TweenManager::Get().Create(false, &c);
    c->prop = prop;
    c->blend = blend;
    c->dims = static_cast<uint8_t>(dims);
    c->axisMask = axisMask;
    c->snapping = snapping;
    // Negative durations become 0. With 0.0f as the first argument, std::max also turns a NaN into
    // 0.
    c->duration = std::max(0.0f, duration);
    for (int i = 0; i < dims; ++i) c->to[i] = to[i];
    c->transform = Ref<Transform>(&t);
    // The transform's address doubles as the default target key; SetTarget can replace it without
    // changing which transform is written.
    c->target = &t;
    // Lets the caller fill in fields that only its kind of tween has, as DOPunchScale does.
    if (out) *out = c;
    return ref;
}

TweenRef Vec3Tween(Transform& t, Prop prop, Vec3 v, float duration, uint8_t axisMask = 0xF,
                   bool snapping = false) {
    double to[3] = {v.x, v.y, v.z};
    return MakeTransformTween(t, prop, Blend::Linear, to, 3, duration, axisMask, snapping);
}

TweenRef QuatTween(Transform& t, Prop prop, Quat q, float duration) {
    double to[4] = {q.x, q.y, q.z, q.w};
    return MakeTransformTween(t, prop, Blend::Slerp, to, 4, duration);
}

// Puts v on one axis. Callers pair it with a mask holding just that axis's bit (0x1 for x, 0x2 for
// y, 0x4 for z), so the other two components are only fillers.
Vec3 Axis(int axis, float v) {
    Vec3 r;
    (axis == 0 ? r.x : axis == 1 ? r.y : r.z) = v;
    return r;
}

}  // namespace

// ---- TweenRef ----

TweenRef TweenRef::SetDelay(float seconds) const {
    TweenCore* c = Core();
    if (!c) return *this;
    // Sequence items have their own start times, and a delay has no meaning after the start, so
    // both cases are refused with a warning.
    if (c->started || c->nested) {
        Log::Warning("tween", "SetDelay ignored: the tween has started or belongs to a sequence");
        return *this;
    }
    c->delay = std::max(0.0f, seconds);
    return *this;
}

TweenRef TweenRef::SetLoops(int loops, LoopType type) const {
    TweenCore* c = Core();
    if (!c) return *this;
    if (c->nested) {
        Log::Warning("tween", "SetLoops ignored: the tween belongs to a sequence");
        return *this;
    }
    // Any negative count becomes -1, which means endless; 0 becomes 1. So -5 gives -1 and 3 stays
    // 3. Unlike the delay, this can still be changed after the start.
    c->loops = loops < 0 ? -1 : std::max(1, loops);
    c->loopType = type;
    return *this;
}

TweenRef TweenRef::SetRelative(bool relative) const {
    TweenCore* c = Core();
    // Ignored without a warning once the tween has started.
    if (c && !c->started) c->relative = relative;
    return *this;
}

TweenRef TweenRef::SetUpdate(bool ignoreTimeScale) const {
    if (TweenCore* c = Core()) c->ignoreTimeScale = ignoreTimeScale;
    return *this;
}

TweenRef TweenRef::SetAmbient(bool ambient) const {
    if (TweenCore* c = Core()) c->ambient = ambient;
    return *this;
}

bool TweenRef::IsAmbient() const {
    TweenCore* c = Core();
    return c && c->ambient;
}

TweenRef TweenRef::SetSnapping(bool snapping) const {
    if (TweenCore* c = Core()) c->snapping = snapping;
    return *this;
}

TweenRef TweenRef::SetTarget(const void* key) const {
    if (TweenCore* c = Core()) c->target = key;
    return *this;
}

TweenRef TweenRef::SetTargetLinked(const void* key, std::shared_ptr<LifeToken> life) const {
    if (TweenCore* c = Core()) {
        c->target = key;
        c->link = std::move(life);
    }
    return *this;
}

// There is one action per event: a second call replaces the first action, here and in OnUpdate and
// OnComplete.
TweenRef TweenRef::OnStart(std::function<void()> action) const {
    if (TweenCore* c = Core()) c->onStart = std::move(action);
    return *this;
}

TweenRef TweenRef::OnUpdate(std::function<void()> action) const {
    if (TweenCore* c = Core()) c->onUpdate = std::move(action);
    return *this;
}

TweenRef TweenRef::OnComplete(std::function<void()> action) const {
    if (TweenCore* c = Core()) c->onComplete = std::move(action);
    return *this;
}

TweenRef TweenRef::Pause() const {
    // A nested tween has no pause of its own; pause the sequence instead.
    if (TweenCore* c = Core(); c && !c->nested) c->paused = true;
    return *this;
}

TweenRef TweenRef::Play() const {
    if (TweenCore* c = Core(); c && !c->nested) c->paused = false;
    return *this;
}

void TweenRef::Kill(bool complete) const {
    // Goes through the manager instead of Core() because KillCore is the manager's method and
    // needs the resolved core.
    TweenManager* m = ManagerOf(serial);
    if (!m) return;
    if (TweenCore* c = m->Resolve(slot, generation, serial)) m->KillCore(*c, complete);
}

// Only the pause flag counts, so a tween still waiting for its delay is reported as playing.
bool TweenRef::IsPlaying() const {
    TweenCore* c = Core();
    return c && !c->paused;
}

float TweenRef::Duration(bool includeLoops) const {
    TweenCore* c = Core();
    if (!c) return 0;
    double cycle = c->isSequence ? c->seqDuration : c->duration;
    if (!includeLoops) return static_cast<float>(cycle);
    // The delay is not included: a 2 second cycle with 3 loops gives 6, and an endless tween gives
    // infinity.
    return c->loops < 0 ? INFINITY : static_cast<float>(cycle * c->loops);
}

float TweenRef::Elapsed() const {
    TweenCore* c = Core();
    return c ? static_cast<float>(c->position) : 0.0f;
}

int TweenRef::CompletedLoops() const {
    TweenCore* c = Core();
    if (!c) return 0;
    if (c->isSequence) return c->cycle;
    // The position of a plain tween runs on across loops, so the count is derived: position 5 with
    // duration 2 gives 2. A zero duration is answered with 0 to avoid the division. Sequences keep
    // their own count.
    return c->duration > 0 ? static_cast<int>(std::floor(c->position / c->duration)) : 0;
}

// ---- Sequence ----

Sequence Sequence::AppendInterval(float seconds) const {
    TweenCore* s = Core();
    // Only the length grows, with no item added, so whatever is appended next starts later.
    if (s && !s->started) s->seqDuration += std::max(0.0f, seconds);
    return *this;
}

Sequence Sequence::PrependInterval(float seconds) const {
    TweenCore* s = Core();
    if (!s || s->started || seconds <= 0) return *this;
    // Everything already placed moves back together, the remembered last start included. With
    // items at 0 and 2 and a length of 3, an interval of 1 gives starts 1 and 3 and a length of 4.
    for (auto& it : s->items) it.at += seconds;
    s->lastStart += seconds;
    s->seqDuration += seconds;
    return *this;
}

Sequence Sequence::AppendCallback(std::function<void()> action) const {
    TweenManager* m = ManagerOf(serial);
    // Passes -1 in place of a time. InsertCallback clamps its time to 0 or more, so a negative
    // time given there cannot be mistaken for this value.
    if (TweenCore* s = Core()) m->AddCallback(*s, std::move(action), -1);
    return *this;
}

Sequence Sequence::InsertCallback(float atSeconds, std::function<void()> action) const {
    TweenManager* m = ManagerOf(serial);
    if (TweenCore* s = Core()) m->AddCallback(*s, std::move(action), std::max(0.0f, atSeconds));
    return *this;
}

// ---- DOTween ----

TweenRef detail::CreateCustom(int dims, Blend blend, Getter getter, Setter setter, const double* end,
                              float duration) {
    TweenCore* c = nullptr;
    TweenRef ref = TweenManager::Get().Create(false, &c);
    c->prop = Prop::Custom;
    c->blend = blend;
    c->dims = static_cast<uint8_t>(dims);
    c->duration = std::max(0.0f, duration);
    // The end values are copied at once, so the caller's array may be a local one, as in
    // DOCounter. It must hold at least `dims` values.
    for (int i = 0; i < dims; ++i) c->to[i] = end[i];
    c->getter = std::move(getter);
    c->setter = std::move(setter);
    return ref;
}

Sequence DOTween::Sequence() {
    // The rb:: is needed because inside this method the plain name Sequence means the method
    // itself.
    return rb::Sequence(TweenManager::Get().Create(true));
}

int DOTween::KillAll(bool complete) {
    TweenManager* m = TweenManager::Find();
    // Find can give null, and then there is nothing to kill; the queries below answer the same
    // way.
    return m ? m->KillAll(complete) : 0;
}

bool DOTween::IsTweening(const void* target) {
    TweenManager* m = TweenManager::Find();
    return m && m->IsTweening(target);
}

int DOTween::TotalPlayingTweens() {
    TweenManager* m = TweenManager::Find();
    return m ? m->ActiveCount() : 0;
}

// ---- Transform tweens ----

TweenRef DOMove(Transform& t, Vec3 to, float duration, bool snapping) {
    return Vec3Tween(t, Prop::Position, to, duration, 0x7, snapping);
}
TweenRef DOMoveX(Transform& t, float to, float duration, bool snapping) {
    return Vec3Tween(t, Prop::Position, Axis(0, to), duration, 0x1, snapping);
}
TweenRef DOMoveY(Transform& t, float to, float duration, bool snapping) {
    return Vec3Tween(t, Prop::Position, Axis(1, to), duration, 0x2, snapping);
}
TweenRef DOMoveZ(Transform& t, float to, float duration, bool snapping) {
    return Vec3Tween(t, Prop::Position, Axis(2, to), duration, 0x4, snapping);
}
TweenRef DOLocalMove(Transform& t, Vec3 to, float duration, bool snapping) {
    return Vec3Tween(t, Prop::LocalPosition, to, duration, 0x7, snapping);
}
TweenRef DOLocalMoveX(Transform& t, float to, float duration, bool snapping) {
    return Vec3Tween(t, Prop::LocalPosition, Axis(0, to), duration, 0x1, snapping);
}
TweenRef DOLocalMoveY(Transform& t, float to, float duration, bool snapping) {
    return Vec3Tween(t, Prop::LocalPosition, Axis(1, to), duration, 0x2, snapping);
}
TweenRef DOLocalMoveZ(Transform& t, float to, float duration, bool snapping) {
    return Vec3Tween(t, Prop::LocalPosition, Axis(2, to), duration, 0x4, snapping);
}
TweenRef DORotate(Transform& t, Vec3 eulerDegrees, float duration) {
    return Vec3Tween(t, Prop::Euler, eulerDegrees, duration);
}
TweenRef DOLocalRotate(Transform& t, Vec3 eulerDegrees, float duration) {
    return Vec3Tween(t, Prop::LocalEuler, eulerDegrees, duration);
}
TweenRef DORotateQuaternion(Transform& t, Quat to, float duration) {
    return QuatTween(t, Prop::Rotation, to, duration);
}
TweenRef DOLocalRotateQuaternion(Transform& t, Quat to, float duration) {
    return QuatTween(t, Prop::LocalRotation, to, duration);
}
TweenRef DOScale(Transform& t, Vec3 to, float duration) {
    return Vec3Tween(t, Prop::LocalScale, to, duration);
}
TweenRef DOScale(Transform& t, float to, float duration) {
    return Vec3Tween(t, Prop::LocalScale, {to, to, to}, duration);
}
TweenRef DOScaleX(Transform& t, float to, float duration) {
    return Vec3Tween(t, Prop::LocalScale, Axis(0, to), duration, 0x1);
}
TweenRef DOScaleY(Transform& t, float to, float duration) {
    return Vec3Tween(t, Prop::LocalScale, Axis(1, to), duration, 0x2);
}
TweenRef DOScaleZ(Transform& t, float to, float duration) {
    return Vec3Tween(t, Prop::LocalScale, Axis(2, to), duration, 0x4);
}

TweenRef DOPunchScale(Transform& t, Vec3 punch, float duration, int vibrato, float elasticity) {
    // These are the punch amounts for each axis, not a scale to end at.
    double to[3] = {punch.x, punch.y, punch.z};
    TweenCore* c = nullptr;
    TweenRef r = MakeTransformTween(t, Prop::PunchScale, Blend::Linear, to, 3, duration, 0x7, false, &c);
    // At least one vibration is kept whatever the caller passes, and elasticity is held within 0
    // to 1.
    c->vibrato = std::max(1, vibrato);
    c->elasticity = Clamp01(elasticity);
    return r;
}

TweenRef DOCounter(int from, int to, float duration, std::function<void(int)> onValue) {
    double end[1] = {static_cast<double>(to)};
    return detail::CreateCustom(
        1, Blend::Linear, [from](double* out) { out[0] = from; },
        [f = std::move(onValue)](const double* in) {
            // Rounds to the nearest integer, with halves away from zero (2.5 gives 3). Repeats are
            // not filtered, so onValue can get the same number several times in a row.
            if (f) f(static_cast<int>(std::lround(in[0])));
        },
        end, duration);
}

}  // namespace rb
