// The opponent's turn on the real game scene: the wait, the hand and the rope, the report 0.1 s
// after the hand arrives, captures that keep the turn, undo while the move is under way, the
// scripted tutorial reply, chains made of the opponent's link pieces, and a board with nothing left.
#include <gtest/gtest.h>

#include "game/rope/ChainLinkInstances.h"

#include <cmath>

#include "OpponentScene.h"
#include "game/rope/ChainLinkInstances.h"
#include "game/rope/CustomChainGenerator.h"
#include "render/MeshRenderer.h"
#include "rope/Rope.h"

namespace {

using rb::Vec3;

bool Near(Vec3 a, Vec3 b, float eps = 1e-4f) {
    return rb::Distance(a, b) <= eps;
}

class OpponentTurn : public OpponentScene {
  protected:
    rb::GameObject* CurrentRope() { return ai()._RopeObject.get(); }
    rb::GameObject* Hand() { return ai()._AIHand; }
};

TEST_F(OpponentTurn, OneMoveWaitsThenTheHandPullsTheRopeAndTheLineCountsAfterIt) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        rb::Random::InitState(seed);
        StartLevel(2);
        ai()._DrawDelay = {1, 2};
        ai()._RopeDrawTime = 0.5f;

        PlayerRope(Line(1, 2));
        engine.Frame(kDt);
        ASSERT_EQ(gc()._Turn, DrawTurn::Enemy);
        const float turnChange = rb::Time::time();

        // Waiting: nothing on the board yet.
        ASSERT_TRUE(RunUntil([&] { return CurrentRope() != nullptr; }, 3));
        const float decided = rb::Time::time();
        EXPECT_GE(decided - turnChange, 1 - kDt - 1e-3f);
        EXPECT_LE(decided - turnChange, 2 + kDt + 1e-3f);
        AdjacentLines* line = ai().RandomPair();
        ASSERT_NE(line, nullptr);
        EXPECT_FALSE(line->RopeDrawn());
        // The hand starts 0.1 behind the first pole, away from the second, at the pole's height.
        ASSERT_NE(Hand(), nullptr);
        EXPECT_TRUE(Hand()->activeSelf());
        const Vec3 p0 = line->_Pair[0]->position();
        const Vec3 p1 = line->_Pair[1]->position();
        const Vec3 away = (p0 - p1).Normalized();
        EXPECT_TRUE(Near(Hand()->transform().position(), {p0.x + 0.1f * away.x, p0.y, p0.z + 0.1f * away.z}));
        // The rope hangs from the hand; its builder already names the target pole.
        CustomRopeGeneratorBase* gen = ai()._RopeGen.get();
        ASSERT_NE(gen, nullptr);
        EXPECT_EQ(CurrentRope()->name, "AI_Rope");
        EXPECT_EQ(gen->start, line->_Pair[0]);
        EXPECT_EQ(gen->end, line->_Pair[1]);
        ASSERT_NE(gen->_EndAttachment, nullptr);
        EXPECT_EQ(gen->_EndAttachment->target.get(), &Hand()->transform());
        EXPECT_EQ(gen->_EndAttachment->attachmentType, rb::AttachmentType::Dynamic);
        EXPECT_EQ(gen->transform().parent(), &gc()._Solver->transform());
        // Recorded in the current undo group as it starts.
        ASSERT_EQ(gc().CurrentUndoGroup()._EnemyRopesCreated.size(), 1u);
        EXPECT_EQ(gc().CurrentUndoGroup()._EnemyRopesCreated[0].get(), CurrentRope());
        ASSERT_EQ(gc().CurrentUndoGroup()._EnemyRopeConnectors.size(), 1u);
        EXPECT_EQ(gc().CurrentUndoGroup()._EnemyRopeConnectors[0], line);

        // The hand travels for 0.5 s; its arrival counts the move.
        ASSERT_TRUE(RunUntil([&] { return ai().consecutiveTurns == 1; }, 1));
        const float arrived = rb::Time::time();
        EXPECT_NEAR(arrived - decided, 0.5f, kDt + 1e-3f);
        EXPECT_TRUE(Near(Hand()->transform().position(), p1));
        EXPECT_FALSE(line->RopeDrawn());

