#pragma once
// Tweens: eased changes of a value over game time, written the way DOTween is used.
//
//   rb::DOMove(tf, {0, 2, 0}, 0.5f).SetEase(rb::Ease::OutBack).OnComplete([] { ... });
//   rb::Sequence s = rb::DOTween::Sequence();
//   s.Append(rb::DOScale(tf, 1.5f, 0.3f)).AppendInterval(0.1f).Append(rb::DOScale(tf, 1.0f, 0.3f));
//   s.SetLoops(-1);
//   rb::DOTween::To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 2.0f);
//   rb::DOKill(tf);                         // every tween of tf, sequences holding one included
//   co_await rb::WaitForCompletion(tween);  // inside a routine
//
// Timing. Tweens advance in the tween phase of each frame by the scaled frame delta
// (Time::deltaTime(); SetUpdate(true) for the unscaled delta), so a time scale of 0.01 makes a tween
// take 100 times as many frames. A tween's first update is in the tween phase of the frame in which
// it was created (the next frame's, when it was created outside a frame or after the tween phase)
// and advances it by 0: that update ends a zero delay, reads the start value and writes it. Start
// values are read when the delay is over, not at creation, so a DOMove created while another tween
// moves the same object starts from where the object is when the move actually begins. Tweens
// created by a callback during the tween phase have their first update later in the same phase. A
// tween of duration d reaches its end value exactly (the end value itself is written, not an
// interpolation) on the first update at which d seconds have passed since its first update, plus the
// delay; OnComplete runs right after, once.
//
// Handles. Creation functions return a TweenRef, a small copyable handle that reads empty
// (IsActive() false) once the tween is complete or killed; every call on an empty handle does nothing.
// Setters chain and return the handle. Timing setters (SetDelay, SetLoops, SetRelative) take effect
// only before the tween starts; SetEase and callbacks at any time.
//
// Targets. Transform tweens hold a Ref to their transform and stop silently (no OnComplete) once it is
// destroyed; a destroyed target is never touched. Generic tweens get the same protection from
// SetTarget(obj) when obj is an rb::Object. Kill by target matches the address given to SetTarget
// (the transform for Transform tweens): use the same object, not a base-class pointer of it.
//
// Callbacks may create, kill or complete any tween, their own included. A tween reads inactive
// inside its own OnComplete. Killing with complete = true jumps to the end value and runs OnComplete
// once (an endless tween finishes its current cycle; an endless sequence runs the rest of its current
// cycle); a sequence's remaining nested tweens and callbacks run in order first.
//
// Sequences. Append places a tween after everything already in the sequence, Join at the start of
// the last added tween, Insert at a given time; callbacks run when the sequence reaches their time.
// Nested tweens read their start values when the sequence first reaches them; each restart of a
// looping sequence rewinds its tweens to those start values (last first) and plays it again, so the
// nested tweens' own OnComplete run once per cycle. A sequence is built before its first update: a
// sequence that has started, or a tween that has started or belongs to a sequence, cannot be added.
// Endless loops inside a sequence play once. Yoyo on a sequence plays as Restart. A sequence is
// stopped silently as soon as one of its nested tweens finds its target destroyed.
//
// Rotations. DORotate and DOLocalRotate interpolate Euler angles along the shortest way from the
// current angles (each axis turns at most 180 degrees; relative rotations turn by the full amount).
// DORotateQuaternion and DOLocalRotateQuaternion interpolate spherically.
// Integers interpolate as real numbers and are rounded to the nearest whole number, halves away
// from zero. Snapping rounds every component to a whole number.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "core/Math.h"
#include "core/Object.h"
#include "core/Transform.h"
#include "routine/Routine.h"
#include "tween/Ease.h"
#include "tween/TweenManager.h"

namespace rb {

class TweenRef {
  public:
    TweenRef() = default;

