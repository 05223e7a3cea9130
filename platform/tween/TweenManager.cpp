#include "tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Log.h"
#include "core/Time.h"
#include "tween/EaseCurve.h"
#include "tween/Tween.h"

namespace rb {

using detail::Blend;
using detail::Prop;
using detail::SeqItem;
using detail::TweenCore;
using detail::TweenState;

namespace {

// Frame deltas are floats summed in doubles: a tween counts as done this close to its end, so that
// sixty steps of 1/60 s finish a one-second tween on the sixtieth step.
constexpr double kTimeEpsilon = 1e-6;
// A looping sequence far shorter than a frame replays at most this many cycles in one update.
constexpr int kMaxCyclesPerUpdate = 64;

uint32_t gNextSerial = 1;

double WrapDegrees(double d) {
    d = std::fmod(d, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

Vec3 ToVec3(const double* v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}
Quat ToQuat(const double* v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
            static_cast<float>(v[3])};
}
void Store(Vec3 v, double* o) {
    o[0] = v.x, o[1] = v.y, o[2] = v.z;
}
void Store(Quat q, double* o) {
    o[0] = q.x, o[1] = q.y, o[2] = q.z, o[3] = q.w;
}

bool IsEuler(Prop p) {
    return p == Prop::Euler || p == Prop::LocalEuler;
}

// The punch offset at normalised time t: `vibrato` half swings that shrink to nothing at t = 1, the
// swings back scaled by the elasticity.
double PunchCurve(double t, int vibrato, double elasticity) {
    if (t <= 0 || t >= 1) return 0;
    double s = std::sin(t * kPi * std::max(1, vibrato));
    if (s < 0) s *= elasticity;
    return s * (1 - t);
}

int EffectiveLoops(const TweenCore& t) {
    if (t.loops < 0) return t.nested ? 1 : -1;
    return std::max(1, t.loops);
}

// TweenManager::NextEventAfter for a tween that is not a sequence: only its start and its
// completion call back (updates just move the value). Inline: it is asked for every running tween.
inline double PlainNextEventAfter(const TweenCore& t, double local) {
    const double delay = t.delay;
    if (local < delay) return delay;
    const double pos = local - delay;
    const int loops = EffectiveLoops(t);
    if (loops < 0) return HUGE_VAL;
    const double end = t.duration * loops;
    return pos + kTimeEpsilon >= end ? HUGE_VAL : delay + end;
}

}  // namespace

TweenManager::TweenManager() : serial(gNextSerial++) {}
TweenManager::~TweenManager() = default;

TweenManager& TweenManager::Make(Engine& e) {
    return e.GetSystem<TweenManager>();
}

uint32_t TweenManager::NewSlot() {
    const uint32_t index = static_cast<uint32_t>(slots.size());
    slots.push_back(std::make_unique<TweenCore>());
    // Recycling and re-listing never allocate later.
    freeList.reserve(slots.size());
    roots.reserve(slots.size());
    ended.reserve(slots.size());
    recycling.reserve(slots.size());
    return index;
}

double TweenManager::FullDuration(const TweenCore& t) {
    double cycle = t.isSequence ? t.seqDuration : t.duration;
    int loops = EffectiveLoops(t);
    if (loops < 0) return HUGE_VAL;
    return t.delay + cycle * loops;
}

bool TweenManager::TargetAlive(const TweenCore& t) const {
    if (t.link && !t.link->alive) return false;
    if (!t.isSequence && t.prop != Prop::Custom && !t.transform) return false;
    return true;
}

void TweenManager::Read(TweenCore& t, double* out) {
    Transform* tf = t.transform.get();
    switch (t.prop) {
        case Prop::Custom:
            t.getter(out);
            break;
        case Prop::Position:
            Store(tf->position(), out);
            break;
        case Prop::LocalPosition:
            Store(tf->localPosition(), out);
            break;
        case Prop::LocalScale:
        case Prop::PunchScale:
            Store(tf->localScale(), out);
            break;
        case Prop::Euler:
            Store(tf->eulerAngles(), out);
            break;
        case Prop::LocalEuler:
            Store(tf->localEulerAngles(), out);
            break;
        case Prop::Rotation:
            Store(tf->rotation(), out);
            break;
        case Prop::LocalRotation:
            Store(tf->localRotation(), out);
            break;
    }
}

[[gnu::always_inline]] inline void TweenManager::Startup(TweenCore& t) {
    const uint8_t all = static_cast<uint8_t>((1u << t.dims) - 1);
    t.partialAxes = (t.axisMask & all) != all;
    Read(t, t.from);
    if (t.prop == Prop::PunchScale) {
        for (int i = 0; i < t.dims; ++i) t.end[i] = t.from[i], t.change[i] = t.to[i];
        return;
    }
    if (t.blend == Blend::Slerp) {
        Quat to = ToQuat(t.to);
        Store(t.relative ? ToQuat(t.from) * to : to, t.end);
        return;
    }
    const bool relative = t.relative;
    const bool wrap = IsEuler(t.prop) && !relative;
    for (int i = 0; i < t.dims; ++i) {
        bool moves = (t.axisMask >> i) & 1;
        t.end[i] = !moves ? t.from[i] : (relative ? t.from[i] + t.to[i] : t.to[i]);
        double d = t.end[i] - t.from[i];
        t.change[i] = wrap ? WrapDegrees(d) : d;
    }
}

// Inline: every step of a tween ends here.
[[gnu::always_inline]] inline bool TweenManager::ApplyAt(TweenCore& t, double normalizedTime,
                                                         bool targetChecked) {
    if (!targetChecked && !TargetAlive(t)) return false;
    double e = detail::EaseCurve(t.ease, normalizedTime);
    // Every step works on all four components (the arrays are four long, and the ones past `dims`
    // are never read): a fixed count, without a loop over `dims`.
    double v[4];
    if (t.prop == Prop::PunchScale) {
        double c = PunchCurve(e, t.vibrato, t.elasticity);
        for (int i = 0; i < t.dims; ++i) v[i] = t.from[i] + t.change[i] * c;
    } else if (e == 1) {
        // The end value itself, so that a finished tween lands exactly on it.
        for (int i = 0; i < 4; ++i) v[i] = t.end[i];
    } else if (e == 0) {
        for (int i = 0; i < 4; ++i) v[i] = t.from[i];
    } else if (t.blend == Blend::Slerp) {
        Store(Quat::Slerp(ToQuat(t.from), ToQuat(t.end), static_cast<float>(e)).Normalized(), v);
    } else {
        for (int i = 0; i < 4; ++i) v[i] = t.from[i] + t.change[i] * e;
    }
    double written[4];
    // Single-axis tweens leave the other axes to whatever else moves them.
    if (t.partialAxes) {
        for (int i = 0; i < t.dims; ++i) written[i] = v[i];
        Read(t, v);
        for (int i = 0; i < t.dims; ++i)
            if ((t.axisMask >> i) & 1) v[i] = written[i];
    }
    if (t.snapping)
        for (int i = 0; i < t.dims; ++i)
            if ((t.axisMask >> i) & 1) v[i] = std::round(v[i]);
    // Alive: checked above or by the caller, and nothing ran since.
    Transform* tf = t.transform.RawUnchecked();
    switch (t.prop) {
        case Prop::Custom:
            t.setter(v);
            break;
        case Prop::Position:
            tf->SetPosition(ToVec3(v));
            break;
        case Prop::LocalPosition:
            tf->SetLocalPosition(ToVec3(v));
            break;
        case Prop::LocalScale:
        case Prop::PunchScale:
            tf->SetLocalScale(ToVec3(v));
            break;
        case Prop::Euler:
            tf->SetRotation(Quat::Euler(ToVec3(v)));
            break;
        case Prop::LocalEuler:
            tf->SetLocalRotation(Quat::Euler(ToVec3(v)));
            break;
        case Prop::Rotation:
            tf->SetRotation(ToQuat(v));
            break;
        case Prop::LocalRotation:
            tf->SetLocalRotation(ToQuat(v));
            break;
    }
    return true;
}

[[gnu::always_inline]] inline void TweenManager::MarkDead(TweenCore& t) {
    if (!t.alive) return;
    t.alive = false;
    needsCompact = true;
    ended.push_back(t.slot);
    if (!t.items.empty()) MarkItemsDead(t);
}

void TweenManager::MarkItemsDead(TweenCore& t) {
    for (SeqItem& it : t.items)
        if (!it.isCallback) MarkDead(*slots[it.slot]);
}

// The step of a tween that is not a sequence. Inline: roots and the tweens of sequences step here
// without a call.
[[gnu::always_inline]] inline bool TweenManager::GotoValue(TweenCore& t, double elapsed, TweenCore& root,
                                                           bool targetChecked) {
    if (t.finished || elapsed < t.delay) return root.alive;
    if (!t.started) {
        if (!targetChecked && !TargetAlive(t)) {
            MarkDead(root);
            return false;
        }
        Startup(t);
        t.started = true;
        // A getter or OnStart is game code, which may destroy the target.
        if (t.prop == Prop::Custom) targetChecked = false;
        if (t.onStart) {
            targetChecked = false;
            t.onStart();
            if (!root.alive) return false;
        }
    }
    const double pos = elapsed - t.delay;
    t.position = pos;
    bool complete = false;
    const int loops = EffectiveLoops(t);
    const double d = t.duration;
    double nt;
    if (loops > 0 && (d <= 0 || pos + kTimeEpsilon >= d * loops)) {
        complete = true;
        nt = (t.loopType == LoopType::Yoyo && (loops - 1) % 2 == 1) ? 0 : 1;
    } else if (d <= 0) {
        nt = 1;
    } else if (loops == 1) {
        // Inside its only cycle: 0 <= pos < d.
        nt = pos / d;
    } else {
        double c = std::floor(pos / d);
        nt = (pos - c * d) / d;
        if (t.loopType == LoopType::Yoyo && (static_cast<int64_t>(c) & 1)) nt = 1 - nt;
    }
    if (!ApplyAt(t, nt, targetChecked)) {
        MarkDead(root);
        return false;
    }
    return Finish(t, root, complete);
}

// After a step: completion and the update and completion callbacks.
[[gnu::always_inline]] inline bool TweenManager::Finish(TweenCore& t, TweenCore& root, bool complete) {
    if (complete) {
        t.finished = true;
        // A finished top-level tween reads inactive from here on, inside its own callbacks too.
        if (&t == &root) MarkDead(t);
    }
    if (t.onUpdate) {
        t.onUpdate();
        if (!complete && !root.alive) return false;
    }
    if (complete && t.onComplete) t.onComplete();
    return root.alive;
}

bool TweenManager::Goto(TweenCore& t, double elapsed, TweenCore& root, bool targetChecked) {
    return t.isSequence ? GotoSequence(t, elapsed, root, targetChecked)
                        : GotoValue(t, elapsed, root, targetChecked);
}

// The step of a sequence. Inline: top-level sequences step here without a call.
[[gnu::always_inline]] inline bool TweenManager::GotoSequence(TweenCore& t, double elapsed, TweenCore& root,
                                                              bool targetChecked) {
    if (t.finished || elapsed < t.delay) return root.alive;
    if (!t.started) {
        if (!targetChecked && !TargetAlive(t)) {
            MarkDead(root);
            return false;
        }
        t.started = true;
        if (t.onStart) {
            t.onStart();
            if (!root.alive) return false;
        }
    }
    const double pos = elapsed - t.delay;
    t.position = pos;
    bool complete = false;
    if (!SeqGoto(t, pos, root, complete)) return false;
    return Finish(t, root, complete);
}

// Inline (with RunCycleTo): a sequence's step is one call deep until it reaches a nested tween.
[[gnu::always_inline]] inline bool TweenManager::SeqGoto(TweenCore& s, double pos, TweenCore& root,
                                                         bool& complete) {
    const double d = s.seqDuration;
    const int loops = EffectiveLoops(s);
    int targetCycle;
    double local;
    if (loops > 0 && (d <= 0 || pos + kTimeEpsilon >= d * loops)) {
        targetCycle = loops - 1;
        local = d;
        complete = true;
    } else if (d <= 0) {
        // Endless and without length: one pass per update.
        targetCycle = s.cycleRan ? s.cycle + 1 : s.cycle;
        local = 0;
    } else if (loops == 1) {
        // Short of the end of its only cycle (pos is never negative here).
        targetCycle = 0;
        local = pos;
    } else {
        targetCycle = static_cast<int>(std::min(std::floor(pos / d), 2.0e9));
        local = pos - targetCycle * d;
    }
    while (s.cycle < targetCycle) {
        if (!RunCycleTo(s, d, root)) return false;
        if (targetCycle - s.cycle > kMaxCyclesPerUpdate) s.cycle = targetCycle - 1;
        if (!RewindItems(s, root)) return false;
        ++s.cycle;
    }
    return RunCycleTo(s, local, root);
}

[[gnu::always_inline]] inline bool TweenManager::RunCycleTo(TweenCore& s, double p, TweenCore& root) {
    s.cycleRan = true;
    // Items are sorted by start time, and a started sequence takes no new ones, so indexes hold.
    for (size_t i = 0; i < s.items.size(); ++i) {
        SeqItem& it = s.items[i];
        if (it.at > p) break;
        if (it.done) continue;
        if (it.isCallback) {
            it.done = true;
            if (it.callback) {
                it.callback();
                if (!root.alive) return false;
            }
            continue;
        }
        TweenCore& child = *slots[it.slot];
        double full = child.isSequence ? FullDuration(child) : it.full;
        double local = p - it.at;
        bool reached = local + kTimeEpsilon >= full;
        if (reached) it.done = true;
        const double at = reached ? full : local;
        if (!(child.isSequence ? Goto(child, at, root) : GotoValue(child, at, root))) return false;
    }
    return true;
}

bool TweenManager::RewindItems(TweenCore& s, TweenCore& root) {
    // Last first, so that the earliest tween of a shared target leaves its start value.
    for (size_t i = s.items.size(); i-- > 0;) {
        SeqItem& it = s.items[i];
        it.done = false;
        if (!it.isCallback && !Rewind(*slots[it.slot], root)) return false;
    }
    s.cycleRan = false;
    return true;
}

bool TweenManager::Rewind(TweenCore& t, TweenCore& root) {
    t.finished = false;
    t.position = 0;
    if (t.isSequence) {
        t.cycle = 0;
        return RewindItems(t, root);
    }
    if (t.started && !ApplyAt(t, 0)) {
        MarkDead(root);
        return false;
    }
    return true;
}

[[gnu::always_inline]] inline void TweenManager::Step(TweenCore& t, double dt) {
    if (!TargetAlive(t)) {
        MarkDead(t);
        return;
    }
    t.elapsed += dt;
    // Nothing runs between the check above and the first write.
    if (t.isSequence)
        GotoSequence(t, t.elapsed, t, true);
    else
        GotoValue(t, t.elapsed, t, true);
}

void TweenManager::OnTweens() {
    const double dt = Time::deltaTime();
    const double unscaledDt = Time::unscaledDeltaTime();
    stepping = true;
    // Tweens created by callbacks join the end of the list and get their first update in this pass.
    for (size_t i = 0; i < roots.size(); ++i) {
        TweenCore& t = *slots[roots[i]];
        if (!t.alive || t.nested || t.paused) continue;
        double step = t.fresh ? 0.0 : (t.ignoreTimeScale ? unscaledDt : dt);
        t.fresh = false;
        Step(t, step);
    }
    stepping = false;
    Compact();
}

void TweenManager::KillCore(TweenCore& t, bool complete) {
    if (!t.alive) return;
    if (t.nested) {
        Log::Warning("tween",
                     "a tween inside a sequence is controlled by its sequence; kill the sequence instead");
        return;
    }
    if (!complete) {
        MarkDead(t);
        return;
    }
    // An endless tween finishes its current cycle.
    if (t.loops < 0) {
        double cycle = t.isSequence ? t.seqDuration : t.duration;
        int current = t.isSequence
                          ? t.cycle
                          : (cycle > 0 ? static_cast<int>(std::floor(std::max(0.0, t.position) / cycle)) : 0);
        t.loops = current + 1;
    }
    t.fresh = false;
    t.elapsed = FullDuration(t);
    if (!TargetAlive(t)) {
        MarkDead(t);
        return;
    }
    Goto(t, t.elapsed, t);
    MarkDead(t);
}

int TweenManager::KillAll(bool complete) {
    int n = 0;
    // Only the tweens that exist now: completion actions may start new ones.
    const size_t count = roots.size();
    ++walkingRoots;
    for (size_t i = 0; i < count; ++i) {
        TweenCore& t = *slots[roots[i]];
        if (!t.alive || t.nested) continue;
        KillCore(t, complete);
        ++n;
    }
    --walkingRoots;
    return n;
}

bool TweenManager::Contains(const TweenCore& t, const void* target) const {
    if (t.target == target) return true;
    for (const SeqItem& it : t.items)
        if (!it.isCallback && HasTarget(*slots[it.slot], target)) return true;
    return false;
}

int TweenManager::Kill(const void* target, bool complete) {
    if (!target) return 0;
    int n = 0;
    const size_t count = roots.size();
    ++walkingRoots;
    for (size_t i = 0; i < count; ++i) {
        TweenCore& t = *slots[roots[i]];
        if (!t.alive || t.nested || !HasTarget(t, target)) continue;
        KillCore(t, complete);
        ++n;
    }
    --walkingRoots;
    return n;
}

bool TweenManager::IsTweening(const void* target) const {
    if (!target) return false;
    for (uint32_t r : roots) {
        const TweenCore& t = *slots[r];
        if (t.alive && !t.nested && HasTarget(t, target)) return true;
    }
    return false;
}

double TweenManager::NextEventAfter(const TweenCore& t, double local) const {
    return t.isSequence ? SequenceNextEventAfter(t, local) : PlainNextEventAfter(t, local);
}

// NextEventAfter of a sequence. Inline: SecondsToNextEvent asks it of every top-level sequence.
[[gnu::always_inline]] inline double TweenManager::SequenceNextEventAfter(const TweenCore& t,
                                                                          double local) const {
    constexpr double kNone = HUGE_VAL;
    const double delay = t.delay;
    if (local < delay) return delay;
    const double pos = local - delay;
    const int loops = EffectiveLoops(t);
    const double d = t.seqDuration;
    if (d <= 0) return loops > 0 ? kNone : local;  // an endless empty sequence steps every frame
    if (loops > 0 && pos + kTimeEpsilon >= d * loops) return kNone;
    // A sequence that plays once is inside its only cycle here.
    const double cycle = loops == 1 ? 0.0 : std::floor(pos / d);
    const double p = loops == 1 ? pos : pos - cycle * d;
    // The end of this cycle (completion, or the rewind into the next one) is always an event.
    double next = d;
    for (const SeqItem& it : t.items) {
        if (it.at > p) {
            // Items are in time order: no later one starts sooner.
            next = std::min(next, it.at);
            break;
        }
        if (it.isCallback) continue;
        const TweenCore& child = *slots[it.slot];
        const double local = p - it.at;
        next = std::min(next, it.at + (child.isSequence ? NextEventAfter(child, local)
                                                        : PlainNextEventAfter(child, local)));
    }
    return loops == 1 ? delay + next : delay + cycle * d + next;
}

double TweenManager::SecondsToNextEvent() const {
    const float scale = Time::timeScale();
    double next = HUGE_VAL;
    for (uint32_t r : roots) {
        const TweenCore& t = *slots[r];
        if (!t.alive || t.nested || t.paused || t.ambient) continue;
        if (t.fresh) return 0;
        const double at =
            t.isSequence ? SequenceNextEventAfter(t, t.elapsed) : PlainNextEventAfter(t, t.elapsed);
        if (at == HUGE_VAL) continue;
        const double game = std::max(0.0, at - t.elapsed);
        if (t.ignoreTimeScale)
            next = std::min(next, game);
        else if (scale > 0)
            next = std::min(next, game / scale);
    }
    return next;
}

int TweenManager::ActiveCount() const {
    int n = 0;
    for (uint32_t r : roots) {
        const TweenCore& t = *slots[r];
        if (t.alive && !t.nested) ++n;
    }
    return n;
}

void TweenManager::OnSceneUnload(Scene& /*scene*/) {
    KillAll(false);
}

void TweenManager::AddToSequence(TweenCore& seq, TweenRef child, double at, bool join) {
    // The sequence is this manager's: so must the tween be.
    TweenCore* c = Resolve(child.slot, child.generation, child.serial);
    if (!c) return;
    if (!seq.isSequence || seq.nested || seq.started || !seq.fresh) {
        Log::Warning("tween", "tweens can only be added to a sequence before it starts");
        return;
    }
    if (c == &seq || c->nested || c->started || !c->fresh || c->paused) {
        Log::Warning("tween",
                     "a tween that has started or belongs to a sequence cannot be added to a sequence");
        return;
    }
    if (c->loops < 0) {
        Log::Warning("tween", "an endless tween inside a sequence plays once");
        c->loops = 1;
    }
    c->nested = true;
    // Off the top-level list: at once when it is the newest entry there (made just before it is
    // added, as is usual) and no loop walks the list; else at the next compaction.
    if (!stepping && walkingRoots == 0 && !roots.empty() && roots.back() == child.slot)
        roots.pop_back();
    else
        needsCompact = true;
    if (join) at = seq.lastStart;
    if (at < 0) at = seq.seqDuration;
    const double full = FullDuration(*c);
    SeqItem item;
    item.at = at;
    item.full = full;
    item.slot = child.slot;
    if (seq.items.empty() || seq.items.back().at <= at) {
        seq.items.push_back(std::move(item));  // the common case: added in time order
    } else {
        auto pos = std::upper_bound(seq.items.begin(), seq.items.end(), at,
                                    [](double a, const SeqItem& it) { return a < it.at; });
        seq.items.insert(pos, std::move(item));
    }
    seq.lastStart = at;
    seq.seqDuration = std::max(seq.seqDuration, at + full);
}

void TweenManager::AddCallback(TweenCore& seq, std::function<void()> cb, double at) {
    if (!seq.isSequence || seq.nested || seq.started || !seq.fresh) {
        Log::Warning("tween", "callbacks can only be added to a sequence before it starts");
        return;
    }
    if (at < 0) at = seq.seqDuration;
    SeqItem item;
    item.at = at;
    item.isCallback = true;
    item.callback = std::move(cb);
    if (seq.items.empty() || seq.items.back().at <= at) {
        seq.items.push_back(std::move(item));
    } else {
        auto pos = std::upper_bound(seq.items.begin(), seq.items.end(), at,
                                    [](double a, const SeqItem& it) { return a < it.at; });
        seq.items.insert(pos, std::move(item));
    }
    seq.seqDuration = std::max(seq.seqDuration, at);
}

void TweenManager::Compact() {
    if (!needsCompact || stepping) return;
    needsCompact = false;
    roots.erase(std::remove_if(roots.begin(), roots.end(),
                               [this](uint32_t r) { return !slots[r]->alive || slots[r]->nested; }),
                roots.end());
    // Only the records that ended since the last pass, in slot order (the order a scan of every
    // record would free them in). A record that ends while these are reset waits for the next pass.
    recycling.swap(ended);
    // Often already in slot order, or in the reverse of it (free records are handed out from the
    // top, so a sequence made before its tweens holds the highest slot): then no sort is run.
    // Each record is listed once, so reversing a falling list sorts it.
    if (!std::is_sorted(recycling.begin(), recycling.end())) {
        if (std::is_sorted(recycling.begin(), recycling.end(), std::greater<uint32_t>()))
            std::reverse(recycling.begin(), recycling.end());
        else
            std::sort(recycling.begin(), recycling.end());
    }
    for (uint32_t i : recycling) {
        TweenCore& t = *slots[i];
        if (!t.inUse || t.alive) continue;
        // The plain state first, so that the record reads free (and every handle to it empty) while
        // what it owns is released: destructors of captured state may create or kill tweens, and no
        // query looks into a record that is not alive.
        static const TweenState kFresh{};
        const uint32_t generation = t.generation + 1;
        static_cast<TweenState&>(t) = kFresh;
        t.generation = generation;
        t.slot = i;
        // In the order a destructor of the record would release them.
        t.items.clear();  // keeps its room for the next sequence in this record
        t.onComplete = nullptr;
        t.onUpdate = nullptr;
        t.onStart = nullptr;
        t.setter = nullptr;
        t.getter = nullptr;
        t.transform.Reset();
        t.link.reset();
        freeList.push_back(i);
    }
    recycling.clear();
}

}  // namespace rb
