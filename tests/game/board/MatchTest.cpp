// Whole matches and the turn rules, on the shipped levels, driven through UpdateRopeStats.
#include <gtest/gtest.h>

#include <algorithm>

#include "MatchFixture.h"
#include "game/board/Multiplier.h"
#include "game/board/UserAppreciation.h"
#include "game/ui/CoinRewards.h"
#include "ui/Button.h"
#include "ui/Image.h"

namespace {

// Level 1 is a 2 x 2 board. Its pole holders, by position:
//   1 2 3
//   4 5 6
//   7 8 9
// Area 0 has the corners 1 2 4 5, area 1: 2 3 5 6, area 2: 4 5 7 8, area 3: 5 6 8 9.
struct Move {
    int a, b;
    bool byPlayer;    // the side expected to draw it (the side whose turn it is)
    int user, enemy;  // the scores after it
    DrawTurn next;    // whose turn it is once the frame has ended
};

using MatchTest = MatchFixture;

TEST_F(MatchTest, LevelStartShowsTheBoardAndGivesThePlayerTheFirstTurn) {
    StartLevel(1);
    EXPECT_EQ(gc()._State, GameState::Gameplay);
    EXPECT_EQ(gc()._Turn, DrawTurn::Player);
    EXPECT_EQ(TurnText(), "YOUR");
    EXPECT_EQ(gc()._AllPairsInLevel.size(), 12u);
    EXPECT_EQ(gc()._Areas.size(), 4u);
    EXPECT_EQ(hud()._LevelNumberText->text(), "1");
    EXPECT_EQ(hud()._CurrentLevelInProgress->text(), "1");
    EXPECT_EQ(UserScoreText(), "0");
    EXPECT_EQ(EnemyScoreText(), "0");
    EXPECT_FALSE(Active(hud()._StartScreen));
    // One undo group, the saved free undo (default 1) loaded.
    EXPECT_EQ(gc()._UndoGroupsCount, 1);
    EXPECT_EQ(gc()._UndoGroups.size(), 1u);
    EXPECT_EQ(gc()._UndoMovesLeft, 1);
    // Started reports go out once, with the level number.
    ASSERT_EQ(rb::GameServices::Reports().size(), 1u);
    EXPECT_EQ(rb::GameServices::Reports()[0].kind, rb::GameReport::Kind::Started);
    EXPECT_EQ(rb::GameServices::Reports()[0].level, 1);
    ASSERT_EQ(AnalyticsLines().size(), 1u);
    EXPECT_NE(AnalyticsLines()[0].find("\"status\":\"Start\""), std::string::npos);
    EXPECT_NE(AnalyticsLines()[0].find("\"level\":\"1\""), std::string::npos);
    EXPECT_EQ(rb::Time::targetFrameRate(), 60);
}

// The score cards: the opponent's name from the game file on its card, and the glow and full size
// on the card of the side to move as the turn passes back and forth.
TEST_F(MatchTest, TheCardOfTheSideToMoveIsLit) {
    StartLevel(1);
    EXPECT_EQ(hud()._OpponentName, "ROBO");
    ASSERT_TRUE(hud()._UserCard && hud()._EnemyCard && hud()._UserCardGlow && hud()._EnemyCardGlow);
    auto lit = [this](bool player) {
        EXPECT_EQ(hud()._UserCardGlow->activeSelf(), player);
        EXPECT_EQ(hud()._EnemyCardGlow->activeSelf(), !player);
        EXPECT_GT((player ? hud()._UserCard : hud()._EnemyCard)->transform().localScale().x,
                  (player ? hud()._EnemyCard : hud()._UserCard)->transform().localScale().x);
    };
    lit(true);
    Play(Line(1, 2));
    ASSERT_EQ(gc()._Turn, DrawTurn::Enemy);
    lit(false);
    Play(Line(1, 4));
    ASSERT_EQ(gc()._Turn, DrawTurn::Player);
    lit(true);
}

TEST_F(MatchTest, WonMatchOnTheFirstLevel) {
    StartLevel(1);
    // The player takes three areas (two with one rope on a shared line); the opponent takes the last.
    const Move moves[] = {
        {1, 2, true, 0, 0, DrawTurn::Enemy},  {1, 4, false, 0, 0, DrawTurn::Player},
        {2, 3, true, 0, 0, DrawTurn::Enemy},  {3, 6, false, 0, 0, DrawTurn::Player},
        {4, 7, true, 0, 0, DrawTurn::Enemy},  {7, 8, false, 0, 0, DrawTurn::Player},
        {5, 6, true, 0, 0, DrawTurn::Enemy},  {5, 8, false, 0, 0, DrawTurn::Player},
        {2, 5, true, 1, 0, DrawTurn::Player}, {4, 5, true, 3, 0, DrawTurn::Player},
        {8, 9, true, 3, 0, DrawTurn::Enemy},  {6, 9, false, 3, 1, DrawTurn::Enemy},
    };
    int groups = 1;
    for (const Move& m : moves) {
        SCOPED_TRACE("line " + std::to_string(m.a) + "-" + std::to_string(m.b));
        ASSERT_EQ(gc()._Turn == DrawTurn::Player, m.byPlayer);
        const DrawTurn before = gc()._Turn;
        Play(Line(m.a, m.b));
        EXPECT_EQ(gc().userAcquiredArea, m.user);
        EXPECT_EQ(gc().enemyAcquiredArea, m.enemy);
        if (gc()._State == GameState::Gameplay) {
            EXPECT_EQ(gc()._Turn, m.next);
            EXPECT_EQ(TurnText(), m.next == DrawTurn::Player ? "YOUR" : "OPPONENT");
        }
        // A group opens each time the opponent's reply hands the turn back.
        if (before == DrawTurn::Enemy && gc()._Turn == DrawTurn::Player) ++groups;
        EXPECT_EQ(gc()._UndoGroupsCount, groups);
    }
    EXPECT_EQ(CompletedAreas(), 4);
    EXPECT_TRUE(Area(0).userWon);
    EXPECT_TRUE(Area(1).userWon);
    EXPECT_TRUE(Area(2).userWon);
    EXPECT_TRUE(Area(3).enemyWon);
    // The last capture was the opponent's, with the player ahead: the level is won.
    EXPECT_EQ(gc()._State, GameState::Completed);
    EXPECT_FALSE(Active(&gc()._UIManager->_UndoAdBtn->gameObject()));
    EXPECT_FALSE(Active(hud()._SkipBtn));

    RunSeconds(1.8f);
    EXPECT_TRUE(Active(hud()._LevelCompletePanel));
    EXPECT_EQ(hud()._LevelCompleteText->text(), "YOU WIN!");
    EXPECT_FALSE(Active(hud()._ScoreParent));
    EXPECT_FALSE(Active(hud()._LevelFailPanel));
    EXPECT_EQ(TurnText(), "");
    EXPECT_TRUE(gc()._FinishLineReached);
    EXPECT_EQ(UserScoreText(), "3");
    EXPECT_EQ(EnemyScoreText(), "1");
    // Reports: finished as won with score 0, Complete with the level number, the success haptic,
    // and the leaderboard took a win.
    ASSERT_EQ(rb::GameServices::Reports().size(), 2u);
    EXPECT_EQ(rb::GameServices::Reports()[1].kind, rb::GameReport::Kind::Finished);
    EXPECT_TRUE(rb::GameServices::Reports()[1].won);
    EXPECT_EQ(rb::GameServices::Reports()[1].score, 0);
    ASSERT_EQ(AnalyticsLines().size(), 2u);
    EXPECT_NE(AnalyticsLines()[1].find("\"status\":\"Complete\""), std::string::npos);
    EXPECT_NE(AnalyticsLines()[1].find("\"level\":\"1\""), std::string::npos);
    // The success haptic, then only the light taps of the won level's coins as they fly.
    const std::vector<int>& played = rb::Haptics::Played();
    const auto success = std::find(played.rbegin(), played.rend(), rb::Haptics::kSuccess);
    ASSERT_NE(success, played.rend());
    ASSERT_NE(CoinRewards::Instance(), nullptr);
    EXPECT_EQ(std::distance(played.rbegin(), success), CoinRewards::Instance()->WinReward());
    for (auto it = played.rbegin(); it != success; ++it) EXPECT_EQ(*it, rb::Haptics::kLightImpact);
    EXPECT_LT(Saved().GetInt(DataStrings::_Rank, 1000), 1000);

    // Continue: the next level number is saved and the scene comes back on level 2.
    hud().OnLevelContinue();
    Frames(2);
    EXPECT_EQ(Saved().GetInt(DataStrings::_Level, 0), 2);
    EXPECT_EQ(levels()._ExternalLevel, 2);
    EXPECT_EQ(hud()._LevelNumberText->text(), "2");
    EXPECT_EQ(gc().userAcquiredArea, 0);
    EXPECT_EQ(gc()._State, GameState::Gameplay);
}

TEST_F(MatchTest, TiedMatchIsLost) {
    StartLevel(1);
    const Move moves[] = {
        {1, 2, true, 0, 0, DrawTurn::Enemy},   {1, 4, false, 0, 0, DrawTurn::Player},
        {2, 5, true, 0, 0, DrawTurn::Enemy},   {4, 5, false, 0, 1, DrawTurn::Enemy},
        {2, 3, false, 0, 1, DrawTurn::Player}, {3, 6, true, 0, 1, DrawTurn::Enemy},
        {7, 8, false, 0, 1, DrawTurn::Player}, {5, 6, true, 1, 1, DrawTurn::Player},
        {4, 7, true, 1, 1, DrawTurn::Enemy},   {5, 8, false, 1, 2, DrawTurn::Enemy},
        {8, 9, false, 1, 2, DrawTurn::Player}, {6, 9, true, 2, 2, DrawTurn::Player},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE("line " + std::to_string(m.a) + "-" + std::to_string(m.b));
        ASSERT_EQ(gc()._Turn == DrawTurn::Player, m.byPlayer);
        Play(Line(m.a, m.b));
        EXPECT_EQ(gc().userAcquiredArea, m.user);
        EXPECT_EQ(gc().enemyAcquiredArea, m.enemy);
        if (gc()._State == GameState::Gameplay) {
            EXPECT_EQ(gc()._Turn, m.next);
        }
    }
    EXPECT_EQ(gc()._State, GameState::Failed);
    // The turn indicator's own group is hidden at once; the lost panel comes 1.2 s later.
    EXPECT_FALSE(Active(&gc()._TurnIndicatorText->transform().parent()->gameObject()));
    RunSeconds(1.3f);
    EXPECT_TRUE(Active(hud()._LevelFailPanel));
    EXPECT_FALSE(Active(hud()._LevelCompletePanel));
    ASSERT_EQ(rb::GameServices::Reports().size(), 2u);
    EXPECT_FALSE(rb::GameServices::Reports()[1].won);
    EXPECT_EQ(rb::GameServices::Reports()[1].score, 0);
    ASSERT_EQ(AnalyticsLines().size(), 2u);
    EXPECT_NE(AnalyticsLines()[1].find("\"status\":\"Fail\""), std::string::npos);
    EXPECT_EQ(rb::Haptics::Played().back(), rb::Haptics::kFailure);
    // A lost level leaves the rank alone.
    EXPECT_FALSE(Saved().HasKey(DataStrings::_Rank));

    // Retry plays the same level again from scratch.
    hud().OnLevelRetry();
    Frames(2);
    EXPECT_EQ(levels()._ExternalLevel, 1);
    EXPECT_EQ(gc().enemyAcquiredArea, 0);
    EXPECT_EQ(CompletedAreas(), 0);
}

TEST_F(MatchTest, TheClaimingSideCapturesWhateverTheOtherLines) {
    StartLevel(1);
    // The opponent draws three sides of area 0, the player the fourth.
    Record(Line(1, 2), false);
    Record(Line(1, 4), false);
    Record(Line(2, 5), false);
    EXPECT_FALSE(Area(0).Completed());
    Record(Line(4, 5), true);
    EXPECT_TRUE(Area(0).userWon);
    EXPECT_FALSE(Area(0).enemyWon);
    EXPECT_EQ(gc().userAcquiredArea, 1);
    EXPECT_EQ(gc().enemyAcquiredArea, 0);
}

TEST_F(MatchTest, OneRopeOnASharedLineScoresBothAreasAndKeepsTheTurn) {
    StartLevel(1);
    // Three sides each of areas 0 and 1, which share the line 2-5; nothing is captured yet.
    for (auto [a, b] : {std::pair{1, 2}, {1, 4}, {4, 5}, {2, 3}, {3, 6}, {5, 6}}) Play(Line(a, b));
    ASSERT_EQ(gc()._Turn, DrawTurn::Player);
    ASSERT_EQ(CompletedAreas(), 0);

    Play(Line(2, 5));
    EXPECT_TRUE(Area(0).userWon);
    EXPECT_TRUE(Area(1).userWon);
    EXPECT_EQ(gc().userAcquiredArea, 2);
    EXPECT_EQ(gc().CurrentUndoGroup().playerScoresAdded, 2);
    EXPECT_EQ(gc().CurrentUndoGroup()._AreaCompleted.size(), 2u);
    EXPECT_EQ(gc().CurrentUndoGroup()._Signs.size(), 2u);
    // The same side moves again, and the streak counts the rope once.
    EXPECT_EQ(gc()._Turn, DrawTurn::Player);
    EXPECT_EQ(gc()._AreaWinStreak, 1);
    // Both pops refresh both score texts with the current totals.
    RunSeconds(0.6f);
    EXPECT_EQ(UserScoreText(), "2");
    EXPECT_EQ(EnemyScoreText(), "0");

    // A move that captures nothing passes the turn and ends the streak.
    Play(Line(7, 8));
    EXPECT_EQ(gc()._Turn, DrawTurn::Enemy);
    EXPECT_EQ(gc()._AreaWinStreak, 0);
}

TEST_F(MatchTest, SameSideMovesAgainAfterACaptureDecidedAtTheEndOfTheFrame) {
    StartLevel(1);
    Play(Line(1, 2));  // player, no capture
    ASSERT_EQ(gc()._Turn, DrawTurn::Enemy);
    Play(Line(1, 4));  // opponent
    Play(Line(2, 5));  // player
    ASSERT_EQ(gc()._Turn, DrawTurn::Enemy);

    // The opponent closes area 0: the turn stays with it, decided only once the frame has ended.
    rb::LogCapture log;
    Record(Line(4, 5), false);
    EXPECT_TRUE(Area(0).enemyWon);
    EXPECT_TRUE(gc().areaCompleted);
    engine.Frame(kDt);
    EXPECT_FALSE(gc().areaCompleted);
    EXPECT_EQ(gc()._Turn, DrawTurn::Enemy);
    // A new opponent turn started at once.
    EXPECT_TRUE(log.Contains("opponent turn"));
    // An opponent capture breaks the player's streak.
    EXPECT_EQ(gc()._AreaWinStreak, 0);

    // A rope that captures nothing passes the turn, again at the end of the frame.
    const int groups = gc()._UndoGroupsCount;
    Record(Line(2, 3), false);
    EXPECT_EQ(gc()._Turn, DrawTurn::Enemy);
    engine.Frame(kDt);
    EXPECT_EQ(gc()._Turn, DrawTurn::Player);
    EXPECT_EQ(gc()._UndoGroupsCount, groups + 1);
    // The player's move that captures nothing opens no group.
    Play(Line(3, 6));
    EXPECT_EQ(gc()._Turn, DrawTurn::Enemy);
    EXPECT_EQ(gc()._UndoGroupsCount, groups + 1);
}

TEST_F(MatchTest, ARopeIsRecordedOnce) {
    StartLevel(1);
    CustomRopeGeneratorBase& rope = Rope(Tip(1), Tip(2));
    gc().UpdateRopeStats(rope, true);
    gc().UpdateRopeStats(rope, true);
    EXPECT_EQ(gc().ropesGenerated.size(), 1u);
    EXPECT_EQ(Area(0)._RopesDrawn, 1);
    engine.Frame(kDt);
    EXPECT_EQ(gc()._Turn, DrawTurn::Enemy);
}

TEST_F(MatchTest, ASecondRopeOnADrawnLineClaimsNothing) {
    StartLevel(1);
    Record(Line(1, 2), true);
    engine.Frame(kDt);
    // The opponent lays a rope over the same line: counted again, area 0 would reach its line count
    // with two lines still free.
    rb::LogCapture log;
    Record(Line(1, 2), false);
    Record(Line(1, 4), false);
    Record(Line(2, 5), false);
    EXPECT_FALSE(Area(0).Completed());
    EXPECT_EQ(Area(0)._RopesDrawn, 3);
    EXPECT_FALSE(Line(1, 2).claimedByEnemy);
    EXPECT_TRUE(log.Contains("already has a rope"));
    // The turn still moves on.
    engine.Frame(kDt);
    EXPECT_EQ(gc()._Turn, DrawTurn::Player);
}

TEST_F(MatchTest, ScoreTextsChangeWhenThePopArrives) {
    StartLevel(1);
    for (auto [a, b] : {std::pair{1, 2}, {1, 4}, {2, 5}}) Record(Line(a, b), false);
    Record(Line(4, 5), true);
    EXPECT_EQ(gc().userAcquiredArea, 1);
    EXPECT_EQ(UserScoreText(), "0");
    // The pop shows "+1" in the player's score colour and flies for 0.5 s.
    rb::GameObject* pop = FlyingScorePop();
    ASSERT_NE(pop, nullptr);
    rb::Text* label = pop->GetComponentInChildren<rb::Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "+1");
    EXPECT_EQ(label->color(), hud()._UserScoreText->color());
    RunSeconds(0.4f);
    EXPECT_EQ(UserScoreText(), "0");
    RunSeconds(0.2f);
    EXPECT_EQ(UserScoreText(), "1");
    EXPECT_EQ(EnemyScoreText(), "0");
}

