#include "game/rope/CustomChainGenerator.h"

#include "game/board/GameController.h"
#include "game/rope/ChainLinkInstances.h"
#include "rope/Rope.h"

namespace {

constexpr float kTwistAnchor = 0.5f;
// Degrees from one link to the next: every other link stands across the one before.
constexpr float kSectionTwist = 90;

}  // namespace

void CustomChainGenerator::Generate() {
    if (!GenerateStrandBlueprint()) return;
    rb::GameObject& go = gameObject();

    _Rope = &go.AddComponent<rb::RopeActor>();
    _ChainRenderer = &go.AddComponent<rb::RopeChainRenderer>();
    _CustomChainRenderer = &go.AddComponent<rb::RopeChainRenderer>();
    _StartAttachment = &go.AddComponent<rb::ParticleAttachment>();
    _EndAttachment = &go.AddComponent<rb::ParticleAttachment>();
    go.AddComponent<rb::RopePathSmoother>();

    if (const GameController* gc = GameController::Instance()) {
        _CustomChainRenderer->linkScale = gc->_CustomChainLinkScale;
        _CustomChainRenderer->linkPieces.assign(gc->_CustomChainLinkPieces.begin(),
                                                gc->_CustomChainLinkPieces.end());
    }
    _CustomChainRenderer->twistAnchor = kTwistAnchor;
    _CustomChainRenderer->sectionTwist = kSectionTwist;
    // The links are drawn as instances of the pieces' meshes, not as one object per link.
    _CustomChainRenderer->instantiateLinks = false;
    _LinkInstances = &go.AddComponent<ChainLinkInstances>();
    _LinkInstances->chain = _CustomChainRenderer;

    _Rope->stretchingScale = RopeStretchScale();
    _Rope->SetRopeBlueprint(_StrandBlueprint);

    BindAttachments();
    PlaceUnderSolver();
}

void CustomChainGenerator::RemapReferences(const rb::CloneMap& map) {
    CustomRopeGeneratorBase::RemapReferences(map);
    map.Remap(_ChainRenderer);
    map.Remap(_CustomChainRenderer);
    map.Remap(_LinkInstances);
}
