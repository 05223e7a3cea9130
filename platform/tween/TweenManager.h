#pragma once
// TweenManager: the engine system that owns every tween and sequence and advances them in the tween
// phase of each frame, on scaled game time (Time::deltaTime(); SetUpdate(true) tweens use the
// unscaled delta). Game code does not call it directly: the creation functions of tween/Tween.h and
// the TweenRef handles go through it.
//
// Storage: tweens live in pooled records that are reused after they end, so stepping allocates
// nothing; a record is recycled only at the end of a tween phase, after every callback has returned,
// which is what makes killing or creating tweens from inside any callback safe. Handles carry the
// record's generation, so a handle to an ended tween reads empty even after its record is reused.
// Scene unloads kill every tween (without completing it): their callbacks and targets belong to the
// scene that goes away.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Engine.h"
#include "core/Object.h"
#include "core/Transform.h"
#include "tween/Ease.h"

namespace rb {

enum class LoopType : uint8_t {
    Restart,  // every cycle plays from the start value to the end value
    Yoyo,     // odd cycles play backwards, from the end value to the start value
};

class TweenRef;

namespace detail {

// What a value tween writes to.
enum class Prop : uint8_t {
    Custom,         // the setter of DOTween::To / DOCounter
    Position,       // Transform world position
    LocalPosition,  // Transform local position
    LocalScale,     // Transform local scale
    Euler,          // Transform world rotation, interpolated as Euler angles
    LocalEuler,     // Transform local rotation, interpolated as Euler angles
    Rotation,       // Transform world rotation, spherical interpolation
    LocalRotation,  // Transform local rotation, spherical interpolation
    PunchScale,     // Transform local scale, oscillating around its start
};

// How the values between start and end are found.
enum class Blend : uint8_t { Linear, Slerp };

using Getter = std::function<void(double* out)>;
using Setter = std::function<void(const double* in)>;

struct SeqItem {
    double at = 0;      // start time inside one cycle of the sequence
    double full = 0;    // a nested plain tween's FullDuration (fixed once it is nested)
    uint32_t slot = 0;  // the nested tween, unless this is a callback
    bool isCallback = false;
    bool done = false;  // reached its end in the current cycle
    std::function<void()> callback;
};

// The plain part of a tween record: flags and timing, reset in one assignment when the record is
// reused.
struct TweenState {
    uint32_t generation = 0;
    uint32_t slot = 0;   // its index in the manager's records
    bool inUse = false;  // the record holds a tween (running, or ended and waiting for reuse)
    bool alive = false;  // created and neither killed nor complete
    bool isSequence = false;
    bool nested = false;    // owned by a sequence, which steps it
    bool fresh = true;      // has not had its first update (which advances it by 0)
    bool started = false;   // the delay is over and the start value was read
    bool finished = false;  // reached its end (nested tweens: in the current cycle of their sequence)
    bool paused = false;
    bool relative = false;
    bool ignoreTimeScale = false;
    bool snapping = false;
    bool ambient = false;  // scenery motion: not an event anyone waits for
    Ease ease = Ease::Default;
    LoopType loopType = LoopType::Restart;
    int loops = 1;       // cycles; -1 without end
    float duration = 0;  // never negative nor NaN (clamped when set), like the delay
    float delay = 0;
    double elapsed = 0;   // root tweens: game time since the first update, the delay included
    double position = 0;  // time played after the delay, at the last update

    // The key that Kill(target) matches.
    const void* target = nullptr;

    // Value tweens.
    Prop prop = Prop::Custom;
    Blend blend = Blend::Linear;
    uint8_t dims = 0;
    uint8_t axisMask = 0xF;    // components that move (DOMoveX moves only x)
    bool partialAxes = false;  // some of its components stay put (set when it starts)
    int vibrato = 10;          // punch oscillations
    float elasticity = 1;      // punch swing back past the start (0 none, 1 as far as forwards)

