#pragma once
// CustomRopeGeneratorBase: the base of the rope builders. A builder is added to a fresh object,
// given the two transforms the rope joins (`start`, always a pole, and `end`, first the moving free
// end and then the end pole) and asked to Generate(). When the rope is counted the match controller
// reads `start` and `end` to know which line it lies on. The base builds nothing; the three
// builders (rope, chain, rod) each make their own look.
#include "core/Core.h"
#include "routine/Behaviour.h"

class CustomRopeGeneratorBase : public rb::Script<CustomRopeGeneratorBase> {
  public:
    rb::Transform* start = nullptr;
    rb::Transform* end = nullptr;

    virtual void Generate() {}
    virtual void UpdateBlueprint() {}
};
