// Whole matches on shipped levels: the opponent plays every one of its turns by itself, the
// player's lines are fed in as finished ropes of the level's rope type (start and end on the two
// poles) through UpdateRopeStats, and the match runs from the start to the level-end panel. A
// seeded match is played twice and must make the same moves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/Core.h"
#include "game/ai/AIController.h"
#include "game/board/CaptureArea.h"
#include "game/board/GameController.h"
#include "game/board/LevelDetailScript.h"
#include "game/levels/DataStrings.h"
#include "game/rope/CustomChainGenerator.h"
#include "game/rope/CustomRodGenerator.h"
#include "game/rope/CustomRopeGenerator.h"
#include "game/scene/GameScene.h"
#include "game/ui/UIManager.h"
#include "rope/Rope.h"
#include "services/Services.h"
#include "store/Settings.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
// Far more than any shipped level needs (about 2 s of game time per move).
constexpr int kFrameLimit = 60 * 60 * 10;

struct Move {
    bool byUser;
    std::string line;
    bool captured;
    bool operator==(const Move&) const = default;
};

struct Result {
    std::string error;
    std::vector<Move> moves;
    int user = 0, enemy = 0;
    int userExpected = 0, enemyExpected = 0;
    bool wonPanel = false, lostPanel = false;
    int opponentRopes = 0, opponentLines = 0, badOpponentRopes = 0;
    int lines = 0, linesClaimedOnce = 0;
};

std::string LineName(const rb::Transform* a, const rb::Transform* b) {
    std::string x = a ? a->gameObject().name : "?", y = b ? b->gameObject().name : "?";
    return x < y ? x + "-" + y : y + "-" + x;
}

// The player's rope on `line`, made and released the way the player's rope drawing makes it, and
// handed to the match.
void PlayerRope(GameController& gc, AdjacentLines& line) {
    rb::GameObject& go = rb::ActiveScene().CreateGameObject("Rope");
    CustomRopeGeneratorBase* gen = nullptr;
    switch (gc._RopeType) {
        case RopeType::Chain:
            gen = &go.AddComponent<CustomChainGenerator>();
            break;
        case RopeType::Rod:
            gen = &go.AddComponent<CustomRodGenerator>();
            break;
        case RopeType::Rope:
            gen = &go.AddComponent<CustomRopeGenerator>();
            break;
    }
    gen->start = line._Pair[0];
    gen->end = line._Pair[1];
    gen->solver = gc._Solver;
    gen->Generate();
    if (gen->_EndAttachment) gen->_EndAttachment->attachmentType = rb::AttachmentType::Static;
    gc.UpdateRopeStats(*gen, true);
}

// The player's choice: a free line that leaves no area one side short when there is one, drawn from
// the shared random source (so that the whole match follows the seed).
AdjacentLines& PlayerChoice(GameController& gc) {
    std::vector<AdjacentLines*> free, safe;
    for (AdjacentLines* line : gc._AllPairsInLevel) {
        if (line->RopeDrawn()) continue;
        free.push_back(line);
        bool givesAway = false;
        for (CaptureArea* area : gc._Areas) {
            int open = 0;
            bool has = false;
            for (const AdjacentLines& l : area->_AdjacentLines) {
                open += l.RopeDrawn() ? 0 : 1;
                has = has || l.IsSame(*line);
            }
            givesAway = givesAway || (has && open == 2);
        }
        if (!givesAway) safe.push_back(line);
    }
    std::vector<AdjacentLines*>& pool = safe.empty() ? free : safe;
    return *pool[static_cast<size_t>(rb::Random::Range(0, static_cast<int>(pool.size())))];
}

int CompletedAreas(const GameController& gc) {
    int n = 0;
    for (const CaptureArea* a : gc._Areas) n += a->Completed() ? 1 : 0;
    return n;
}

