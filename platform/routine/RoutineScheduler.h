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

    static RoutineScheduler& Get() { return Engine::Current().GetSystem<RoutineScheduler>(); }

    uint64_t Start(const void* owner, Routine routine);
    void Stop(uint64_t id);
    void StopAll(const void* owner);
    int Count(const void* owner) const;
    bool IsRunning(uint64_t id) const;
    size_t TaskCount() const;

    void OnRoutines() override;
    void OnEndOfFrame() override;

  private:
    void Resume(RoutineTask& t);
    void Kill(RoutineTask& t);
    void Compact();

    std::vector<std::unique_ptr<RoutineTask>> tasks;
    uint64_t nextId = 1;
    int depth = 0;
};

}  // namespace rb
