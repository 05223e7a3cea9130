// The player's side of GameController: touches become ropes. See the rope-drawing comment in
// GameController.h for the whole flow.
#include <string>

#include "game/audio/GameSounds.h"
#include "game/audio/HapticTypes.h"
#include "game/audio/SoundManager.h"
#include "game/audio/Vibrator.h"
#include "game/board/ConnectorTip.h"
#include "game/board/GameController.h"
#include "game/common/Layers.h"
#include "game/common/Shortcuts.h"
#include "game/common/Util.h"
#include "game/input/TouchManager.h"
#include "game/levels/LevelManager.h"
#include "game/rope/CustomChainGenerator.h"
#include "game/rope/CustomRodGenerator.h"
#include "game/rope/CustomRopeGenerator.h"
#include "game/rope/CustomRopeGeneratorBase.h"
#include "game/ui/UIManager.h"
#include "physics/Camera.h"
#include "physics/Physics.h"
#include "render/MeshRenderer.h"
#include "rope/ParticleAttachment.h"
#include "tween/Tween.h"

namespace {

using Shortcuts::Vibrate;

// The free end never starts farther than this from the start pole.
constexpr float kStartReach = 0.25f;
// How far a line's length may be from _DistanceBWPoints for the player to draw it.
constexpr float kLengthTolerance = 0.1f;
// Wait between an accepted release and the rope counting.
constexpr float kCompleteDelay = 0.1f;
// Duration of every pole scale change of the hint.
constexpr float kPoleScaleTime = 0.15f;

}  // namespace

void GameController::OnEnable() {
    TouchManager::OnTouchDown.Add(TouchEvent::Bind<&GameController::OnInputDown>(this));
    TouchManager::OnTouchDrag.Add(TouchEvent::Bind<&GameController::OnTouchDrag>(this));
    TouchManager::OnTouchUp.Add(TouchEvent::Bind<&GameController::OnInputUp>(this));
}

void GameController::OnDisable() {
    TouchManager::OnTouchDown.Remove(TouchEvent::Bind<&GameController::OnInputDown>(this));
    TouchManager::OnTouchDrag.Remove(TouchEvent::Bind<&GameController::OnTouchDrag>(this));
    TouchManager::OnTouchUp.Remove(TouchEvent::Bind<&GameController::OnInputUp>(this));
}

void GameController::OnPoleClicked(ConnectorTip& tip) {
    if (_State == GameState::Gameplay && !_StartTip) _StartTip = &tip;
}

void GameController::MoveHand(rb::Vec3 pos) {
    if (_UIManager && _UIManager->_Hand) _UIManager->_Hand->SetPosition(pos);
}

bool GameController::CastFromScreen(rb::Vec3 pos, int layerMask) {
    _Hit = rb::RaycastHit{};
    if (!_Cam) return false;
    _Ray = _Cam->ScreenPointToRay(pos);
    return rb::Physics::Raycast(_Ray, _Hit, rb::Physics::kInfinity, layerMask);
}

void GameController::OnInputDown(rb::Vec3 pos) {
    StartCoroutine(InputDownIE(pos));
}

rb::Routine GameController::InputDownIE(rb::Vec3 pos) {
    // A pole pressed by a touch that starts no rope (on the HUD, out of turn) must not stay the
    // start pole: the player's next press on open ground would draw from it.
    const auto forgetPressedPole = [this] {
        if (!ropeCreated) _StartTip = nullptr;
    };
    // A press on the HUD is the HUD's.
    if (Util::IsPointerOverUIObject()) {
        forgetPressedPole();
        co_return;
    }
    // Pole presses (OnPoleClicked) of this frame come first.
    co_await rb::WaitForEndOfFrame();
    if (_State != GameState::Gameplay || _Turn != DrawTurn::Player) {
        forgetPressedPole();
        co_return;
    }

    if (useHand && _UIManager && _UIManager->_Hand) {
        MoveHand(pos);
        _UIManager->_Hand->gameObject().SetActive(true);
    }
    Vibrate(HapticTypes::LightImpact);

    if (CastFromScreen(pos, _ConnectTipLayer | _PositionLayer)) {
        if (ConnectorTip* tip = _Hit.collider->gameObject().GetComponent<ConnectorTip>()) {
            _StartTip = tip;
        } else {
            // On the ground: the first pole around the touch point, in the order the query lists them.
            for (rb::Collider* c : rb::Physics::OverlapSphere(_Hit.point, _SnapDistance))
                if (ConnectorTip* near = c->gameObject().GetComponent<ConnectorTip>()) {
                    _StartTip = near;
                    break;
                }
        }
        if (_EndTipTempHolder) _EndTipTempHolder->transform().SetPosition(_Hit.point);
    }

    // During a tutorial only the tutorial line's poles can start a rope.
    if (tutorialOn && _StartTip && tutorialLine &&
        !(tutorialLine->_Pair[0] == &_StartTip->transform() ||
          tutorialLine->_Pair[1] == &_StartTip->transform())) {
        _StartTip = nullptr;
        ShowTutorialStartPole();
    }
    if (!_StartTip || !_EndTipTempHolder) co_return;

    const rb::Vec3 start = _StartTip->transform().position();
    rb::Transform& holder = _EndTipTempHolder->transform();
    const rb::Vec3 offset = holder.position() - start;
    if (offset.Length() > kStartReach) holder.SetPosition(start + offset.Normalized() * kStartReach);

    // A rope left over from a release that was ignored (the turn had passed meanwhile) would stay
    // hanging from the free end for ever: it goes before the new one is made.
    if (rb::GameObject* old = _RopeObject.get()) rb::Destroy(old);
    CreateRope();
    ropeCreated = true;
    GameSounds::RopePicked();
}

