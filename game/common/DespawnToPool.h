#pragma once
// DespawnToPool: returns its own object to a named pool a set time after Initialize() is called.
// The coin flight adds one to a flying coin (when it has none), sets the time and the pool, and
// calls Initialize, so the coin goes back to its pool once it has landed.
#include <string>

#include "core/Core.h"
#include "routine/Behaviour.h"

class DespawnToPool : public rb::Script<DespawnToPool> {
  public:
    // Seconds of scaled game time.
    float _Time = 5;
    std::string _PoolName;

    // Schedules BackToPool after _Time seconds; a second call replaces the first schedule.
    void Initialize();
    void BackToPool();

  private:
    rb::Routine ReturnLater();
    rb::Coroutine pending;
};