TEST_F(MatchTest, CaptureMarksTheAreaWithTheSidesSprayAndPen) {
    StartLevel(1);
    for (auto [a, b] : {std::pair{1, 2}, {1, 4}, {2, 5}}) Record(Line(a, b), true);
    Record(Line(4, 5), false);
    // The lose spray fills over _SprayFillTime while its pen shows; the spray is the group's sign.
    ASSERT_EQ(gc().CurrentUndoGroup()._Signs.size(), 1u);
    rb::GameObject* spray = gc().CurrentUndoGroup()._Signs[0].get();
    ASSERT_NE(spray, nullptr);
    EXPECT_EQ(spray->name, "LoseSpray");
    EXPECT_EQ(spray->transform().parent(), &layout().transform());
    const rb::Vec3 p = Area(0).transform().position();
    EXPECT_FLOAT_EQ(spray->transform().position().x, p.x);
    EXPECT_FLOAT_EQ(spray->transform().position().z, p.z);
    EXPECT_FLOAT_EQ(spray->transform().position().y, gc()._LoseSpray->transform().position().y);
    rb::Transform* pen = layout().transform().Find("LosePen");
    ASSERT_NE(pen, nullptr);
    EXPECT_TRUE(pen->gameObject().activeSelf());
    RunSeconds(gc()._SprayFillTime + 0.05f);
    EXPECT_FALSE(pen->gameObject().activeSelf());
    EXPECT_TRUE(spray->activeSelf());
    EXPECT_FLOAT_EQ(spray->GetComponentInChildren<rb::Image>(true)->fillAmount(), 1.0f);
    // The capture went into the group that was current then, the first one.
    const UndoInfo& group = gc()._UndoGroups[0];
    EXPECT_EQ(group.enemyScoresAdded, 1);
    ASSERT_EQ(group._AreaCompleted.size(), 1u);
    EXPECT_EQ(group._AreaCompleted[0], &Area(0));
}