        // 0.1 s later the line is the opponent's, the rope is fixed to the pole, the hand is gone.
        ASSERT_TRUE(RunUntil([&] { return line->claimedByEnemy; }, 1));
        const float reported = rb::Time::time();
        EXPECT_NEAR(reported - arrived, 0.1f, kDt + 1e-3f);
        EXPECT_GE(reported - turnChange, 1.6f - kDt);
        EXPECT_LE(reported - turnChange, 2.6f + kDt);
        EXPECT_FALSE(line->claimedByUser);
        EXPECT_EQ(gen->_EndAttachment->attachmentType, rb::AttachmentType::Static);
        EXPECT_EQ(gen->_EndAttachment->target.get(), line->_Pair[1]);
        EXPECT_FALSE(Hand()->activeSelf());
        ASSERT_EQ(gc().ropesGenerated.size(), 2u);
        EXPECT_EQ(gc().ropesGenerated[1].get(), gen);

        // Nothing captured: the turn goes back to the player at the end of the frame.
        engine.Frame(kDt);
        EXPECT_EQ(gc()._Turn, DrawTurn::Player);
        EXPECT_EQ(ai().consecutiveTurns, 0);
        EXPECT_TRUE(CurrentRope() != nullptr) << "the counted rope stays on the board";
    }
}

// An undo while the hand is on its way, both as the match controller's UndoMove and as its bare
// steps (every controller routine stopped, the opponent's rope stopped, the opponent reset, the
// player's turn): the rope and the hand go, and when the travel time is over nothing reaches the
// board.
TEST_F(OpponentTurn, UndoWhileTheHandTravelsAddsNothing) {
    for (bool realUndo : {false, true}) {
        SCOPED_TRACE(realUndo ? "UndoMove" : "undo steps");
        StartLevel(2);
        ai()._DrawDelay = {0.5f, 0.5f};
        PlayerRope(Line(1, 2));
        engine.Frame(kDt);
        ASSERT_TRUE(RunUntil([&] { return CurrentRope() != nullptr; }, 2));
        AdjacentLines* line = ai().RandomPair();
        ASSERT_NE(line, nullptr);
        const rb::Ref<rb::GameObject> rope(CurrentRope());
        RunSeconds(0.25f);
        ASSERT_EQ(ai().consecutiveTurns, 0);

        if (realUndo) {
            gc().UndoMove();
        } else {
            gc().StopAllCoroutines();
            ai().StopCreatingRope();
            ai().ResetAI();
            gc().SetTurn(DrawTurn::Player);
        }
        engine.Frame(kDt);
        EXPECT_FALSE(rope);
        EXPECT_FALSE(Hand()->activeSelf());

        RunSeconds(1);
        EXPECT_FALSE(line->RopeDrawn());
        EXPECT_EQ(EnemyLines(), 0);
        EXPECT_EQ(gc().ropesGenerated.size(), 1u);
        EXPECT_EQ(gc()._Turn, DrawTurn::Player);
        // The move taken back is not counted as one of the opponent's lines.
        EXPECT_EQ(ai().consecutiveTurns, 0);
        EXPECT_TRUE(OpponentRopes().empty());

        // The next opponent turn plays normally.
        PlayerRope(Line(2, 3));
        engine.Frame(kDt);
        ASSERT_EQ(gc()._Turn, DrawTurn::Enemy);
        ASSERT_TRUE(RunUntil([&] { return EnemyLines() == 1; }, 3));
        EXPECT_EQ(OpponentRopes().size(), 1u);
    }
}

// An undo while the opponent still waits: its move has no rope yet, and its rope from the previous
// exchange, already counted, stays where it is.
TEST_F(OpponentTurn, UndoWhileTheOpponentWaitsKeepsItsCountedRope) {
    StartLevel(2);
    ai()._DrawDelay = {0.5f, 0.5f};
    PlayerRope(Line(1, 2));
    engine.Frame(kDt);
    ASSERT_TRUE(RunUntil([&] { return EnemyLines() == 1 && gc()._Turn == DrawTurn::Player; }, 3));
    const rb::Ref<rb::GameObject> counted(CurrentRope());
    ASSERT_TRUE(counted);

    // The player's next line (one not taken), then the undo during the opponent's wait.
    for (AdjacentLines* line : gc()._AllPairsInLevel)
        if (!line->RopeDrawn()) {
            PlayerRope(*line);
            break;
        }
    engine.Frame(kDt);
    ASSERT_EQ(gc()._Turn, DrawTurn::Enemy);
    RunSeconds(0.2f);
    gc().StopAllCoroutines();
    ai().StopCreatingRope();
    ai().ResetAI();
    gc().SetTurn(DrawTurn::Player);
    RunSeconds(1);
    EXPECT_TRUE(counted);
    EXPECT_EQ(OpponentRopes().size(), 1u);
    EXPECT_EQ(EnemyLines(), 1);
}

