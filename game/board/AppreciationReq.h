#pragma once
// AppreciationReq: one rung of the streak feedback ladder: from which streak length the effect is
// shown, and the effect template. Copying makes a new record with both fields.
#include "core/Core.h"

class AppreciationReq {
  public:
    int _AreasClosed = 1;
    rb::GameObject* _ParticleTemplate = nullptr;
};
