#include "game/rope/CustomChainGenerator.h"

#include "game/board/GameController.h"
#include "game/rope/ChainLinkInstances.h"
#include "game/rope/ChainLinkMesh.h"
#include "rope/Rope.h"

namespace {

constexpr float kTwistAnchor = 0.5f;
// Degrees from one link to the next when every link is the same piece: every other link stands
// across the one before. Two or more pieces stand the way each piece is made.
constexpr float kSectionTwist = 90;

}  // namespace

void CustomChainGenerator::Generate() {
    if (!GenerateStrandBlueprint()) return;
    rb::GameObject& go = gameObject();

    _Rope = &go.AddComponent<rb::RopeActor>();
    // Without drawn looks (the match simulator) a chain is only its strand and its two attachments:
    // its links are never drawn and nothing of the game reads them.
    const bool looks = LooksBuilt();
    if (looks) {
        _ChainRenderer = &go.AddComponent<rb::RopeChainRenderer>();
        _CustomChainRenderer = &go.AddComponent<rb::RopeChainRenderer>();
    }
    _StartAttachment = &go.AddComponent<rb::ParticleAttachment>();
    _EndAttachment = &go.AddComponent<rb::ParticleAttachment>();
    if (looks) BuildLinks(go);

    _Rope->stretchingScale = RopeStretchScale();
    _Rope->SetRopeBlueprint(_StrandBlueprint);

    BindAttachments();
    PlaceUnderSolver();
}

void CustomChainGenerator::BuildLinks(rb::GameObject& go) {
    go.AddComponent<rb::RopePathSmoother>();

    _CustomChainRenderer->twistAnchor = kTwistAnchor;
    if (const GameController* gc = GameController::Instance()) {
        _CustomChainRenderer->linkScale = gc->_CustomChainLinkScale;
        SetLinkPieces(gc->_CustomChainLinkPieces);
    } else {
        SetLinkPieces({});
    }
    // One link every pitch of the link mesh, at the link's length: a taut chain's links hook into
    // each other, and a chain pulled longer gains links.
    _CustomChainRenderer->linkSpacing = ChainLinkMesh::kPitch * _CustomChainRenderer->linkScale.z;
    // The links are drawn as instances of the pieces' meshes, not as one object per link.
    _CustomChainRenderer->instantiateLinks = false;
    _LinkInstances = &go.AddComponent<ChainLinkInstances>();
    _LinkInstances->chain = _CustomChainRenderer;
}

void CustomChainGenerator::SetLinkPieces(const std::vector<rb::GameObject*>& pieces) {
    if (!_CustomChainRenderer) return;
    _CustomChainRenderer->linkPieces.assign(pieces.begin(), pieces.end());
    _CustomChainRenderer->sectionTwist = pieces.size() > 1 ? 0 : kSectionTwist;
}

void CustomChainGenerator::RemapReferences(const rb::CloneMap& map) {
    CustomRopeGeneratorBase::RemapReferences(map);
    map.Remap(_ChainRenderer);
    map.Remap(_CustomChainRenderer);
    map.Remap(_LinkInstances);
}