void GameController::CreateRope() {
    if (!_StartTip || !_EndTipTempHolder) {
        rb::Log::Warning("input", "CreateRope: no start pole or no free end holder");
        return;
    }
    rb::GameObject& go = gameObject().scene().CreateGameObject("Rope");
    go.layer = GameLayers::Rope;
    _RopeObject = rb::Ref<rb::GameObject>(&go);
    CustomRopeGeneratorBase* gen = nullptr;
    switch (_RopeType) {
        case RopeType::Rope:
            gen = &go.AddComponent<CustomRopeGenerator>();
            break;
        case RopeType::Rod:
            gen = &go.AddComponent<CustomRodGenerator>();
            break;
        case RopeType::Chain:
            gen = &go.AddComponent<CustomChainGenerator>();
            break;
    }
    _RopeGen = rb::Ref<CustomRopeGeneratorBase>(gen);
    gen->start = &_StartTip->transform();
    gen->end = &_EndTipTempHolder->transform();
    gen->solver = _Solver;
    gen->Generate();
    if (gen->_StrandRopeMeshRend) gen->_StrandRopeMeshRend->sharedMaterial = _RopeMat;
    SetAllNeighbours(*_StartTip);
}

void GameController::SetAllNeighbours(ConnectorTip& pole) {
    neighourPoles.clear();
    const rb::Transform* p = &pole.transform();
    for (AdjacentLines* line : _AllPairsInLevel) {
        if (line->RopeDrawn()) continue;
        if (line->_Pair[0] == p)
            neighourPoles.push_back(line->_Pair[1]);
        else if (line->_Pair[1] == p)
            neighourPoles.push_back(line->_Pair[0]);
    }
}

void GameController::OnTouchDrag(rb::Vec3 pos) {
    if (!ropeCreated || !_StartTip) return;
    if (useHand) MoveHand(pos);
    if (_EndTipTempHolder && CastFromScreen(pos, _PositionLayer))
        _EndTipTempHolder->transform().SetPosition(TrimRope(_Hit.point));
    if (_EndTipTempHolder) HighlightClosestPole(_EndTipTempHolder->transform().position());
}

rb::Vec3 GameController::TrimRope(rb::Vec3 actualPos) {
    const rb::Vec3 start = _StartTip->transform().position();
    const rb::Vec3 offset = actualPos - start;
    if (offset.Length() > _DistanceBWPoints) return start + offset.Normalized() * _DistanceBWPoints;
    return actualPos;
}

void GameController::ScalePole(rb::Transform& pole, rb::Vec3 scale) {
    rb::DOKill(pole, false);
    rb::DOScale(pole, scale, kPoleScaleTime);
}

void GameController::HighlightClosestPole(rb::Vec3 pos) {
    for (rb::Transform* pole : neighourPoles) {
        if (!pole || rb::Distance(pole->position(), pos) >= _SnapDistance) continue;
        if (pole == _HighlightedPole) return;
        if (_HighlightedPole) ScalePole(*_HighlightedPole, poleDefScale);
        const AdjacentLines* line = _StartTip ? GetLineForPoints(&_StartTip->transform(), pole) : nullptr;
        if (!line || !line->RopeDrawn()) {
            _HighlightedPole = pole;
            ScalePole(*pole, poleDefScale * _HighlightScale);
            // A short tick as the rope's end reaches a pole it can join.
            if (SoundManager* sm = SoundManager::Instance())
                if (Vibrator* v = Vibrator::Instance()) sm->PlayVibration(v->_CarTouchVibration);
            return;
        }
    }
    if (_HighlightedPole) {
        ScalePole(*_HighlightedPole, poleDefScale);
        _HighlightedPole = nullptr;
    }
}

