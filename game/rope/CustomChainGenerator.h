#pragma once
// CustomChainGenerator: the builder of RopeType::Chain levels, a chain of link pieces. Generate()
// makes the two-point blueprint, then a rope actor, two chain renderers (_ChainRenderer with the
// package's defaults, and _CustomChainRenderer with the match controller's link scale and pieces,
// one link every pitch of the link mesh), the start and end attachments and a path smoother; the
// object goes under the solver. Two or more pieces are used in turn as they stand (the game's are a
// standing and a lying link); a single piece has every other link turned 90 degrees. A chain has no mesh
// renderer of its own: its links are drawn as instances of the link pieces' meshes (_LinkInstances, one
// instanced draw for every link of a material on the board). The opponent swaps _CustomChainRenderer's pieces
// for its own. Without drawn looks (the match simulator) only the actor and the attachments are
// made: the renderer pointers stay null.
#include <vector>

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
    // Gives _CustomChainRenderer these link pieces, and the twist between links they call for.
    void SetLinkPieces(const std::vector<rb::GameObject*>& pieces);
    void UpdateBlueprint() override {}

    void RemapReferences(const rb::CloneMap& map) override;

  private:
    // The path smoother and the link instances, and the settings of _CustomChainRenderer's links.
    void BuildLinks(rb::GameObject& go);
};