// A pen that has finished its mark paints the side's next one: it moves to the new area and draws
// again while that mark fills, and the board keeps one pen of the side instead of one per capture.
TEST_F(MatchTest, TheNextCaptureOfASidePaintsWithItsFinishedPen) {
    StartLevel(1);
    const auto pensNamed = [&](const std::string& name) {
        std::vector<rb::GameObject*> pens;
        for (int i = 0; i < layout().transform().childCount(); ++i)
            if (rb::Transform* c = layout().transform().GetChild(i); c->gameObject().name == name)
                pens.push_back(&c->gameObject());
        return pens;
    };
    for (auto [a, b] : {std::pair{1, 2}, {1, 4}, {2, 5}}) Record(Line(a, b), false);
    Record(Line(4, 5), true);
    RunSeconds(gc()._SprayFillTime + 0.05f);
    ASSERT_EQ(pensNamed("WinPen").size(), 1u);
    rb::GameObject* pen = pensNamed("WinPen")[0];
    EXPECT_FALSE(pen->activeSelf());

    for (auto [a, b] : {std::pair{2, 3}, {3, 6}}) Record(Line(a, b), false);
    Record(Line(5, 6), true);
    ASSERT_TRUE(Area(1).userWon);
    EXPECT_EQ(pensNamed("WinPen"), std::vector<rb::GameObject*>{pen});
    EXPECT_TRUE(pen->activeSelf());
    const rb::Vec3 p = Area(1).transform().position();
    EXPECT_FLOAT_EQ(pen->transform().position().x, p.x);
    EXPECT_FLOAT_EQ(pen->transform().position().z, p.z);
    EXPECT_FLOAT_EQ(pen->transform().position().y, gc()._WinPen->transform().position().y);
    RunSeconds(gc()._SprayFillTime + 0.05f);
    EXPECT_FALSE(pen->activeSelf());
    EXPECT_EQ(pensNamed("WinPen").size(), 1u);
}

