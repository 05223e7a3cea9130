#pragma once
// CustomRodGenerator: the builder of RopeType::Rod levels, a stiff rod. Generate() makes the
// two-point blueprint, then a rod actor, its mesh renderer, an extruded tube ("DefaultRopeSection",
// _RopeWidth thick) and the start and end attachments (bound to groups 0 and 1 of the rope
// blueprint); the object goes under the solver. The rod's own particles come from
// _StrandRodBlueprint, a rod blueprint made from the same two-point path, which the rod actor
// simulates with full bending resistance so that it keeps straight between its ends. No stretching
// scale is set: a rod keeps its length.
#include "game/rope/CustomRopeGeneratorBase.h"

namespace rb {
class RopeExtrudedRenderer;
}

class CustomRodGenerator : public rb::Script<CustomRodGenerator, CustomRopeGeneratorBase> {
  public:
    rb::RopeExtrudedRenderer* _ExtrudedRenderer = nullptr;

    void Generate() override;
    void UpdateBlueprint() override {}

    void RemapReferences(const rb::CloneMap& map) override;
};
