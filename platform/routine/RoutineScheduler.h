#pragma once
// The engine system that owns every started routine and resumes it when its wait is over: in the
// routine phase for frame, time and condition waits, and at the end of the frame for end-of-frame
// waits. Resuming allocates nothing.
#include <memory>
#include <vector>

#include "core/Engine.h"
#include "routine/Routine.h"

namespace rb {

class RoutineScheduler final : public EngineSystem {
  public:
    RoutineScheduler();
    ~RoutineScheduler() override;

    // Asked at every routine start: once the scheduler exists, a short lookup (the creating path
    // stays out of line).
    static RoutineScheduler& Get() {
        Engine& e = Engine::Current();
        if (RoutineScheduler* s = e.FindSystem<RoutineScheduler>()) return *s;
        return Make(e);
    }

    uint64_t Start(const void* owner, Routine routine);
    void Stop(uint64_t id);
    void StopAll(const void* owner);
    int Count(const void* owner) const;
    bool IsRunning(uint64_t id) const;
    size_t TaskCount() const;
    // Unscaled seconds until the earliest time wait ends (game-time waits at the current time
    // scale): 0 when a routine waits for the next frame, the end of the frame or a condition (it may
    // resume in the very next frame), +infinity when nothing waits on the clock. Lets a headless
    // runner advance time straight to the next moment a routine can resume.
    double SecondsToNextEvent() const;

    void OnRoutines() override;
    void OnEndOfFrame() override;

  private:
    static RoutineScheduler& Make(Engine& e);
    void Resume(RoutineTask& t);
    void Kill(RoutineTask& t);
    // Moves the records of ended routines to the spare list, once none is being resumed.
    void Compact() {
        if (depth == 0 && needsCompact) CompactNow();
    }
    void CompactNow();

    std::vector<std::unique_ptr<RoutineTask>> tasks;
    std::vector<std::unique_ptr<RoutineTask>> spare;  // records of ended routines, for reuse
    uint64_t nextId = 1;
    int depth = 0;
    bool needsCompact = false;  // a record ended since the last Compact
    // detail::endOfFrameWaits when the last end-of-frame pass began.
    uint64_t waitsBeforeLastPass = 0;
};

}  // namespace rb