void GameController::OnInputUp(rb::Vec3 pos) {
    if ((_Turn == DrawTurn::Enemy && !aiTurn) || !ropeCreated) return;
    if (useHand && _UIManager && _UIManager->_Hand) {
        MoveHand(pos);
        _UIManager->_Hand->gameObject().SetActive(false);
    }
    // The hinted pole that this release takes as its end: a discard from here on shrinks it back,
    // since it is no longer recorded for the next drag to settle.
    rb::Transform* takenHint = nullptr;
    const auto discard = [&] {
        if (takenHint) ScalePole(*takenHint, poleDefScale);
        DestroyCurrentRope();
    };

    if (!_StartTip) return discard();
    if (CastFromScreen(pos, _ConnectTipLayer)) _EndTip = &_Hit.collider->transform();
    if (_EndTip == &_StartTip->transform()) return discard();

    // The line between the two poles, found once for the checks and the undo record below.
    AdjacentLines* line = nullptr;
    if (!_EndTip) {
        if (!_HighlightedPole) return discard();
        _EndTip = _HighlightedPole;
        takenHint = _HighlightedPole;
        _HighlightedPole = nullptr;
        line = GetLineForPoints(&_StartTip->transform(), _EndTip);
    } else {
        line = GetLineForPoints(&_StartTip->transform(), _EndTip);
        // Let go on a pole that is no neighbour, or over a line already drawn: the red flash says no.
        if (!line || line->RopeDrawn()) {
            if (_UIManager) _UIManager->OnWrongColorCollected();
        }
        if (!line) return discard();
        if (line->RopeDrawn()) _EndTip = nullptr;
    }
    if (!_StartTip || !_EndTip) return discard();
    rb::Transform* start = &_StartTip->transform();
    if ((line && line->RopeDrawn()) || LineSettling(line)) return discard();
    if (std::abs(rb::Distance(start->position(), _EndTip->position()) - _DistanceBWPoints) >
            kLengthTolerance ||
        _EndTip == start)
        return discard();

    // Accepted.
    rb::Transform* end = _EndTip;
    if (_EndTipTempHolder) _EndTipTempHolder->transform().SetPosition(end->position());
    StartCoroutine(CompleteRope(_RopeGen, end));
    ScalePole(*end, poleDefScale);
    if (_UndoGroupsCount <= 0) OpenUndoGroup();
    UndoInfo& group = CurrentUndoGroup();
    group._PlayerRopesCreated.emplace_back(_RopeObject.get());
    if (line) {
        bool known = false;
        for (const AdjacentLines* l : group._PlayerRopeConnectors) known = known || l == line;
        if (!known) group._PlayerRopeConnectors.push_back(line);
    }
    _StartTip = nullptr;
    _EndTip = nullptr;
    _RopeObject = rb::Ref<rb::GameObject>();
    ropeCreated = false;
}

bool GameController::LineSettling(const rb::Transform* start, const rb::Transform* end) {
    return LineSettling(GetLineForPoints(start, end));
}

bool GameController::LineSettling(const AdjacentLines* line) {
    // An accepted rope is recorded in the current undo group at once but counts only after its
    // settle time; its line is taken from the release on, so that a second release on it within
    // that time is discarded instead of counting nothing and passing the turn a second time.
    if (!line || _UndoGroupsCount <= 0) return false;
    for (const AdjacentLines* l : CurrentUndoGroup()._PlayerRopeConnectors)
        if (l == line) return true;
    return false;
}

void GameController::DestroyCurrentRope() {
    _StartTip = nullptr;
    _EndTip = nullptr;
    if (rb::GameObject* rope = _RopeObject.get()) rb::Destroy(rope);
    _RopeObject = rb::Ref<rb::GameObject>();
    ropeCreated = false;
}

rb::Routine GameController::CompleteRope(rb::Ref<CustomRopeGeneratorBase> rope, rb::Transform* end) {
    co_await rb::WaitForSeconds(kCompleteDelay);
    CustomRopeGeneratorBase* gen = rope.get();
    if (!gen) co_return;
    gen->end = end;
    if (rb::ParticleAttachment* attachment = gen->_EndAttachment) {
        attachment->attachmentType = rb::AttachmentType::Static;
        attachment->target = rb::Ref<rb::Transform>(end);
    }
    gen->UpdateBlueprint();
    UpdateRopeStats(*gen, true);
    Vibrate(HapticTypes::LightImpact);
    GameSounds::RopePlaced();

    // Tutorial hand-over on the first level.
    LevelManager* lm = LevelManager::Instance();
    if (lm && lm->_ExternalLevel == 1 && _UIManager &&
        !(_UIManager->RopeTutorialComplete() != 0 && _UIManager->AreaTutorialComplete() != 0)) {
        if (tutorialOn && _UIManager->ropeCreateTutCount >= 2) tutorialOn = false;
        _UIManager->CompleteRopeTut();
        _UIManager->CompleteAreaTut();
        if (_TutorialHand) _TutorialHand->gameObject().SetActive(false);
    }
}