TEST_F(MatchTest, ZeroFillTimeFillsTheMarkAtOnceAndHidesThePenAFrameLater) {
    StartLevel(1);
    gc()._SprayFillTime = 0;
    for (auto [a, b] : {std::pair{1, 2}, {1, 4}, {2, 5}}) Record(Line(a, b), false);
    Record(Line(4, 5), true);
    rb::GameObject* spray = gc().CurrentUndoGroup()._Signs.at(0).get();
    ASSERT_NE(spray, nullptr);
    EXPECT_EQ(spray->name, "WinSpray");
    EXPECT_FLOAT_EQ(spray->GetComponentInChildren<rb::Image>(true)->fillAmount(), 1.0f);
    rb::Transform* pen = layout().transform().Find("WinPen");
    ASSERT_NE(pen, nullptr);
    EXPECT_TRUE(pen->gameObject().activeSelf());
    engine.Frame(kDt);
    EXPECT_FALSE(pen->gameObject().activeSelf());
}

TEST_F(MatchTest, MultiplierAreaScoresItsValue) {
    StartLevel(6);  // "Double Centre": a 3 x 3 board whose centre area is worth 2
    CaptureArea* multi = nullptr;
    for (CaptureArea* a : layout()._Areas)
        if (a->_HasMultiplier) multi = a;
    ASSERT_NE(multi, nullptr);
    ASSERT_GE(multi->_MultiVal, 2);
    for (size_t i = 0; i + 1 < multi->_AdjacentLines.size(); ++i) Record(multi->_AdjacentLines[i], false);
    Record(multi->_AdjacentLines.back(), true);
    EXPECT_TRUE(multi->userWon);
    EXPECT_EQ(gc().userAcquiredArea, multi->_MultiVal);
    EXPECT_FALSE(multi->_Multiplier->_MultiParent->activeSelf());
}