Result PlayMatch(int level, uint32_t seed) {
    Result r;
    rb::ResetServicesForTests();
    rb::Settings::Install(std::make_unique<rb::MemorySettingsBackend>());
    rb::Random::InitState(seed);
    rb::Engine engine;
    r.error = GameScene::Register(engine, std::string(ROPEBOX_SOURCE_DIR) + "/data");
    if (!r.error.empty()) return r;
    rb::AdService::Get().config.interstitialMode = rb::InterstitialMode::None;
    rb::Settings::Current().SetInt(DataStrings::_Level, level);
    engine.LoadScene(GameScene::kName);
    engine.Frame(kDt);

    GameController& gc = *GameController::Instance();
    UIManager& hud = *gc._UIManager;
    size_t reported = 0;
    int completed = 0;
    // Records the ropes drawn since the last call, each with whether it completed an area.
    auto recordNewRopes = [&] {
        while (reported < gc.ropesGenerated.size()) {
            const CustomRopeGeneratorBase* rope = gc.ropesGenerated[reported++].get();
            const int now = CompletedAreas(gc);
            r.moves.push_back(
                {rope->gameObject().name != "AI_Rope", LineName(rope->start, rope->end), now > completed});
            completed = now;
        }
    };
    int frame = 0;
    for (; frame < kFrameLimit; ++frame) {
        if ((hud._LevelCompletePanel && hud._LevelCompletePanel->activeSelf()) ||
            (hud._LevelFailPanel && hud._LevelFailPanel->activeSelf()))
            break;
        // The player declines the advert for a multiplier area it captured.
        if (gc.completedArea) gc.GiveNormalPoints();
        if (gc._State == GameState::Gameplay && gc._Turn == DrawTurn::Player)
            PlayerRope(gc, PlayerChoice(gc));
        recordNewRopes();
        engine.Frame(kDt);
        recordNewRopes();
    }
    if (frame == kFrameLimit) r.error = "no level-end panel after " + std::to_string(frame) + " frames";
    // Let the last ropes come to rest on their poles.
    for (int i = 0; i < 120; ++i) engine.Frame(kDt);

    r.user = gc.userAcquiredArea;
    r.enemy = gc.enemyAcquiredArea;
    for (const CaptureArea* area : gc._Areas) {
        const int value = area->_AdBasedMulti ? 1 : (area->_HasMultiplier ? area->_MultiVal : 1);
        if (area->userWon) r.userExpected += value;
        if (area->enemyWon) r.enemyExpected += value;
    }
    r.wonPanel = hud._LevelCompletePanel && hud._LevelCompletePanel->activeSelf();
    r.lostPanel = hud._LevelFailPanel && hud._LevelFailPanel->activeSelf();
    for (const AdjacentLines* line : gc._AllPairsInLevel) {
        ++r.lines;
        r.linesClaimedOnce += line->claimedByUser != line->claimedByEnemy ? 1 : 0;
        r.opponentLines += line->claimedByEnemy ? 1 : 0;
    }
    for (CustomRopeGeneratorBase* rope : engine.ActiveScene().FindObjectsOfType<CustomRopeGeneratorBase>()) {
        if (rope->gameObject().name != "AI_Rope") continue;
        ++r.opponentRopes;
        const AdjacentLines* line = gc.GetLineForPoints(rope->start, rope->end);
        const rb::RopeActorBase* actor = rope->gameObject().GetComponent<rb::RopeActorBase>();
        // Counted for the opponent, fixed statically to its end pole, its far end resting there.
        const bool good = line && line->claimedByEnemy && rope->_EndAttachment &&
                          rope->_EndAttachment->attachmentType == rb::AttachmentType::Static &&
                          rope->_EndAttachment->target.get() == rope->end && actor &&
                          rb::Distance(actor->positions().back(), rope->end->position()) < 0.05f;
        r.badOpponentRopes += good ? 0 : 1;
    }
    return r;
}

class OpponentMatch : public ::testing::TestWithParam<int> {};

TEST_P(OpponentMatch, RunsFromTheStartToTheLevelEndPanel) {
    const Result r = PlayMatch(GetParam(), 4242);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.linesClaimedOnce, r.lines);
    ASSERT_EQ(static_cast<int>(r.moves.size()), r.lines);
    EXPECT_EQ(r.opponentRopes, r.opponentLines);
    EXPECT_GT(r.opponentLines, 0);
    EXPECT_EQ(r.badOpponentRopes, 0);
    EXPECT_EQ(r.user, r.userExpected);
    EXPECT_EQ(r.enemy, r.enemyExpected);
    EXPECT_EQ(r.wonPanel, r.user > r.enemy);
    EXPECT_EQ(r.lostPanel, r.user <= r.enemy);
    // A side moves again after each capture, and only then.
    EXPECT_TRUE(r.moves.front().byUser);
    for (size_t i = 1; i < r.moves.size(); ++i)
        EXPECT_EQ(r.moves[i].byUser, r.moves[i - 1].captured ? r.moves[i - 1].byUser : !r.moves[i - 1].byUser)
            << "move " << i;
}

// A rope level, a chain level with multipliers, a rod level, a chain level with advert multipliers.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, OpponentMatch, ::testing::Values(3, 6, 9, 12));

TEST(OpponentMatchDeterminism, TheSameSeedPlaysTheSameMatch) {
    const Result first = PlayMatch(6, 77);
    const Result second = PlayMatch(6, 77);
    ASSERT_EQ(first.error, "");
    ASSERT_EQ(second.error, "");
    EXPECT_EQ(first.moves, second.moves);
    EXPECT_EQ(first.user, second.user);
    EXPECT_EQ(first.enemy, second.enemy);
    // Another seed plays another match.
    const Result other = PlayMatch(6, 78);
    EXPECT_NE(first.moves, other.moves);
}

}  // namespace
