#pragma once
// CustomRopeGenerator: the builder of RopeType::Rope levels, a smooth cable. Generate() makes the
// two-point blueprint, then a rope actor stretched by the match controller's _RopeStretchScale, an
// extruded tube ("DefaultRopeSection", _RopeWidth thick) with its mesh renderer, and the start and
// end attachments; the object goes under the solver.
#include "game/rope/CustomRopeGeneratorBase.h"

namespace rb {
class RopeExtrudedRenderer;
}

class CustomRopeGenerator : public rb::Script<CustomRopeGenerator, CustomRopeGeneratorBase> {
  public:
    rb::RopeExtrudedRenderer* _ExtrudedRenderer = nullptr;

    void Generate() override;
    // Nothing to do: the rope keeps the blueprint it was made with.
    void UpdateBlueprint() override {}

    void RemapReferences(const rb::CloneMap& map) override;
};
