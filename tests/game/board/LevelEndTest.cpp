// The level end: the timed won and lost sequences on scaled game time, pausing, leaving and
// repeating a level, the wrap rule of the level list, and advert-multiplier choices at the end.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "MatchFixture.h"
#include "game/board/Multiplier.h"
#include "ui/CanvasGroup.h"

namespace {

using LevelEndTest = MatchFixture;

int FinishedReports() {
    int n = 0;
    for (const rb::GameReport& r : rb::GameServices::Reports())
        n += r.kind == rb::GameReport::Kind::Finished ? 1 : 0;
    return n;
}

int EndEvents() {
    int n = 0;
    for (const std::string& line : rb::Analytics::Lines())
        n += line.find("\"Complete\"") != std::string::npos || line.find("\"Fail\"") != std::string::npos ? 1
                                                                                                          : 0;
    return n;
}

TEST_F(LevelEndTest, WonPanelOpensOnePointSevenSecondsAfterTheLastCapture) {
    StartLevel(1);
    PlayLevelOneToAWin();
    const float captured = rb::Time::time();
    ASSERT_EQ(gc()._State, GameState::Completed);
    // The reports go out at once.
    EXPECT_EQ(FinishedReports(), 1);
    EXPECT_EQ(EndEvents(), 1);

    RunSeconds(0.45f);
    EXPECT_NE(TurnText(), "");
    RunSeconds(0.1f);
    EXPECT_EQ(TurnText(), "");
    EXPECT_TRUE(Active(gc()._FinisParticles));
    while (rb::Time::time() < captured + 1.65f) engine.Frame(kDt);
    EXPECT_FALSE(Active(hud()._LevelCompletePanel));
    while (rb::Time::time() < captured + 1.75f) engine.Frame(kDt);
    EXPECT_TRUE(Active(hud()._LevelCompletePanel));
    EXPECT_EQ(FinishedReports(), 1);
}

TEST_F(LevelEndTest, LostPanelOpensOnePointTwoSecondsAfterTheLastCapture) {
    StartLevel(1);
    PlayLevelOneToATie();
    const float captured = rb::Time::time();
    ASSERT_EQ(gc()._State, GameState::Failed);
    // The lost sequence reports when its panel opens.
    EXPECT_EQ(FinishedReports(), 0);
    while (rb::Time::time() < captured + 1.15f) engine.Frame(kDt);
    EXPECT_FALSE(Active(hud()._LevelFailPanel));
    EXPECT_EQ(FinishedReports(), 0);
    while (rb::Time::time() < captured + 1.25f) engine.Frame(kDt);
    EXPECT_TRUE(Active(hud()._LevelFailPanel));
    EXPECT_EQ(FinishedReports(), 1);
    EXPECT_EQ(EndEvents(), 1);
}

TEST_F(LevelEndTest, PauseSlowsTheLevelEndWaitsHundredfold) {
    StartLevel(1);
    PlayLevelOneToAWin();
    // No interstitial is due, so the pause takes effect at once.
    hud().OnGamePaused();
    EXPECT_FLOAT_EQ(rb::Time::timeScale(), 0.01f);
    // 2 s of real time are 0.02 s of game time: the sequence is still in its first wait.
    Frames(120);
    EXPECT_NE(TurnText(), "");
    EXPECT_FALSE(Active(hud()._LevelCompletePanel));
    // 170 s of real time are 1.7 s of game time.
    for (int i = 0; i < 1700; ++i) engine.Frame(0.1f);
    EXPECT_TRUE(Active(hud()._LevelCompletePanel));
    hud().OnGameResumed();
    EXPECT_FLOAT_EQ(rb::Time::timeScale(), 1.0f);
}

TEST_F(LevelEndTest, PauseWaitsForTheInterstitialStep) {
    StartLevel(2);
    rb::AdService& ads = rb::AdService::Get();
    ads.config.interstitialMode = rb::InterstitialMode::Show;
    ads.config.interstitialFirstRequestsWithout = 0;
    ads.config.interstitialMinIntervalSeconds = 0;
    ads.config.interstitialSeconds = 1;
    hud().OnGamePaused();
    EXPECT_TRUE(ads.IsShowing());
    EXPECT_FLOAT_EQ(rb::Time::timeScale(), 1.0f);
    Frames(70);
    EXPECT_FALSE(ads.IsShowing());
    EXPECT_FLOAT_EQ(rb::Time::timeScale(), 0.01f);
}

TEST_F(LevelEndTest, RestartingResetsTheTimeScaleAndKeepsTheLevel) {
    StartLevel(4);
    hud().OnGamePaused();
    ASSERT_FLOAT_EQ(rb::Time::timeScale(), 0.01f);
    Play(Line(1, 2));
    hud().OnLevelReset();
    Frames(2);
    EXPECT_FLOAT_EQ(rb::Time::timeScale(), 1.0f);
    EXPECT_EQ(levels()._ExternalLevel, 4);
    EXPECT_EQ(Saved().GetInt(DataStrings::_Level, 0), 4);
    // A fresh scene: no rope, no score, one undo group.
    EXPECT_EQ(gc().ropesGenerated.size(), 0u);
    EXPECT_EQ(gc()._UndoGroupsCount, 1);
    for (AdjacentLines* line : gc()._AllPairsInLevel) EXPECT_FALSE(line->RopeDrawn());
}

// The wrap rule through the real level list (30 layouts).
struct WrapCase {
    int level;
    int index;
    bool repeatDifficulty;
};

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

class WrapTest : public MatchFixture, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapTest, LevelNumberPicksTheLayout) {
    const WrapCase c = GetParam();
    StartLevel(c.level);
    ASSERT_EQ(levels()._MaxLevel, 30);
    EXPECT_EQ(levels()._InternalLevel, c.index);
    EXPECT_EQ(hud()._LevelNumberText->text(), std::to_string(c.level));
    // The played board is the layout file at that place in the list.
    const nlohmann::json list = ReadJson(DataDir() + "/levels/levels.json");
    const nlohmann::json file =
        ReadJson(DataDir() + "/levels/" + list["levels"][static_cast<size_t>(c.index)].get<std::string>());
    EXPECT_EQ(layout()._Name, file["_Name"].get<std::string>());
    // The played layout was built for this play and is played itself: the scene holds no layout
    // template, neither of it nor of any other.
    int layoutTemplates = 0;
    for (rb::GameObject* root : engine.ActiveScene().Roots())
        if (root->isTemplate() && root->GetComponent<LevelDetailScript>()) ++layoutTemplates;
    EXPECT_EQ(layoutTemplates, 0);
    for (rb::Transform* t : levels()._Levels) EXPECT_EQ(t, nullptr);
    EXPECT_EQ(layout().transform().parent(), &levels().transform());
    const float expected = c.repeatDifficulty ? gc()._AIDifficultyOnRepitition : layout()._AIDifficulty;
    EXPECT_FLOAT_EQ(AIController::Instance()->_AIDifficulty, expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, WrapTest,
                         ::testing::Values(WrapCase{1, 0, false}, WrapCase{29, 28, false},
                                           WrapCase{30, 29, false}, WrapCase{31, 0, true},
                                           WrapCase{60, 29, true}, WrapCase{61, 0, true}));

TEST_F(LevelEndTest, ContinueFromTheLastLayoutWrapsToTheFirst) {
    StartLevel(30);
    gc().GoToNextLevel();
    Frames(1);
    EXPECT_EQ(Saved().GetInt(DataStrings::_Level, 0), 31);
    EXPECT_EQ(levels()._InternalLevel, 0);
    EXPECT_EQ(hud()._LevelNumberText->text(), "31");
    // The skip button is hidden only on level 1.
    EXPECT_TRUE(Active(hud()._SkipBtn));
}

TEST_F(LevelEndTest, FirstLaunchPlaysLevelOneAndSavesNoLevel) {
    engine.LoadScene(GameScene::kName);
    engine.Frame(kDt);
    EXPECT_EQ(levels()._ExternalLevel, 1);
    EXPECT_FALSE(Saved().HasKey(DataStrings::_Level));
    EXPECT_FALSE(Active(hud()._SkipBtn));
}

// The advert-multiplier area of level 12, captured by the player.
class AdvertAreaTest : public MatchFixture {
  protected:
    CaptureArea& AdArea() {
        for (CaptureArea* a : layout()._Areas)
            if (a->_AdBasedMulti) return *a;
        ADD_FAILURE() << "level 12 has no advert multiplier area";
        return *layout()._Areas[0];
    }
    // Both sides draw the area's sides in turn; the player draws the last one.
    void CaptureAdArea() {
        CaptureArea& area = AdArea();
        for (size_t i = 0; i + 1 < area._AdjacentLines.size(); ++i) Play(area._AdjacentLines[i]);
        if (gc()._Turn == DrawTurn::Enemy) Play(*FillerLine(area));
        ASSERT_EQ(gc()._Turn, DrawTurn::Player);
        Play(area._AdjacentLines.back());
    }
    // A free line away from `area`.
    AdjacentLines* FillerLine(const CaptureArea& area) {
        for (AdjacentLines* line : gc()._AllPairsInLevel) {
            bool inArea = false;
            for (const AdjacentLines& own : area._AdjacentLines) inArea = inArea || own.IsSame(*line);
            if (!line->RopeDrawn() && !inArea) return line;
        }
        return nullptr;
    }
};

TEST_F(AdvertAreaTest, ScoreWaitsForTheChoice) {
    StartLevel(12);
    CaptureAdArea();
    CaptureArea& area = AdArea();
    EXPECT_TRUE(area.userWon);
    EXPECT_EQ(gc().userAcquiredArea, 0);
    EXPECT_EQ(gc().completedArea, &area.transform());
    EXPECT_TRUE(Active(hud()._ExtraPointsADPanel));
    EXPECT_EQ(hud()._ExtraPointsText->text(), "+" + std::to_string(area._Multiplier->value - 1));
    EXPECT_EQ(gc()._Turn, DrawTurn::Player);

    // No rewarded advert ready: nothing happens, the choice stays.
    rb::AdService::Get().config.rewardedReady = false;
    hud().GiveExtraPointsAfterVideo();
    Frames(2);
    EXPECT_EQ(gc().userAcquiredArea, 0);
    EXPECT_NE(gc().completedArea, nullptr);
    // A watched advert adds the multiplier's value and closes the panel.
    rb::AdService::Get().config.rewardedReady = true;
    rb::AdService::Get().config.rewardedSeconds = 0.5f;
    hud().GiveExtraPointsAfterVideo();
    RunSeconds(0.6f);
    EXPECT_EQ(gc().userAcquiredArea, area._Multiplier->value);
    EXPECT_FALSE(Active(hud()._ExtraPointsADPanel));
    EXPECT_EQ(gc().completedArea, nullptr);
    // Nothing pending any more: a late decline adds nothing.
    hud().GiveNormalPoints();
    EXPECT_EQ(gc().userAcquiredArea, area._Multiplier->value);
}

TEST_F(AdvertAreaTest, DeclinedAdvertScoresOne) {
    StartLevel(12);
    CaptureAdArea();
    hud().GiveNormalPoints();
    EXPECT_EQ(gc().userAcquiredArea, 1);
    EXPECT_EQ(gc().completedArea, nullptr);
    // The decline button presses again: nothing is pending.
    hud().GiveNormalPoints();
    EXPECT_EQ(gc().userAcquiredArea, 1);
}

TEST_F(AdvertAreaTest, DeclinedRewardScoresNothing) {
    StartLevel(12);
    CaptureAdArea();
    rb::AdService::Get().config.rewardEarned = false;
    rb::AdService::Get().config.rewardedSeconds = 0.2f;
    hud().GiveExtraPointsAfterVideo();
    RunSeconds(0.5f);
    EXPECT_EQ(gc().userAcquiredArea, 0);
    EXPECT_NE(gc().completedArea, nullptr);
    EXPECT_TRUE(Active(hud()._ExtraPointsADPanel));
}

TEST_F(AdvertAreaTest, ABoardFilledWhileTheChoiceIsPendingIsJudgedOnceWithItsPoints) {
    StartLevel(12);
    CaptureAdArea();
    // Every other line, each by the side whose turn it is.
    while (true) {
        AdjacentLines* next = nullptr;
        for (AdjacentLines* line : gc()._AllPairsInLevel)
            if (!line->RopeDrawn()) {
                next = line;
                break;
            }
        if (!next) break;
        Play(*next);
    }
    ASSERT_EQ(CompletedAreas(), static_cast<int>(layout()._Areas.size()));
    // The board is full, but the result waits for the choice.
    RunSeconds(2);
    EXPECT_EQ(gc()._State, GameState::Gameplay);
    EXPECT_EQ(FinishedReports(), 0);
    EXPECT_FALSE(Active(hud()._LevelCompletePanel));
    EXPECT_FALSE(Active(hud()._LevelFailPanel));

    const int user = gc().userAcquiredArea;
    const int enemy = gc().enemyAcquiredArea;
    hud().GiveNormalPoints();
    EXPECT_EQ(gc().userAcquiredArea, user + 1);
    const GameState expected = enemy < user + 1 ? GameState::Completed : GameState::Failed;
    EXPECT_EQ(gc()._State, expected);
    RunSeconds(2);
    EXPECT_EQ(FinishedReports(), 1);
    EXPECT_EQ(EndEvents(), 1);
    EXPECT_NE(Active(hud()._LevelCompletePanel), Active(hud()._LevelFailPanel));
}

// Both end panels: the final score of both sides, the match HUD gone from under the panel, and
// the entrance (a fade and a growing card) that ends at full opacity and size in real time.
TEST_F(LevelEndTest, EndPanelsShowBothFinalScoresOverAHiddenHudAndAnimateIn) {
    struct Case {
        bool win;
        const char* user;
        const char* enemy;
    };
    for (const Case& c : {Case{true, "3", "1"}, Case{false, "2", "2"}}) {
        SCOPED_TRACE(c.win ? "won" : "lost");
        StartLevel(1);
        if (c.win)
            PlayLevelOneToAWin();
        else
            PlayLevelOneToATie();
        rb::GameObject* panel = c.win ? hud()._LevelCompletePanel : hud()._LevelFailPanel;
        for (int i = 0; i < 300 && !Active(panel); ++i) engine.Frame(kDt);
        ASSERT_TRUE(Active(panel));
        rb::Text* user = c.win ? hud()._WonUserScoreText : hud()._LostUserScoreText;
        rb::Text* enemy = c.win ? hud()._WonEnemyScoreText : hud()._LostEnemyScoreText;
        ASSERT_TRUE(user && enemy);
        EXPECT_EQ(user->text(), c.user);
        EXPECT_EQ(enemy->text(), c.enemy);
        EXPECT_TRUE(Active(&user->gameObject()));

        // The HUD's elements hang from its canvas; Scene::Find sees only active objects.
        auto onCanvas = [this](std::string_view name) -> rb::GameObject* {
            for (rb::Transform* t : hud().transform().Children())
                if (t->gameObject().name == name) return &t->gameObject();
            return nullptr;
        };
        for (const char* name : {"ScoreParent", "LevelLabel", "LevelProgress", "ShopBtn", "PauseBtn",
                                 "UndoAdBtn", "SettingsBtn", "SkipBtn"}) {
            rb::GameObject* go = onCanvas(name);
            ASSERT_NE(go, nullptr) << name;
            EXPECT_FALSE(go->activeInHierarchy()) << name << " shows under the panel";
        }

        auto* group = panel->GetComponent<rb::CanvasGroup>();
        ASSERT_NE(group, nullptr);
        rb::Transform* card = panel->transform().Children().back();
        EXPECT_LT(group->alpha(), 1);
        EXPECT_LT(card->localScale().x, 1);
        // The game is slowed a hundredfold: the entrance still ends in its own time.
        rb::Time::SetTimeScale(0.01f);
        Frames(static_cast<int>((UIManager::kPanelInTime + 0.1f) / kDt));
        EXPECT_FLOAT_EQ(group->alpha(), 1);
        EXPECT_FLOAT_EQ(card->localScale().x, 1);
        rb::Time::SetTimeScale(1);
    }
}

}  // namespace
