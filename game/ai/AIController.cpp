#include "game/ai/AIController.h"

#include "game/audio/GameSounds.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>

#include "game/board/CaptureArea.h"
#include "game/board/DrawTurn.h"
#include "game/board/GameController.h"
#include "game/board/LevelDetailScript.h"
#include "game/levels/LevelManager.h"
#include "game/rope/CustomChainGenerator.h"
#include "game/rope/CustomRodGenerator.h"
#include "game/rope/CustomRopeGenerator.h"
#include "game/ui/IncrementalSystem.h"
#include "game/ui/UIManager.h"
#include "render/MeshRenderer.h"
#include "rope/Rope.h"
#include "tween/Tween.h"

namespace {

// The hand starts this far behind the first pole, on the side away from the second one.
constexpr float kHandBehindPole = 0.1f;
// Below this distance two poles count as one point and give no direction.
constexpr float kSamePoint = 0.00001f;
// Wait between the hand's arrival and the report of the line.
constexpr float kSettleTime = 0.1f;
constexpr float kRollMin = 1;
constexpr float kRollMax = 100;

// Sides still open, counted on the corners (for sorting areas) and on the lines (for the
// shared-line test). On every closed area the two agree.
int PoleSidesLeft(const CaptureArea& area) {
    return static_cast<int>(area._AdjacentPoles.size()) - area._RopesDrawn;
}
int LineSidesLeft(const CaptureArea& area) {
    return static_cast<int>(area._AdjacentLines.size()) - area._RopesDrawn;
}

// The area's first line in list order without a rope. An area whose count says a side is open
// while every line has a rope contradicts itself: that is an error for the caller to catch.
AdjacentLines& FirstFreeLine(CaptureArea& area) {
    for (AdjacentLines& line : area._AdjacentLines)
        if (!line.RopeDrawn()) return line;
    throw std::runtime_error("area " + area.gameObject().name + " counts " +
                             std::to_string(PoleSidesLeft(area)) + " open sides but has no free line");
}

CaptureArea& PickArea(const std::vector<CaptureArea*>& areas) {
    return *areas[static_cast<size_t>(rb::Random::Range(0, static_cast<int>(areas.size())))];
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Level start

void AIController::SetLevel() {
    GameController* gc = GameController::Instance();
    if (!gc || !gc->_CurrentLevelInfo) {
        rb::Log::Error("ai", "SetLevel: no current level layout");
        return;
    }
    _CurrentLevelInfo = gc->_CurrentLevelInfo;
    _AIDifficulty = _CurrentLevelInfo->_AIDifficulty;
    // Past the last layout the list is replayed from the start, at the repeat difficulty.
    if (LevelManager* lm = LevelManager::Instance())
        if (lm->_MaxLevel < lm->_ExternalLevel) _AIDifficulty = gc->_AIDifficultyOnRepitition;
    gc->GetAllOpenPairs(_CurrentLevelInfo->_Areas, _PairsInLevel);
    _PairsCopy = _PairsInLevel;
}

void AIController::GetAllFreePairs(std::vector<AdjacentLines*>& pairs) const {
    pairs.clear();
    for (AdjacentLines* line : _PairsInLevel)
        if (!line->RopeDrawn()) pairs.push_back(line);
}

// ---------------------------------------------------------------------------------------------
// The choice of a line

void AIController::GetAllAreas() {
    oneSideRemaining.clear();
    twoSideRemaining.clear();
    threeSideRemaining.clear();
    fourSideRemaining.clear();
    if (!_CurrentLevelInfo) return;
    std::vector<CaptureArea*>* const bySidesLeft[] = {&oneSideRemaining, &twoSideRemaining,
                                                      &threeSideRemaining, &fourSideRemaining};
    for (CaptureArea* area : _CurrentLevelInfo->_Areas) {
        if (!area) continue;
        // 1 to 4 sides open; others (closed, or more sides than a list holds) go nowhere.
        const auto slot = static_cast<unsigned>(PoleSidesLeft(*area) - 1);
        if (slot < 4) bySidesLeft[slot]->push_back(area);
    }
}

AdjacentLines* AIController::GetLineAfterCheckingSharedAreas(CaptureArea& area) {
    if (!_CurrentLevelInfo) return nullptr;
    const std::vector<CaptureArea*>& areas = _CurrentLevelInfo->_Areas;
    // The match controller's index when it was made for the same areas (it is at every level
    // start): one index for both sides.
    GameController* gc = GameController::Instance();
    BoardQueries::AreasIndex& areasIndex = gc && gc->_Areas == areas ? gc->AreasByLine() : ownAreasIndex;
    for (AdjacentLines& line : area._AdjacentLines) {
        if (line.RopeDrawn()) continue;
        // The areas that have the line, each by its own record of it, counted without a list: how
        // many, the most sides any of them has open, and how many have that many.
        int sharing = 0, most = 0, atMost = 0;
        const auto count = [&](const CaptureArea& other) {
            const int left = LineSidesLeft(other);
            if (sharing == 0 || left > most) {
                most = left;
                atMost = 0;
            }
            if (left == most) ++atMost;
            ++sharing;
        };
        const rb::Transform* a = line._Pair[0];
        const rb::Transform* b = line._Pair[1];
        if (areasIndex.Prepare(areas, a, b)) {
            // The index also gives the areas without lines, which have no record of it.
            areasIndex.ForEachBordering(areas, a, b, [&](const CaptureArea& other) {
                if (!other._AdjacentLines.empty()) count(other);
            });
        } else {
            for (const CaptureArea* other : areas) {
                if (!other) continue;
                bool has = false;
                for (const AdjacentLines& l : other->_AdjacentLines)
                    if (l.IsSame(line)) {
                        has = true;
                        break;
                    }
                if (has) count(*other);
            }
        }
        // A line on the board's edge sets nothing up for the other side.
        if (sharing == 1) return &line;
        // A shared line is safe when it leaves both areas equally far from being closed: the two
        // with the most sides open have as many.
        if (sharing >= 2 && atMost >= 2) return &line;
    }
    return nullptr;
}

AdjacentLines* AIController::RandomFreeLine() {
    GetAllFreePairs(newPairs);
    if (newPairs.empty()) return nullptr;
    return newPairs[static_cast<size_t>(rb::Random::Range(0, static_cast<int>(newPairs.size())))];
}

AdjacentLines* AIController::CarefulChoice() {
    // Close an area whenever one is a side short.
    if (!oneSideRemaining.empty()) return &FirstFreeLine(PickArea(oneSideRemaining));
    for (const std::vector<CaptureArea*>* list :
         {&fourSideRemaining, &threeSideRemaining, &twoSideRemaining}) {
        if (list->empty()) continue;
        CaptureArea& area = PickArea(*list);
        if (AdjacentLines* safe = GetLineAfterCheckingSharedAreas(area)) return safe;
        return &FirstFreeLine(area);
    }
    AdjacentLines* line = RandomFreeLine();
    if (!line) throw std::runtime_error("no free line left to draw");
    return line;
}

AdjacentLines* AIController::PlainChoice() {
    for (const std::vector<CaptureArea*>* list :
         {&fourSideRemaining, &threeSideRemaining, &twoSideRemaining, &oneSideRemaining}) {
        if (!list->empty()) return &FirstFreeLine(PickArea(*list));
    }
    AdjacentLines* line = RandomFreeLine();
    if (!line) throw std::runtime_error("no free line left to draw");
    return line;
}

bool AIController::ScriptedOpeningDue() const {
    const GameController* gc = GameController::Instance();
    const UIManager* hud = gc && gc->_UIManager ? gc->_UIManager : UIManager::Instance();
    // The player has just drawn the first line of the rope tutorial.
    return hud && hud->ropeCreateTutCount == 1 && hud->RopeTutorialComplete() == 0;
}

AdjacentLines* AIController::ScriptedOpening() {
    const GameController* gc = GameController::Instance();
    AdjacentLines* line = nullptr;
    const std::string layout = _CurrentLevelInfo ? _CurrentLevelInfo->gameObject().name : std::string("?");
    if (!_CurrentLevelInfo || _CurrentLevelInfo->_EnemyStepOne.size() < 2) {
        rb::Log::Error("ai",
                       "level layout " + layout + ": _EnemyStepOne needs two poles for the scripted reply");
    } else if (gc) {
        const auto& poles = _CurrentLevelInfo->_EnemyStepOne;
        line = gc->GetLineForPoints(poles[0], poles[1]);
        if (!line)
            rb::Log::Error("ai", "level layout " + layout + ": the two poles of _EnemyStepOne share no line");
    }
    if (!line || line->RopeDrawn()) return RandomFreeLine();
    return line;
}

AdjacentLines* AIController::ChooseLine() {
    std::erase_if(_PairsCopy,
                  [](const AdjacentLines* line) { return line->claimedByUser || line->claimedByEnemy; });
    if (_PairsCopy.empty()) return nullptr;

    randomPair = nullptr;
    GetAllAreas();
    AdjacentLines* choice = nullptr;
    if (ScriptedOpeningDue()) {
        choice = ScriptedOpening();
    } else {
        try {
            // Drawn on every move, also when a capture earlier in this run already makes it careful.
            const float roll = rb::Random::Range(kRollMin, kRollMax);
            const bool careful = roll < _AIDifficulty || consecutiveTurns >= 1;
            choice = careful ? CarefulChoice() : PlainChoice();
        } catch (const std::exception& e) {
            rb::Log::Debug("ai", e.what());
            choice = RandomFreeLine();
        }
    }
    randomPair = choice;
    return choice;
}

// ---------------------------------------------------------------------------------------------
// The move

rb::GameObject& AIController::Hand() {
    if (!_AIHand) {
        _AIHand = &gameObject().scene().CreateGameObject("AIHand");
        _AIHand->SetActive(false);
    }
    return *_AIHand;
}

rb::Routine AIController::DrawRope() {
    // The shop's speed upgrade makes the whole turn quicker; the draw itself keeps its place in the
    // shared random sequence.
    const float speed = IncrementalSystem::SpeedFactor();
    const float wait = _DrawDelay.random() / speed;
    // The message is only put together when debug lines are kept: a match plays many turns.
    if (rb::Log::MinLevel() <= rb::LogLevel::Debug)
        rb::Log::Debug("ai", "opponent turn: moving in " + std::to_string(wait) + " s");
    co_await rb::WaitForSeconds(wait);

    AdjacentLines* line = ChooseLine();
    if (!line) co_return;
    rb::Transform* first = line->_Pair[0];
    rb::Transform* second = line->_Pair[1];
    if (!first || !second) {
        rb::Log::Error("ai", "the chosen line lacks a pole");
        co_return;
    }

    const rb::Vec3 p0 = first->position();
    const rb::Vec3 p1 = second->position();
    rb::Vec3 away = p0 - p1;
    const float length = away.Length();
    away = length > kSamePoint ? away / length : rb::Vec3{};
    rb::GameObject& hand = Hand();
    rb::Transform& handTf = hand.transform();
    // A hand still travelling belongs to a move that was taken back.
    rb::DOKill(handTf);
    handTf.SetPosition({p0.x + kHandBehindPole * away.x, p0.y, p0.z + kHandBehindPole * away.z});
    hand.SetActive(true);

    // The rope hangs from the hand while the builder already names the target pole as its end.
    CreateRope(first, &handTf);
    if (CustomRopeGeneratorBase* gen = _RopeGen.get()) gen->end = second;

    const rb::Ref<CustomRopeGeneratorBase> rope = _RopeGen;
    const rb::Ref<AIController> self(this);
    const uint64_t move = moveSerial;
    const rb::Ref<rb::Transform> handRef(&handTf);
    rb::DOMove(handTf, p1, _RopeDrawTime / speed).OnComplete([self, rope, second, p1, move, handRef] {
        AIController* ai = self.get();
        // An undo took the move back while the hand was on its way: it no longer counts.
        if (!ai || ai->moveSerial != move) return;
        ai->consecutiveTurns += 1;
        if (rb::Transform* h = handRef.get()) h->SetPosition(p1);
        ai->StartCoroutine(ai->CompleteRope(rope, second));
    });

    if (GameController* gc = GameController::Instance()) gc->AddEnemyConnector(_RopeObject.get(), line);
}

void AIController::CreateRope(rb::Transform* start, rb::Transform* end) {
    GameController* gc = GameController::Instance();
    rb::GameObject& go = gameObject().scene().CreateGameObject("AI_Rope");
    _RopeObject = &go;

    const RopeType type = gc ? gc->_RopeType : RopeType::Rope;
    CustomRopeGeneratorBase* gen = nullptr;
    CustomChainGenerator* chain = nullptr;
    switch (type) {
        case RopeType::Chain:
            gen = chain = &go.AddComponent<CustomChainGenerator>();
            break;
        case RopeType::Rod:
            gen = &go.AddComponent<CustomRodGenerator>();
            break;
        case RopeType::Rope:
        default:
            gen = &go.AddComponent<CustomRopeGenerator>();
            break;
    }
    _RopeGen = gen;

    gen->start = start;
    gen->end = end;
    // Both sides' ropes share one simulation unless the scene gives the opponent its own.
    gen->solver = _Solver ? _Solver : (gc ? gc->_Solver : nullptr);
    gen->Generate();

    // The opponent's chains are made of its own link pieces (at the match's link scale).
    if (chain) chain->SetLinkPieces(_CustomChainLinkPieces);
    if (gen->_StrandRopeMeshRend) gen->_StrandRopeMeshRend->sharedMaterial = _RopeMat;
}

rb::Routine AIController::CompleteRope(rb::Ref<CustomRopeGeneratorBase> rope, rb::Transform* end) {
    co_await rb::WaitForSeconds(kSettleTime);
    CustomRopeGeneratorBase* gen = rope.get();
    GameController* gc = GameController::Instance();
    if (!gen || !gc) co_return;
    if (gc->_Turn != DrawTurn::Player) {
        // The rope's far end leaves the hand for the pole.
        gen->end = end;
        if (gen->_EndAttachment) {
            gen->_EndAttachment->attachmentType = rb::AttachmentType::Static;
            gen->_EndAttachment->target = end;
        }
        gc->UpdateRopeStats(*gen, false);
        GameSounds::RopePlaced();
        if (_AIHand) _AIHand->SetActive(false);
    } else {
        // The turn was taken back meanwhile: the rope goes, nothing is reported.
        rb::Destroy(&gen->gameObject());
    }
}

// ---------------------------------------------------------------------------------------------
// Undo

void AIController::ResetAI() {
    ++moveSerial;
    _PairsCopy = _PairsInLevel;
    if (_AIHand) _AIHand->SetActive(false);
}

void AIController::StopCreatingRope() {
    ++moveSerial;
    StopAllCoroutines();
    rb::GameObject* go = _RopeObject.get();
    if (!go) return;
    // A rope already reported belongs to the undo group that recorded it, which decides its fate;
    // only the rope of the move in progress is this controller's to remove.
    if (const CustomRopeGeneratorBase* gen = _RopeGen.get(); gen && gen->counted) return;
    rb::Destroy(go);
}
