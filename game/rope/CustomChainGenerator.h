#pragma once
// CustomChainGenerator: the builder of RopeType::Chain levels, a chain of link pieces. Generate()
// makes the two-point blueprint, then a rope actor, two chain renderers (_ChainRenderer with the
// package's defaults, and _CustomChainRenderer with the match controller's link scale and pieces,
// each link turned 90 degrees from the one before), the start and end attachments and a path
// smoother; the object goes under the solver. A chain has no mesh renderer of its own: its links
// are drawn as instances of the link pieces' meshes (_LinkInstances, one instanced draw for every
// link of a material on the board). The opponent swaps _CustomChainRenderer's pieces for its own.
#include "game/rope/CustomRopeGeneratorBase.h"

class ChainLinkInstances;

namespace rb {
class RopeChainRenderer;
}

class CustomChainGenerator : public rb::Script<CustomChainGenerator, CustomRopeGeneratorBase> {
  public:
    rb::RopeChainRenderer* _ChainRenderer = nullptr;
    rb::RopeChainRenderer* _CustomChainRenderer = nullptr;
    ChainLinkInstances* _LinkInstances = nullptr;

    void Generate() override;
    void UpdateBlueprint() override {}

    void RemapReferences(const rb::CloneMap& map) override;
};