// The rate prompt rule at match start, from the saved prompt state and counter.
struct RateCase {
    int state;   // -1: not saved
    int passed;  // -1: not saved
    int level;
    bool shown;
    int passedAfter;
};

class RatePromptTest : public MatchFixture, public ::testing::WithParamInterface<RateCase> {};

TEST_P(RatePromptTest, ShowsOnTheRightLevelAndCountsMatchStarts) {
    const RateCase c = GetParam();
    if (c.state >= 0) Saved().SetInt(DataStrings::_RatePopupState, c.state);
    if (c.passed >= 0) Saved().SetInt(DataStrings::_LevelPassedSinceLastPopup, c.passed);
    StartLevel(c.level);
    EXPECT_EQ(rb::RatePrompt::RequestCount(), c.shown ? 1 : 0);
    EXPECT_EQ(Saved().GetInt(DataStrings::_LevelPassedSinceLastPopup, -100), c.passedAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, RatePromptTest,
                         ::testing::Values(RateCase{-1, -1, 3, true, 0}, RateCase{-1, -1, 2, false, 1},
                                           RateCase{1, 5, 4, false, 6}, RateCase{1, 4, 3, true, 0},
                                           RateCase{0, 0, 3, true, 0}, RateCase{2, 1, 7, true, 0},
                                           RateCase{2, 0, 7, false, 1}, RateCase{2, 0, 3, false, 1},
                                           RateCase{3, 9, 3, false, 10}));

}  // namespace