    TweenRef SetEase(Ease ease) const;
    // Seconds to wait before the tween starts (once, not before every cycle).
    TweenRef SetDelay(float seconds) const;
    // Cycles to play: 1 plays once, -1 loops without end.
    TweenRef SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // The end value given is an offset from the start value (start x rotation for quaternions).
    TweenRef SetRelative(bool relative = true) const;
    // Advance on the unscaled frame delta, ignoring the time scale.
    TweenRef SetUpdate(bool ignoreTimeScale) const;
    // Round every interpolated component to a whole number.
    TweenRef SetSnapping(bool snapping = true) const;
    // Marks ambient motion (scenery that sways or drifts while nothing else happens): a frame loop
    // that rests, or a headless runner that jumps to the next event, need not wait for it.
    TweenRef SetAmbient(bool ambient = true) const;
    bool IsAmbient() const;
    // The key for DOTween::Kill / DOKill.
    TweenRef SetTarget(const void* key) const;
    // Also stops the tween silently once `obj` (an rb::Object) is destroyed.
    template <class T>
    requires(!std::is_pointer_v<T> && !std::is_base_of_v<TweenRef, T>) TweenRef SetTarget(const T& obj)
    const {
        if constexpr (std::is_base_of_v<Object, T>) {
            return SetTargetLinked(static_cast<const void*>(&obj), obj.Life());
        } else {
            return SetTarget(static_cast<const void*>(&obj));
        }
    }
    TweenRef OnStart(std::function<void()> action) const;
    TweenRef OnUpdate(std::function<void()> action) const;
    TweenRef OnComplete(std::function<void()> action) const;
    TweenRef Pause() const;
    TweenRef Play() const;

    void Kill(bool complete = false) const;
    bool IsActive() const { return Core() != nullptr; }
    explicit operator bool() const { return IsActive(); }
    bool IsPlaying() const;
    // Delay excluded; with includeLoops every cycle counts. 0 for an empty handle.
    float Duration(bool includeLoops = true) const;
    // Time played after the delay (every cycle included).
    float Elapsed() const;
    int CompletedLoops() const;
    // For `co_await tween.WaitForCompletion()` in a routine: resumes in the routine phase of the
    // first frame after the tween completed or was killed.
    auto WaitForCompletion() const;

    bool operator==(const TweenRef& o) const = default;

  protected:
    friend class TweenManager;
    friend class Sequence;
    TweenRef(uint32_t slot_, uint32_t generation_, uint32_t serial_)
        : slot(slot_), generation(generation_), serial(serial_) {}
    detail::TweenCore* Core() const;
    TweenRef SetTargetLinked(const void* key, std::shared_ptr<LifeToken> life) const;

    uint32_t slot = 0;
    uint32_t generation = 0;
    uint32_t serial = 0;  // the manager that made it; 0 = empty
};

// Inline: every setter of a handle resolves it first.
inline detail::TweenCore* TweenRef::Core() const {
    if (serial == 0) return nullptr;
    TweenManager* m = TweenManager::Find();
    return m ? m->Resolve(slot, generation, serial) : nullptr;
}

inline TweenRef TweenRef::SetEase(Ease ease) const {
    if (detail::TweenCore* c = Core()) c->ease = ease;
    return *this;
}

inline TweenRef TweenManager::Create(bool isSequence, detail::TweenCore** core) {
    uint32_t index;
    if (!freeList.empty()) {
        index = freeList.back();
        freeList.pop_back();
    } else {
        index = NewSlot();
    }
    detail::TweenCore& t = *slots[index];
    t.slot = index;
    t.inUse = true;
    t.alive = true;
    t.isSequence = isSequence;
    roots.push_back(index);
    if (core) *core = &t;
    return TweenRef(index, t.generation, serial);
}

// A timeline of tweens, intervals and callbacks that plays as one tween. The chainable setters of
// TweenRef work on it too (they return a TweenRef; the Sequence handle stays valid).
class Sequence : public TweenRef {
  public:
    Sequence() = default;
    explicit Sequence(TweenRef r) : TweenRef(r) {}

