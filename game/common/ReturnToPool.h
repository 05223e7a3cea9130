#pragma once
// ReturnToPool: puts its object back into the named pool a set time after each time it is enabled,
// so that a pooled effect (a score pop, a particle burst) returns itself when it has played.
#include <string>

#include "core/Core.h"
#include "routine/Behaviour.h"

class ReturnToPool : public rb::Script<ReturnToPool> {
  public:
    std::string _Pool;
    float _Time = 1;

    void OnEnable() override;
};