// Level 1 with its tutorials done: the opponent closes the square the player left one side short,
// keeps the turn, and its next move is careful although its difficulty says never.
TEST_F(OpponentTurn, ACaptureKeepsTheTurnAndTheNextMoveIsCareful) {
    rb::Settings::Current().SetInt(DataStrings::_CreateRopeTut, 1);
    rb::Settings::Current().SetInt(DataStrings::_ConquerAreaTut, 1);
    StartLevel(1);
    ai()._DrawDelay = {0.3f, 0.3f};
    ai()._AIDifficulty = 100;
    Claim(Line(1, 2), true);
    Claim(Line(1, 4), true);
    PlayerRope(Line(2, 5));
    engine.Frame(kDt);
    ASSERT_EQ(gc()._Turn, DrawTurn::Enemy);

    CaptureArea& square = *layout()._Areas[0];
    ASSERT_TRUE(RunUntil([&] { return square.enemyWon; }, 2));
    EXPECT_TRUE(Line(4, 5).claimedByEnemy);
    EXPECT_EQ(ai().consecutiveTurns, 1);
    EXPECT_EQ(gc().enemyAcquiredArea, 1);
    // From here on only the capture makes the opponent careful.
    ai()._AIDifficulty = 1;
    engine.Frame(kDt);
    EXPECT_EQ(gc()._Turn, DrawTurn::Enemy);

    // Careful: the only untouched square's lines shared with three-sided squares are skipped for its
    // line on the board's edge; the plain choice would have been its first line, 5-6.
    ASSERT_TRUE(RunUntil([&] { return EnemyLines() == 2; }, 3));
    EXPECT_TRUE(Line(6, 9).claimedByEnemy);
    EXPECT_FALSE(Line(5, 6).RopeDrawn());
    engine.Frame(kDt);
    EXPECT_EQ(gc()._Turn, DrawTurn::Player);
    EXPECT_EQ(ai().consecutiveTurns, 0);
    EXPECT_EQ(OpponentRopes().size(), 2u);
}

TEST_F(OpponentTurn, NothingHappensWhenEveryLineIsDrawn) {
    StartLevel(2);
    ai()._DrawDelay = {0.2f, 0.2f};
    for (AdjacentLines* line : gc()._AllPairsInLevel) Claim(*line, true);
    gc().SetTurn(DrawTurn::Enemy);
    RunSeconds(2);
    EXPECT_TRUE(OpponentRopes().empty());
    EXPECT_TRUE(ai()._PairsCopy.empty());
    EXPECT_TRUE(Hand() == nullptr || !Hand()->activeSelf());
    EXPECT_EQ(gc()._Turn, DrawTurn::Enemy);
    EXPECT_TRUE(gc().ropesGenerated.empty());
}

// On the first level, right after the player's first tutorial line, the opponent answers with the
// layout's scripted line (between the poles of _EnemyStepOne) without drawing a random number; when
// that line is taken, or the layout names no such line, it draws a random free line instead.
TEST_F(OpponentTurn, ScriptedReplyToTheFirstTutorialLineAndItsFallback) {
    StartLevel(1);
    ASSERT_EQ(hud().RopeTutorialComplete(), 0);
    ASSERT_EQ(layout()._EnemyStepOne.size(), 2u);
    hud().ropeCreateTutCount = 1;
    const AdjacentLines& scripted = Line(4, 5);

    rb::Random::InitState(3);
    AdjacentLines* line = ai().ChooseLine();
    const rb::Random::State afterScripted = rb::Random::GetState();
    rb::Random::InitState(3);
    EXPECT_TRUE(line && line->IsSame(scripted));
    EXPECT_EQ(afterScripted.x, rb::Random::GetState().x);
    EXPECT_EQ(afterScripted.w, rb::Random::GetState().w);

    // Taken already: one integer draw picks a free line.
    Claim(scripted, true);
    std::vector<AdjacentLines*> free;
    ai().GetAllFreePairs(free);
    rb::Random::InitState(3);
    line = ai().ChooseLine();
    rb::Random::InitState(3);
    EXPECT_EQ(line, free[static_cast<size_t>(rb::Random::Range(0, static_cast<int>(free.size())))]);
    EXPECT_FALSE(line->IsSame(scripted));

    // A layout without the scripted move: an error naming the layout and the field, and a free line.
    rb::LogCapture log;
    layout()._EnemyStepOne.clear();
    line = ai().ChooseLine();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->RopeDrawn());
    EXPECT_TRUE(log.Contains("_EnemyStepOne"));
    EXPECT_TRUE(log.Contains(layout().gameObject().name));
}