    // Sequences.
    double seqDuration = 0;
    double lastStart = 0;
    int cycle = 0;
    bool cycleRan = false;
};

// A value tween's values: each is written before it is read (`to` when the tween is made, the
// rest when it starts, each for its `dims` components), so a recycled record leaves them as they
// are.
struct TweenValues {
    double to[4] = {};  // end value as given (or the offset when relative, or the punch)
    double from[4] = {};
    double end[4] = {};
    double change[4] = {};
};

// What a tween record owns: released (its captured state destroyed) before the record is reused.
struct TweenOwned {
    // What must still be alive for the tween to touch its target.
    std::shared_ptr<LifeToken> link;
    Ref<Transform> transform;
    Getter getter;
    Setter setter;
    std::function<void()> onStart, onUpdate, onComplete;
    std::vector<SeqItem> items;
};

struct TweenCore : TweenState, TweenValues, TweenOwned {};

}  // namespace detail

class TweenManager final : public EngineSystem {
  public:
    TweenManager();
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Asked at every tween creation: once the manager exists, a short lookup (the creating path
    // stays out of line).
    static TweenManager& Get() {
        Engine& e = Engine::Current();
        if (TweenManager* m = e.FindSystem<TweenManager>()) return *m;
        return Make(e);
    }
    // The current engine's manager if one was created (handles use this and never create one).
    // Inline: every call on a tween handle asks for it.
    static TweenManager* Find() {
        Engine* e = Engine::CurrentOrNull();
        return e ? e->FindSystem<TweenManager>() : nullptr;
    }

    void OnTweens() override;
    void OnSceneUnload(Scene& scene) override;

    // Kills every tween (or sequence) whose target is `target`, or that contains a nested tween with
    // that target. Returns how many were killed.
    int Kill(const void* target, bool complete);
    int KillAll(bool complete);
    bool IsTweening(const void* target) const;
    // Running top-level tweens and sequences (nested ones count with their sequence).
    int ActiveCount() const;
    // Unscaled seconds until the next moment a running tween does something besides moving its
    // value: a start after its delay, a sequence callback or nested tween start, a completion, the end
    // of a sequence cycle. 0 when a tween takes its first update in the next frame or steps every
    // frame; +infinity when nothing is pending. Lets a headless runner advance time straight there.
    // Ambient tweens (SetAmbient: swaying, drifting scenery) are left out.
    double SecondsToNextEvent() const;
    // Records allocated so far (running or waiting for reuse).
    size_t PoolSize() const { return slots.size(); }

    // Creation and handle plumbing, for tween/Tween.h. Create is inline (in tween/Tween.h): every
    // tween starts there.
    TweenRef Create(bool isSequence, detail::TweenCore** core = nullptr);
    // Inline: every setter of a tween handle resolves it.
    detail::TweenCore* Resolve(uint32_t slot, uint32_t generation, uint32_t serialNumber) {
        if (serialNumber != serial || slot >= slots.size()) return nullptr;
        detail::TweenCore& t = *slots[slot];
        return (t.inUse && t.alive && t.generation == generation) ? &t : nullptr;
    }
    void KillCore(detail::TweenCore& t, bool complete);
    // Adds `child` to `seq` at `at` (negative: at the end). Logs and ignores invalid additions.
    void AddToSequence(detail::TweenCore& seq, TweenRef child, double at, bool join);
    void AddCallback(detail::TweenCore& seq, std::function<void()> cb, double at);
    static double FullDuration(const detail::TweenCore& t);
    uint32_t Serial() const { return serial; }

  private:
    static TweenManager& Make(Engine& e);
    // A new record at the end of the pool (when no record is free).
    uint32_t NewSlot();
    using TweenCore = detail::TweenCore;

    inline void Step(TweenCore& t, double dt);
    // targetChecked: TargetAlive(t) held and no game code has run since.
    bool Goto(TweenCore& t, double elapsed, TweenCore& root, bool targetChecked = false);
    inline bool GotoSequence(TweenCore& t, double elapsed, TweenCore& root, bool targetChecked = false);
    inline bool GotoValue(TweenCore& t, double elapsed, TweenCore& root, bool targetChecked = false);
    inline bool Finish(TweenCore& t, TweenCore& root, bool complete);
    inline bool SeqGoto(TweenCore& s, double pos, TweenCore& root, bool& complete);
    inline bool RunCycleTo(TweenCore& s, double p, TweenCore& root);
    bool RewindItems(TweenCore& s, TweenCore& root);
    bool Rewind(TweenCore& t, TweenCore& root);
    bool TargetAlive(const TweenCore& t) const;
    void Read(TweenCore& t, double* out);
    inline void Startup(TweenCore& t);
    inline bool ApplyAt(TweenCore& t, double normalizedTime, bool targetChecked = false);
    bool Contains(const TweenCore& t, const void* target) const;
    // Contains with the common answers inline: a kill by target runs over every running tween,
    // and most are plain tweens of another target.
    bool HasTarget(const TweenCore& t, const void* target) const {
        return t.target == target || (!t.items.empty() && Contains(t, target));
    }
    // The first event of `t` after `local` (its own time, the delay included), or +infinity.
    double NextEventAfter(const TweenCore& t, double local) const;
    inline double SequenceNextEventAfter(const TweenCore& t, double local) const;
    // Inline where they are defined (TweenManager.cpp), the only place that calls them.
    inline void MarkDead(TweenCore& t);
    void MarkItemsDead(TweenCore& t);
    void Compact();

    std::vector<std::unique_ptr<TweenCore>> slots;
    std::vector<uint32_t> roots;  // top-level tweens in creation order
    std::vector<uint32_t> freeList;
    // Records that ended and wait for the next Compact (each once), and the list being recycled.
    std::vector<uint32_t> ended, recycling;
    uint32_t serial;
    bool needsCompact = false;
    bool stepping = false;
    int walkingRoots = 0;  // kills by target or of all under way (their callbacks may add to sequences)
};

}  // namespace rb
