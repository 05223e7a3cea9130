// Undo: taking back the last exchange, by the HUD's undo button, with its free count and its states.
// Level 1's pole holders, by position (x to the right, z up the screen):
//   7 8 9
//   4 5 6
//   1 2 3
// Area 0 has the corners 1 2 4 5, area 1: 2 3 5 6, area 2: 4 5 7 8, area 3: 5 6 8 9.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TouchFixture.h"
#include "game/board/Multiplier.h"
#include "ui/Text.h"

namespace {

class UndoTest : public TouchFixture {
  protected:
    // Every area's claim count agrees with its drawn lines, and a captured area has all of them.
    void ExpectBoardConsistent() {
        for (CaptureArea* a : layout()._Areas) {
            int drawn = 0;
            for (const AdjacentLines& l : a->_AdjacentLines) drawn += l.RopeDrawn() ? 1 : 0;
            EXPECT_EQ(a->_RopesDrawn, drawn) << a->gameObject().name;
            if (a->Completed()) {
                EXPECT_EQ(drawn, static_cast<int>(a->_AdjacentLines.size())) << a->gameObject().name;
            }
        }
    }
    void TapUndo() { Tap(hud()._UndoAdBtn); }
    bool UndoUsable() { return hud()._UndoAdBtn->interactable() && !Active(hud()._UndoBtnOff); }
};

TEST_F(UndoTest, AtTheStartOfThePlayersTurnTheWholeLastExchangeGoesBack) {
    StartWithoutTutorials(1);
    StallOpponent();
    PreDraw({{1, 2}, {1, 4}, {2, 5}});
    // The player captures area 0, moves again without a capture; the opponent replies.
    PlayerDraws(4, 5);
    ASSERT_EQ(gc().userAcquiredArea, 1);
    ASSERT_TRUE(Area(0).userWon);
    ASSERT_EQ(gc()._AreaWinStreak, 1);
    PlayerDraws(2, 3);
    ASSERT_EQ(gc()._Turn, DrawTurn::Enemy);
    OpponentDraws(3, 6);
    ASSERT_EQ(gc()._Turn, DrawTurn::Player);
    ASSERT_EQ(gc()._UndoGroupsCount, 2);
    ASSERT_TRUE(gc().CurrentUndoGroup()._PlayerRopesCreated.empty());
    EXPECT_EQ(RopeObjects("Rope"), 2);
    EXPECT_EQ(RopeObjects("AI_Rope"), 1);
    ASSERT_TRUE(UndoUsable());

    TapUndo();
    Frames(1);
    EXPECT_EQ(gc()._Turn, DrawTurn::Player);
    EXPECT_EQ(TurnText(), "YOUR");
    // The board as it was before that turn.
    EXPECT_FALSE(Line(4, 5).RopeDrawn());
    EXPECT_FALSE(Line(2, 3).RopeDrawn());
    EXPECT_FALSE(Line(3, 6).RopeDrawn());
    EXPECT_TRUE(Line(1, 2).claimedByUser);
    EXPECT_FALSE(Area(0).Completed());
    EXPECT_EQ(Area(0)._RopesDrawn, 3);
    ExpectBoardConsistent();
    EXPECT_EQ(gc().userAcquiredArea, 0);
    EXPECT_EQ(gc().enemyAcquiredArea, 0);
    RunSeconds(0.6f);
    EXPECT_EQ(UserScoreText(), "0");
    EXPECT_EQ(EnemyScoreText(), "0");
    EXPECT_EQ(RopeObjects("Rope"), 0);
    EXPECT_EQ(RopeObjects("AI_Rope"), 0);
    EXPECT_EQ(gc()._AreaWinStreak, 0);
    // One fresh group, nothing older to take back.
    EXPECT_EQ(gc()._UndoGroupsCount, 1);
    EXPECT_EQ(gc()._UndoGroups.size(), 1u);
    EXPECT_FALSE(UndoUsable());
    // The player plays on from there.
    PlayerDraws(4, 5);
    EXPECT_EQ(gc().userAcquiredArea, 1);
}

TEST_F(UndoTest, DuringTheOpponentsHandTravelItsRopeAndThePlayersMoveGoBack) {
    StartWithoutTutorials(1);
    // Every area already has two lines, so the opponent's line borders areas with claims.
    PreDraw({{1, 2}, {2, 3}, {3, 6}, {6, 9}, {9, 8}, {8, 7}, {7, 4}, {4, 1}});
    PlayerDraws(2, 5);
    ASSERT_EQ(gc()._Turn, DrawTurn::Enemy);
    ASSERT_TRUE(UntilOpponentRopeStarted());
    // The hand is on its way; nothing of its line is counted yet.
    ASSERT_EQ(DrawnLines(), 9);
    AIController& ai = *AIController::Instance();
    ASSERT_NE(ai._AIHand, nullptr);
    EXPECT_TRUE(ai._AIHand->activeSelf());
    EXPECT_EQ(RopeObjects("AI_Rope"), 1);

    gc().UndoMove();
    Frames(1);
    EXPECT_EQ(gc()._Turn, DrawTurn::Player);
    EXPECT_FALSE(Line(2, 5).RopeDrawn());
    EXPECT_EQ(DrawnLines(), 8);
    EXPECT_FALSE(ai._AIHand->activeSelf());
    EXPECT_EQ(RopeObjects("AI_Rope"), 0);
    EXPECT_EQ(RopeObjects("Rope"), 0);
    ExpectBoardConsistent();
    // When the travel time runs out nothing is added to the board, and the player still moves.
    RunSeconds(1.5f);
    EXPECT_EQ(DrawnLines(), 8);
    EXPECT_EQ(gc()._Turn, DrawTurn::Player);
    EXPECT_EQ(RopeObjects("AI_Rope"), 0);
    ExpectBoardConsistent();
}

TEST_F(UndoTest, BeforeTheOpponentsHandSetsOffItsMoveIsCancelled) {
    StartWithoutTutorials(1);
    PlayerDraws(1, 2);
    ASSERT_EQ(gc()._Turn, DrawTurn::Enemy);
    gc().UndoMove();
    RunSeconds(3);
    EXPECT_EQ(DrawnLines(), 0);
    EXPECT_EQ(gc()._Turn, DrawTurn::Player);
    EXPECT_EQ(RopeObjects("AI_Rope"), 0);
}

TEST_F(UndoTest, WhileThePlayersRopeSettlesItNeverCounts) {
    StartWithoutTutorials(1);
    StallOpponent();
    PreDraw({{1, 2}, {1, 4}});
    DownAt(Grip(Tip(4)));
    MoveTo(Ground(Tip(5)->position()));
    UpAt(Grip(Tip(5)));
    ASSERT_EQ(gc().CurrentUndoGroup()._PlayerRopesCreated.size(), 1u);
    gc().UndoMove();
    RunSeconds(0.3f);
    EXPECT_FALSE(Line(4, 5).RopeDrawn());
    EXPECT_EQ(Area(0)._RopesDrawn, 2);
    EXPECT_EQ(RopeObjects("Rope"), 0);
    ExpectBoardConsistent();
    EXPECT_EQ(gc()._Turn, DrawTurn::Player);
}

TEST_F(UndoTest, AMultiplierCaptureGoesBackWithItsDisplayAndValue) {
    // Level 6: the centre area (holders 6 7 10 11) counts double.
    StartLevel(6);
    StallOpponent();
    CaptureArea& centre = Area(4);
    ASSERT_TRUE(centre._HasMultiplier);
    ASSERT_NE(centre._Multiplier, nullptr);
    rb::GameObject* display = centre._Multiplier->_MultiParent;
    ASSERT_NE(display, nullptr);
    ASSERT_TRUE(display->activeSelf());
    PreDraw({{6, 7}, {6, 10}, {7, 11}});
    PlayerDraws(10, 11);
    ASSERT_TRUE(centre.userWon);
    ASSERT_EQ(gc().userAcquiredArea, 2);
    ASSERT_FALSE(display->activeSelf());
    // Still the player's turn: the current group holds the capture.
    ASSERT_EQ(gc()._Turn, DrawTurn::Player);
    gc().UndoMove();
    RunSeconds(0.6f);
    EXPECT_FALSE(centre.Completed());
    EXPECT_TRUE(display->activeSelf());
    EXPECT_EQ(gc().userAcquiredArea, 0);
    EXPECT_EQ(UserScoreText(), "0");
    ExpectBoardConsistent();
    // Captured again, it counts double again.
    PlayerDraws(10, 11);
    EXPECT_EQ(gc().userAcquiredArea, 2);
}

TEST_F(UndoTest, AnUndoneAdvertMultiplierAreaLeavesNoChoicePending) {
    // Level 12: the centre area (holders 15 16 21 22) offers triple points for an advert.
    StartLevel(12);
    StallOpponent();
    CaptureArea& bonus = Area(12);
    ASSERT_TRUE(bonus._AdBasedMulti);
    PreDraw({{15, 16}, {15, 21}, {16, 22}});
    PlayerDraws(21, 22);
    ASSERT_TRUE(Active(hud()._ExtraPointsADPanel));
    ASSERT_NE(gc().completedArea, nullptr);
    gc().UndoMove();
    Frames(1);
    EXPECT_EQ(gc().completedArea, nullptr);
    EXPECT_FALSE(Active(hud()._ExtraPointsADPanel));
    EXPECT_FALSE(bonus.Completed());
    EXPECT_TRUE(bonus._Multiplier->_MultiParent->activeSelf());
    // A late press of the panel's buttons scores nothing.
    gc().GiveNormalPoints();
    gc().GiveExtraPointsAfterVideo();
    RunSeconds(0.3f);
    EXPECT_EQ(gc().userAcquiredArea, 0);
}

TEST_F(UndoTest, TheFreeCountGoesFromOneToZeroToMinusOne) {
    StartWithoutTutorials(1);
    ASSERT_EQ(gc()._UndoMovesLeft, 1);
    PlayerDraws(1, 2);
    UntilPlayerTurn();
    ASSERT_TRUE(UndoUsable());
    EXPECT_EQ(hud()._UndoCountTxt->text(), ": 1");
    EXPECT_FALSE(Active(hud()._UndoAdImg));
    // The player sees the free count in the badge on the button's corner.
    EXPECT_TRUE(Active(hud()._UndoCountBadge));
    EXPECT_EQ(hud()._UndoCountBadgeText->text(), "1");

    // Free: at once.
    TapUndo();
    EXPECT_EQ(gc()._UndoMovesLeft, 0);
    EXPECT_EQ(Saved().GetInt(DataStrings::_UndoMovesLeft, 1), 0);
    EXPECT_EQ(DrawnLines(), 0);
    EXPECT_EQ(hud()._UndoCountTxt->text(), "");
    EXPECT_TRUE(Active(hud()._UndoAdImg));
    // The advert mark takes the badge's corner.
    EXPECT_FALSE(Active(hud()._UndoCountBadge));

    PlayerDraws(4, 5);
    UntilPlayerTurn();
    ASSERT_TRUE(UndoUsable());
    const int drawn = DrawnLines();
    ASSERT_GE(drawn, 2);
    // No free undo left and no advert ready: nothing happens.
    rb::AdService::Get().config.rewardedReady = false;
    TapUndo();
    RunSeconds(0.2f);
    EXPECT_EQ(DrawnLines(), drawn);
    EXPECT_EQ(gc()._UndoMovesLeft, 0);
    // Paid by a watched advert.
    rb::AdService::Get().config.rewardedReady = true;
    TapUndo();
    RunSeconds(0.2f);
    EXPECT_EQ(DrawnLines(), 0);
    EXPECT_EQ(gc()._UndoMovesLeft, -1);
    EXPECT_EQ(Saved().GetInt(DataStrings::_UndoMovesLeft, 1), -1);
    EXPECT_EQ(hud()._UndoCountTxt->text(), "");
}

TEST_F(UndoTest, ButtonStatesAndTheTutorialOverlay) {
    StartWithoutTutorials(1);
    StallOpponent();
    // Level start: one group.
    EXPECT_TRUE(Active(hud()._UndoBtnOff));
    EXPECT_FALSE(hud()._UndoAdBtn->interactable());
    EXPECT_FALSE(Active(hud()._UndoTutorial));
    EXPECT_FALSE(Active(hud()._UndoTutBG));

    // The opponent scores in its reply.
    PreDraw({{1, 2}, {1, 4}, {2, 5}});
    PlayerDraws(2, 3);
    ASSERT_EQ(gc()._Turn, DrawTurn::Enemy);
    OpponentDraws(4, 5);
    ASSERT_EQ(gc().enemyAcquiredArea, 1);
    ASSERT_EQ(gc()._Turn, DrawTurn::Enemy);
    OpponentDraws(3, 6);
    ASSERT_EQ(gc()._Turn, DrawTurn::Player);
    EXPECT_FALSE(Active(hud()._UndoBtnOff));
    EXPECT_TRUE(hud()._UndoAdBtn->interactable());
    EXPECT_FALSE(Active(hud()._UndoAdImg));
    EXPECT_EQ(hud()._UndoCountTxt->text(), ": 1");
    EXPECT_TRUE(Active(hud()._UndoTutorial));
    EXPECT_TRUE(Active(hud()._UndoTutBG));

    // No free undo and no advert: the press only closes the tutorial, for good.
    gc()._UndoMovesLeft = 0;
    rb::AdService::Get().config.rewardedReady = false;
    TapUndo();
    RunSeconds(0.2f);
    EXPECT_FALSE(Active(hud()._UndoTutorial));
    EXPECT_FALSE(Active(hud()._UndoTutBG));
    EXPECT_EQ(Saved().GetInt(DataStrings::_UndoTutorial, 0), 1);
    EXPECT_TRUE(Line(4, 5).claimedByEnemy);
    EXPECT_EQ(gc().enemyAcquiredArea, 1);
}

TEST_F(UndoTest, ANegativeSavedCountShowsAsNoFreeUndo) {
    Saved().SetInt(DataStrings::_UndoMovesLeft, -3);
    StartWithoutTutorials(1);
    EXPECT_EQ(gc()._UndoMovesLeft, -3);
    EXPECT_TRUE(Active(hud()._UndoAdImg));
    EXPECT_EQ(hud()._UndoCountTxt->text(), "");
}

TEST_F(UndoTest, WithNothingToTakeBackNothingChanges) {
    StartWithoutTutorials(1);
    gc().UndoMove();
    EXPECT_EQ(gc()._UndoGroupsCount, 1);
    EXPECT_EQ(gc()._UndoGroups.size(), 1u);
    EXPECT_EQ(gc()._UndoMovesLeft, 1);
    EXPECT_FALSE(Saved().HasKey(DataStrings::_UndoMovesLeft));
    // The match goes on as before.
    PlayerDraws(1, 2);
    EXPECT_TRUE(Line(1, 2).claimedByUser);
}

TEST_F(UndoTest, RemovePairsForUndoDropsOneRecord) {
    StartWithoutTutorials(1);
    const size_t n = gc()._AllPairsInLevel.size();
    gc().RemovePairsForUndo(Tip(2), Tip(1));
    EXPECT_EQ(gc()._AllPairsInLevel.size(), n - 1);
    EXPECT_EQ(gc().GetLineForPoints(Tip(1), Tip(2)), nullptr);
    gc().RemovePairsForUndo(Tip(1), Tip(3));
    EXPECT_EQ(gc()._AllPairsInLevel.size(), n - 1);
}

}  // namespace