TEST_F(OpponentTurn, ScriptedReplyIsPlayedOnTheBoard) {
    StartLevel(1);
    ai()._DrawDelay = {0.2f, 0.2f};
    PlayerRope(Line(1, 2));
    hud().ropeCreateTutCount = 1;  // as the player's tutorial rope completion leaves it
    engine.Frame(kDt);
    ASSERT_EQ(gc()._Turn, DrawTurn::Enemy);
    ASSERT_TRUE(RunUntil([&] { return EnemyLines() == 1; }, 2));
    EXPECT_TRUE(Line(4, 5).claimedByEnemy);
}

// A Chain level: the opponent's chain is made of the opponent's link pieces at the match's link
// scale; the player's chains keep the match controller's pieces.
TEST_F(OpponentTurn, OpponentChainsUseTheOpponentsLinkPieces) {
    StartLevel(6);
    ASSERT_EQ(gc()._RopeType, RopeType::Chain);
    rb::GameObject& playerLink = engine.ActiveScene().CreateTemplate("PlayerLink");
    playerLink.AddComponent<rb::MeshRenderer>().SetPrimitive(rb::PrimitiveType::Torus);
    rb::GameObject& enemyLink = engine.ActiveScene().CreateTemplate("EnemyLink");
    enemyLink.AddComponent<rb::MeshRenderer>().SetPrimitive(rb::PrimitiveType::Torus);
    gc()._CustomChainLinkPieces = {&playerLink};
    gc()._CustomChainLinkScale = {0.3f, 0.3f, 0.6f};
    ai()._CustomChainLinkPieces = {&enemyLink};
    ai()._DrawDelay = {0.2f, 0.2f};

    PlayerRope(Line(1, 2));
    engine.Frame(kDt);
    ASSERT_TRUE(RunUntil([&] { return CurrentRope() != nullptr; }, 2));
    auto* chain = dynamic_cast<CustomChainGenerator*>(ai()._RopeGen.get());
    ASSERT_NE(chain, nullptr);
    ASSERT_NE(chain->_CustomChainRenderer, nullptr);
    ASSERT_EQ(chain->_CustomChainRenderer->linkPieces.size(), 1u);
    EXPECT_EQ(chain->_CustomChainRenderer->linkPieces[0].get(), &enemyLink);
    EXPECT_EQ(chain->_CustomChainRenderer->linkScale, Vec3(0.3f, 0.3f, 0.6f));
    EXPECT_EQ(chain->_StrandRopeMeshRend, nullptr);
    engine.Frame(kDt);
    // The links are drawn as instances of the opponent's piece: its mesh and its material.
    ASSERT_NE(chain->_LinkInstances, nullptr);
    const auto& parts = chain->_LinkInstances->parts();
    ASSERT_EQ(parts.size(), 1u);
    const rb::MeshRenderer& enemyMesh = *enemyLink.GetComponent<rb::MeshRenderer>();
    EXPECT_EQ(parts[0]->mesh, enemyMesh.mesh);
    EXPECT_EQ(parts[0]->sharedMaterial, enemyMesh.sharedMaterial);
    EXPECT_TRUE(parts[0]->visible);
    EXPECT_EQ(parts[0]->instances().size(), chain->_CustomChainRenderer->Links().size());
    EXPECT_FALSE(parts[0]->instances().empty());
    EXPECT_TRUE(chain->_CustomChainRenderer->linkInstances().empty()) << "no object per link";
    EXPECT_EQ(gc()._CustomChainLinkPieces.size(), 1u);
    EXPECT_EQ(gc()._CustomChainLinkPieces[0], &playerLink);
}

}  // namespace