    Sequence Append(TweenRef tween) const;
    Sequence Join(TweenRef tween) const;
    Sequence Insert(float atSeconds, TweenRef tween) const;
    Sequence AppendInterval(float seconds) const;
    // Shifts everything added so far later by `seconds`.
    Sequence PrependInterval(float seconds) const;
    Sequence AppendCallback(std::function<void()> action) const;
    Sequence InsertCallback(float atSeconds, std::function<void()> action) const;

    Sequence SetLoops(int loops, LoopType type = LoopType::Restart) const {
        TweenRef::SetLoops(loops, type);
        return *this;
    }
    Sequence OnComplete(std::function<void()> action) const {
        TweenRef::OnComplete(std::move(action));
        return *this;
    }
    Sequence Play() const {
        TweenRef::Play();
        return *this;
    }
};

// Inline: a sequence is built one call at a time.
inline Sequence Sequence::Append(TweenRef tween) const {
    TweenManager* m = TweenManager::Find();
    if (detail::TweenCore* s = m ? m->Resolve(slot, generation, serial) : nullptr)
        m->AddToSequence(*s, tween, -1, false);
    return *this;
}

inline Sequence Sequence::Join(TweenRef tween) const {
    TweenManager* m = TweenManager::Find();
    if (detail::TweenCore* s = m ? m->Resolve(slot, generation, serial) : nullptr)
        m->AddToSequence(*s, tween, 0, true);
    return *this;
}

inline Sequence Sequence::Insert(float atSeconds, TweenRef tween) const {
    TweenManager* m = TweenManager::Find();
    if (detail::TweenCore* s = m ? m->Resolve(slot, generation, serial) : nullptr)
        m->AddToSequence(*s, tween, std::max(0.0f, atSeconds), false);
    return *this;
}

namespace detail {

template <class T>
struct ValueTraits;
template <>
struct ValueTraits<float> {
    static constexpr int kDims = 1;
    static constexpr Blend kBlend = Blend::Linear;
    static void Store(float v, double* o) { o[0] = v; }
    static float Load(const double* i) { return static_cast<float>(i[0]); }
};
template <>
struct ValueTraits<int> {
    static constexpr int kDims = 1;
    static constexpr Blend kBlend = Blend::Linear;
    static void Store(int v, double* o) { o[0] = v; }
    static int Load(const double* i) { return static_cast<int>(std::lround(i[0])); }
};
template <>
struct ValueTraits<Vec2> {
    static constexpr int kDims = 2;
    static constexpr Blend kBlend = Blend::Linear;
    static void Store(Vec2 v, double* o) { o[0] = v.x, o[1] = v.y; }
    static Vec2 Load(const double* i) { return {static_cast<float>(i[0]), static_cast<float>(i[1])}; }
};
template <>
struct ValueTraits<Vec3> {
    static constexpr int kDims = 3;
    static constexpr Blend kBlend = Blend::Linear;
    static void Store(Vec3 v, double* o) { o[0] = v.x, o[1] = v.y, o[2] = v.z; }
    static Vec3 Load(const double* i) {
        return {static_cast<float>(i[0]), static_cast<float>(i[1]), static_cast<float>(i[2])};
    }
};
template <>
struct ValueTraits<Color> {
    static constexpr int kDims = 4;
    static constexpr Blend kBlend = Blend::Linear;
    static void Store(Color v, double* o) { o[0] = v.r, o[1] = v.g, o[2] = v.b, o[3] = v.a; }
    static Color Load(const double* i) {
        return {static_cast<float>(i[0]), static_cast<float>(i[1]), static_cast<float>(i[2]),
                static_cast<float>(i[3])};
    }
};
template <>
struct ValueTraits<Quat> {
    static constexpr int kDims = 4;
    static constexpr Blend kBlend = Blend::Slerp;
    static void Store(Quat v, double* o) { o[0] = v.x, o[1] = v.y, o[2] = v.z, o[3] = v.w; }
    static Quat Load(const double* i) {
        return {static_cast<float>(i[0]), static_cast<float>(i[1]), static_cast<float>(i[2]),
                static_cast<float>(i[3])};
    }
};

TweenRef CreateCustom(int dims, Blend blend, Getter getter, Setter setter, const double* end, float duration);

}  // namespace detail

// The package's global operations, named as in DOTween.
struct DOTween {
    // A tween of any value through a getter and a setter. The type of endValue picks the value type:
    // float, int, Vec2, Vec3, Color or Quat (spherical).
    template <class T>
    static TweenRef To(std::type_identity_t<std::function<T()>> getter,
                       std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration) {
        using Tr = detail::ValueTraits<T>;
        double end[4] = {};
        Tr::Store(endValue, end);
        return detail::CreateCustom(
            Tr::kDims, Tr::kBlend, [g = std::move(getter)](double* out) { Tr::Store(g(), out); },
            [s = std::move(setter)](const double* in) { s(Tr::Load(in)); }, end, duration);
    }
    static rb::Sequence Sequence();
    // Every tween with this target (see TweenManager::Kill). Returns how many were killed.
    static int Kill(const void* target, bool complete = false) {
        TweenManager* m = TweenManager::Find();
        return m ? m->Kill(target, complete) : 0;
    }
    static int KillAll(bool complete = false);
    static bool IsTweening(const void* target);
    static int TotalPlayingTweens();
};

// Transform tweens. Moves, rotations and scales read their start value when they start.
TweenRef DOMove(Transform& t, Vec3 to, float duration, bool snapping = false);
TweenRef DOMoveX(Transform& t, float to, float duration, bool snapping = false);
TweenRef DOMoveY(Transform& t, float to, float duration, bool snapping = false);
TweenRef DOMoveZ(Transform& t, float to, float duration, bool snapping = false);
TweenRef DOLocalMove(Transform& t, Vec3 to, float duration, bool snapping = false);
TweenRef DOLocalMoveX(Transform& t, float to, float duration, bool snapping = false);
TweenRef DOLocalMoveY(Transform& t, float to, float duration, bool snapping = false);
TweenRef DOLocalMoveZ(Transform& t, float to, float duration, bool snapping = false);
TweenRef DORotate(Transform& t, Vec3 eulerDegrees, float duration);
TweenRef DOLocalRotate(Transform& t, Vec3 eulerDegrees, float duration);
TweenRef DORotateQuaternion(Transform& t, Quat to, float duration);
TweenRef DOLocalRotateQuaternion(Transform& t, Quat to, float duration);
// Local scale.
TweenRef DOScale(Transform& t, Vec3 to, float duration);
TweenRef DOScale(Transform& t, float to, float duration);
TweenRef DOScaleX(Transform& t, float to, float duration);
TweenRef DOScaleY(Transform& t, float to, float duration);
TweenRef DOScaleZ(Transform& t, float to, float duration);
// Swings the local scale out by `punch` and back, `vibrato` times, settling on the start scale.
// elasticity 0..1: how far each swing back passes the start (0 never, 1 as far as forwards).
TweenRef DOPunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10, float elasticity = 1);

// An integer counted from `from` to `to`; `onValue` gets the running value on every update.
TweenRef DOCounter(int from, int to, float duration, std::function<void(int)> onValue);

// Kills every tween of `target` (DOTween's target.DOKill()). Returns how many were killed.
template <class T>
requires(!std::is_pointer_v<T> && !std::is_base_of_v<TweenRef, T>) int DOKill(const T& target,
                                                                              bool complete = false) {
    return DOTween::Kill(static_cast<const void*>(&target), complete);
}

// Resumes a routine in the routine phase of the first frame after `tween` completed or was killed.
inline auto WaitForCompletion(TweenRef tween) {
    return WaitUntil([tween] { return !tween.IsActive(); });
}
inline auto TweenRef::WaitForCompletion() const {
    return rb::WaitForCompletion(*this);
}

}  // namespace rb
