// The HUD at level start, its undo button and progress bar, and the start screen behind the
// level's interstitial advert, on the real game scene.
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "../board/MatchFixture.h"
#include "game/board/StatsManager.h"
#include "physics/Screen.h"
#include "render/Font.h"
#include "ui/BuildOnShow.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/UiDrawList.h"

namespace {

using HudTest = MatchFixture;

TEST_F(HudTest, SkipButtonIsHiddenOnlyOnTheFirstLevel) {
    StartLevel(1);
    EXPECT_FALSE(Active(hud()._SkipBtn));
    StartLevel(2);
    EXPECT_TRUE(Active(hud()._SkipBtn));
    EXPECT_EQ(hud()._LevelNumberText->text(), "2");
}

TEST_F(HudTest, ExtraStepsGroupShowsOnlyWithAStock) {
    StartLevel(3);
    EXPECT_EQ(StatsManager::Instance()->_ExtraSteps, 0);
    EXPECT_FALSE(Active(hud()._ExtraStepsPanel));
    EXPECT_EQ(hud()._ExtraPointsText->text(), "+0");
    EXPECT_EQ(hud()._ExtraStepsCount->text(), "+0");

    Saved().SetInt(DataStrings::_ExtraSteps, 3);
    StartLevel(3);
    EXPECT_TRUE(Active(hud()._ExtraStepsPanel));
    EXPECT_EQ(hud()._ExtraPointsText->text(), "+3");
    EXPECT_EQ(hud()._ExtraStepsCount->text(), "+3");
}

TEST_F(HudTest, CoinsComeFromTheSavedTotal) {
    Saved().SetInt(DataStrings::_Money, 57);
    StartLevel(2);
    EXPECT_EQ(hud()._CoinsTxt->text(), "57");
}

TEST_F(HudTest, FirstLevelWithTheRopeTutorialUnfinishedRestartsBothTutorials) {
    Saved().SetInt(DataStrings::_ConquerAreaTut, 1);
    StartLevel(1);
    EXPECT_EQ(Saved().GetInt(DataStrings::_CreateRopeTut, -1), 0);
    EXPECT_EQ(Saved().GetInt(DataStrings::_ConquerAreaTut, -1), 0);
    // The tutorial hand points at the first scripted line.
    EXPECT_TRUE(gc().tutorialOn);
    ASSERT_NE(gc().tutorialLine, nullptr);
    EXPECT_EQ(gc().tutorialLine,
              gc().GetLineForPoints(layout()._PlayerStepOne[0], layout()._PlayerStepOne[1]));
    EXPECT_TRUE(Active(hud()._CreateRopeTut));
}

TEST_F(HudTest, FinishedTutorialsLeaveTheFirstLevelAlone) {
    Saved().SetInt(DataStrings::_CreateRopeTut, 1);
    Saved().SetInt(DataStrings::_ConquerAreaTut, 1);
    StartLevel(1);
    EXPECT_FALSE(gc().tutorialOn);
    EXPECT_FALSE(Active(hud()._CreateRopeTut));
    EXPECT_FALSE(Active(hud()._ConquerAreaTut));
}

TEST_F(HudTest, UndoButtonFollowsTheUndoGroups) {
    StartLevel(2);
    // Level start: one group, one free undo.
    EXPECT_TRUE(Active(hud()._UndoBtnOff));
    EXPECT_FALSE(hud()._UndoAdBtn->interactable());
    EXPECT_FALSE(Active(hud()._UndoAdImg));
    EXPECT_EQ(hud()._UndoCountTxt->text(), ": 1");
    EXPECT_FALSE(Active(hud()._UndoTutorial));

    // The opponent's reply opens a second group.
    Play(*gc()._AllPairsInLevel[0]);
    Play(*gc()._AllPairsInLevel[5]);
    ASSERT_EQ(gc()._UndoGroups.size(), 2u);
    EXPECT_FALSE(Active(hud()._UndoBtnOff));
    EXPECT_TRUE(hud()._UndoAdBtn->interactable());
    // The opponent has not scored: no undo tutorial yet.
    EXPECT_FALSE(Active(hud()._UndoTutorial));
}

TEST_F(HudTest, UndoTutorialAppearsOnceTheOpponentHasScored) {
    StartLevel(1);
    PlayLines({{1, 2}, {1, 4}, {2, 5}, {4, 5}, {2, 3}});
    ASSERT_EQ(gc().enemyAcquiredArea, 1);
    ASSERT_EQ(gc()._Turn, DrawTurn::Player);
    EXPECT_TRUE(Active(hud()._UndoTutorial));
    EXPECT_TRUE(Active(hud()._UndoTutBG));
}

// Where in the draw order an object's own picture is drawn (later is on top); -1 when not drawn.
int DrawIndex(rb::Scene& scene, const rb::GameObject* go) {
    const rb::UiDrawList list = rb::UiDrawList::Collect(scene);
    for (size_t i = 0; i < list.items.size(); ++i)
        if (list.items[i].gameObject == go) return static_cast<int>(i);
    return -1;
}

TEST_F(HudTest, TheUndoTutorialDimsEverythingButTheUndoButton) {
    StartLevel(1);
    PlayLines({{1, 2}, {1, 4}, {2, 5}, {4, 5}, {2, 3}});
    ASSERT_TRUE(Active(hud()._UndoTutBG));
    const int dim = DrawIndex(engine.ActiveScene(), hud()._UndoTutBG);
    ASSERT_GE(dim, 0);
    EXPECT_GT(DrawIndex(engine.ActiveScene(), &hud()._UndoAdBtn->gameObject()), dim);
    // The rest of the HUD stays under it.
    EXPECT_LT(DrawIndex(engine.ActiveScene(), &hud()._UserScoreText->gameObject()), dim);
}

TEST_F(HudTest, TheExtraStepsLabelsFollowTheStockAndLeaveWithTheLevel) {
    Saved().SetInt(DataStrings::_ExtraSteps, 1);
    StartLevel(1);
    ASSERT_TRUE(Active(hud()._ExtraStepsPanel));
    hud().ActivateExtraStep();
    EXPECT_EQ(hud()._ExtraStepsCount->text(), "+0");
    EXPECT_EQ(hud()._ExtraPointsText->text(), "+0");

    // With a step left in stock, the group shows until the level is won.
    Saved().SetInt(DataStrings::_ExtraSteps, 1);
    StartLevel(1);
    ASSERT_TRUE(Active(hud()._ExtraStepsPanel));
    PlayLevelOneToAWin();
    RunSeconds(5);
    ASSERT_TRUE(Active(hud()._LevelCompletePanel));
    EXPECT_FALSE(Active(hud()._ExtraStepsPanel));
    // No half of the turn indicator ("TURN") is left over the won panel.
    ASSERT_NE(gc()._TurnIndicatorText->transform().parent(), nullptr);
    EXPECT_FALSE(gc()._TurnIndicatorText->transform().parent()->gameObject().activeInHierarchy());
}

TEST_F(HudTest, TheExtraStepBadgeFlightLogsOnlyAtDebugLevel) {
    StartLevel(2);
    rb::LogCapture log;
    hud().GiveExtraSteps(1);
    RunSeconds(1);
    int flightLines = 0;
    for (const rb::LogLine& line : log.Lines()) {
        if (line.subsystem != "hud" || line.message.find("Pos : ") == std::string::npos) continue;
        ++flightLines;
        EXPECT_EQ(line.level, rb::LogLevel::Debug) << line.message;
    }
    EXPECT_GT(flightLines, 0);
}

struct UndoCountCase {
    int saved;
    bool badge;
    const char* text;
};

class UndoCountTest : public MatchFixture, public ::testing::WithParamInterface<UndoCountCase> {};

TEST_P(UndoCountTest, CountAndAdvertBadge) {
    const UndoCountCase c = GetParam();
    Saved().SetInt(DataStrings::_UndoMovesLeft, c.saved);
    StartLevel(2);
    EXPECT_EQ(gc()._UndoMovesLeft, c.saved);
    EXPECT_EQ(Active(hud()._UndoAdImg), c.badge);
    EXPECT_EQ(hud()._UndoCountTxt->text(), c.text);
}

INSTANTIATE_TEST_SUITE_P(Counts, UndoCountTest,
                         ::testing::Values(UndoCountCase{1, false, ": 1"}, UndoCountCase{2, false, ": 2"},
                                           UndoCountCase{0, true, ""}, UndoCountCase{-3, true, ""}));

struct ProgressCase {
    float progress;
    float fill;
    float marker;  // as a fraction from the extent's min to its max
};

class ProgressTest : public MatchFixture, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(ProgressTest, BarAndMarker) {
    const ProgressCase c = GetParam();
    StartLevel(2);
    hud().UpdateLevelProgress(c.progress);
    Frames(3);
    EXPECT_NEAR(hud()._LevelProgressImg->fillAmount(), c.fill, 1e-4);
    const MinMaxFloat extent = hud()._ProgressIndicatorExtent;
    EXPECT_NEAR(hud()._LevelProgressIndicator->anchoredPosition().x,
                extent.min + c.marker * (extent.max - extent.min), 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Values, ProgressTest,
                         ::testing::Values(ProgressCase{0.5f, 0.5f, 0.5f}, ProgressCase{1.4f, 1, 1},
                                           ProgressCase{-0.2f, 0, 0}, ProgressCase{1, 1, 1}));

TEST_F(HudTest, MatchStartsOnlyWhenTheInterstitialIsOver) {
    rb::AdService& ads = rb::AdService::Get();
    ads.config.interstitialMode = rb::InterstitialMode::Show;
    ads.config.interstitialFirstRequestsWithout = 0;
    ads.config.interstitialSeconds = 2;
    StartLevel(5);
    ASSERT_TRUE(ads.IsShowing());
    EXPECT_TRUE(Active(hud()._StartScreen));
    EXPECT_TRUE(rb::GameServices::Reports().empty());
    EXPECT_TRUE(AnalyticsLines().empty());
    // The board is ready behind the start screen.
    EXPECT_EQ(gc()._AllPairsInLevel.size(), 40u);
    Frames(130);
    EXPECT_FALSE(ads.IsShowing());
    EXPECT_FALSE(Active(hud()._StartScreen));
    ASSERT_EQ(rb::GameServices::Reports().size(), 1u);
    EXPECT_EQ(rb::GameServices::Reports()[0].level, 5);
    EXPECT_EQ(TurnText(), "YOUR");
}

TEST_F(HudTest, AreaTutorialFollowsTheSecondTutorialRope) {
    StartLevel(1);
    // The player's two tutorial ropes, as their completion reports them, and an area one side short.
    Play(Line(1, 2));
    hud().CompleteRopeTut();
    Play(Line(3, 6));
    Play(Line(1, 4));
    hud().CompleteRopeTut();
    EXPECT_EQ(Saved().GetInt(DataStrings::_CreateRopeTut, 0), 1);
    EXPECT_FALSE(Active(hud()._CreateRopeTut));
    Play(Line(7, 8));
    // From the next player turn on the area overlay shows; no area is one side short yet.
    ASSERT_EQ(gc()._Turn, DrawTurn::Player);
    EXPECT_TRUE(Active(hud()._ConquerAreaTut));
    Play(Line(2, 5));
    Play(Line(8, 9));
    // The player's next turn points at the last free side of area 0.
    ASSERT_EQ(gc()._Turn, DrawTurn::Player);
    EXPECT_TRUE(Active(hud()._ConquerAreaTut));
    EXPECT_TRUE(gc().tutorialOn);
    EXPECT_EQ(gc().tutorialLine, &Line(4, 5));
    // Capturing it ends the area tutorial.
    Play(Line(4, 5));
    hud().CompleteAreaTut();
    EXPECT_FALSE(Active(hud()._ConquerAreaTut));
    EXPECT_EQ(Saved().GetInt(DataStrings::_ConquerAreaTut, 0), 1);
    EXPECT_EQ(Saved().GetInt(DataStrings::_Tutorial, 0), 1);
}

TEST_F(HudTest, NamedElementsLieOnThePortraitScreen) {
    StartLevel(2);
    UIManager& h = hud();
    const std::vector<std::pair<const char*, rb::Component*>> elements = {
        {"_LevelNumberText", h._LevelNumberText},
        {"_UserScoreText", h._UserScoreText},
        {"_EnemyScoreText", h._EnemyScoreText},
        {"_UserFlag", h._UserFlag},
        {"_EnemyFlag", h._EnemyFlag},
        {"_LevelProgressImg", h._LevelProgressImg},
        {"_LevelProgressIndicator", h._LevelProgressIndicator},
        {"_CurrentLevelInProgress", h._CurrentLevelInProgress},
        {"_UndoAdBtn", h._UndoAdBtn},
        {"_UndoCountTxt", h._UndoCountTxt},
        {"_ExtraStepsBtn", h._ExtraStepsBtn},
        {"_ExtraStepsCount", h._ExtraStepsCount},
        {"_ExtraPointsText", h._ExtraPointsText},
        {"_ExtraStepText", h._ExtraStepText},
        {"_CoinsImg", h._CoinsImg},
        {"_CoinsTxt", h._CoinsTxt},
        {"_LevelCompleteText", h._LevelCompleteText},
        {"_ScoreTxt", h._ScoreTxt},
        {"turn indicator", gc()._TurnIndicatorText},
    };
    for (auto [name, c] : elements) {
        ASSERT_NE(c, nullptr) << name;
        rb::RectTransform* rt = c->gameObject().GetComponent<rb::RectTransform>();
        ASSERT_NE(rt, nullptr) << name;
        const rb::Rect r = rt->ScreenRect();
        EXPECT_GE(r.xMin(), 0) << name;
        EXPECT_GE(r.yMin(), 0) << name;
        EXPECT_LE(r.xMax(), 1080) << name;
        EXPECT_LE(r.yMax(), 1920) << name;
    }
    for (rb::GameObject* go :
         {h._StartScreen, h._LevelCompletePanel, h._LevelFailPanel, h._ScoreParent, h._SkipBtn, h._UndoAdImg,
          h._UndoBtnOff, h._ExtraPointsTutPanel, h._ExtraPointsADPanel, h._ExtraStepsADPanel,
          h._ExtraStepsPanel, h._ExtraStepTextParent, h._CreateRopeTut, h._ConquerAreaTut, h._UndoTutorial,
          h._UndoTutBG, h._CoinAnimObj, h._ScoreAnim})
        EXPECT_NE(go, nullptr);
    EXPECT_NE(h._Hand, nullptr);
    EXPECT_NE(h._WrongColorEffect, nullptr);
    EXPECT_EQ(h.FlashPictures().size(), 1u);
}

// The score pop rises from the capture to the score it adds to, but never covers the digits
// (which would read as "+01").
TEST_F(HudTest, TheScorePopLandsUnderTheScoreWithoutCoveringIt) {
    StartLevel(1);
    for (auto [a, b] : {std::pair{1, 2}, {1, 4}, {2, 5}}) Record(Line(a, b), false);
    Record(Line(4, 5), true);
    rb::GameObject* pop = FlyingScorePop();
    ASSERT_NE(pop, nullptr);
    rb::Text* label = pop->GetComponentInChildren<rb::Text>();
    ASSERT_NE(label, nullptr);
    const rb::Rect score = hud()._UserScoreText->rectTransform()->ScreenRect();
    rb::Rect last;
    for (int frame = 0; frame < 50 && pop->activeSelf(); ++frame) {
        engine.Frame(kDt);
        if (!pop->activeSelf() || label->color().a < 0.05f) continue;
        last = label->rectTransform()->ScreenRect();
        EXPECT_FALSE(last.Overlaps(score)) << "frame " << frame << ": the pop covers the score";
    }
    EXPECT_EQ(UserScoreText(), "1");
    // It did go to the score: it ends just under it.
    EXPECT_NEAR(last.center().x, score.center().x, 2);
    EXPECT_LT(score.yMin() - last.yMax(), score.height);
}

// Every label of the HUD and the screens over it fits its box, on the phone sizes the game
// supports and in a letterboxed landscape window: no text runs over its box and no wrapped text
// leaves a lone word on its last line.
TEST_F(HudTest, EveryLabelFitsItsBoxOnEverySupportedScreen) {
    std::string error;
    std::shared_ptr<rb::Font> font = rb::Font::Load(rb::Font::DefaultPath(), error);
    if (!font) GTEST_SKIP() << "no UI font here: " << error;
    StartLevel(2);
    rb::Scene& scene = engine.ActiveScene();
    // The screens made when first shown, with every label on them.
    rb::BuildOnShow::BuildAll(scene);
    const int sizes[][2] = {{360, 640}, {390, 844}, {540, 960}, {768, 1024}, {1024, 768}, {1080, 1920}};
    int checked = 0;
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        ASSERT_TRUE(rb::Screen::SetSize(w, h));
        rb::UpdateCanvases(scene);
        scene.ForEachObjectOfType<rb::Text>(
            [&](rb::Text* t) {
                rb::RectTransform* rt = t->rectTransform();
                if (!rt || t->text().empty() || !t->enabled()) return true;
                const rb::Vec3 scale = t->transform().lossyScale();
                const rb::Vec2 box{rt->rect().width * std::fabs(scale.x),
                                   rt->rect().height * std::fabs(scale.y)};
                const rb::TextFit fit =
                    rb::FitText(*font, t->text(), box, t->fontSize() * std::fabs(scale.y));
                const std::string name = t->gameObject().name + " \"" + t->text() + "\"";
                EXPECT_TRUE(fit.fits) << name << " runs over its box";
                if (fit.lines > 1) {
                    EXPECT_GE(fit.lastLineWords, 2) << name << " leaves a lone word on its last line";
                }
                ++checked;
                return true;
            },
            true);
    }
    EXPECT_GT(checked, 100);
    rb::Screen::SetSize(1080, 1920);
}

// While the game is paused nothing of the match HUD takes a press: the pause panel lies over every
// button, the settings gear (added by the screens) included.
// The HUD's rarely shown panels (the pause menu, the two advert offers, the extra-step tutorial)
// are made the first time they show: empty until then, and then with every button in place, active
// and doing its work.
TEST_F(HudTest, RarelyShownPanelsAreMadeWhenFirstShown) {
    StartLevel(2);
    UIManager& h = hud();
    auto child = [&](rb::GameObject* panel, std::string_view name) -> rb::GameObject* {
        rb::Transform* t = panel->transform().Find(name);
        return t ? &t->gameObject() : nullptr;
    };
    rb::Transform* pauseTf = h.transform().Find("PausePanel");
    ASSERT_NE(pauseTf, nullptr);
    struct Case {
        const char* what;
        rb::GameObject* panel;
        std::vector<const char*> buttons;
        // The button that closes the panel.
        const char* close;
    } cases[] = {
        {"pause", &pauseTf->gameObject(), {"ResumeBtn", "ResetBtn"}, "ResumeBtn"},
        {"bonus area offer", h._ExtraPointsADPanel, {"WatchAdBtn", "NoThanksBtn"}, "NoThanksBtn"},
        {"extra steps offer",
         h._ExtraStepsADPanel,
         {"DoubleExtraStepsBtn", "ExtraStepsNoThanksBtn"},
         "ExtraStepsNoThanksBtn"},
        {"extra step tutorial", h._ExtraPointsTutPanel, {"ExtraPointsTutOk"}, "ExtraPointsTutOk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.panel, nullptr);
        EXPECT_FALSE(c.panel->activeSelf());
        EXPECT_EQ(c.panel->transform().childCount(), 0) << "made before it was shown";
        c.panel->SetActive(true);
        engine.Frame(kDt);
        for (const char* name : c.buttons) {
            rb::GameObject* b = child(c.panel, name);
            ASSERT_NE(b, nullptr) << name;
            EXPECT_TRUE(b->activeInHierarchy()) << name;
            EXPECT_NE(b->GetComponent<rb::Button>(), nullptr) << name;
        }
        const int made = c.panel->transform().childCount();
        child(c.panel, c.close)->GetComponent<rb::Button>()->OnPointerClick();
        engine.Frame(kDt);
        EXPECT_FALSE(c.panel->activeSelf()) << c.close << " closes it";
        // Shown again, it keeps what it made.
        c.panel->SetActive(true);
        engine.Frame(kDt);
        EXPECT_EQ(c.panel->transform().childCount(), made);
        c.panel->SetActive(false);
    }
}

TEST_F(HudTest, ThePausePanelCoversEveryButtonOfTheMatch) {
    StartLevel(2);
    rb::Scene& scene = engine.ActiveScene();
    auto named = [&](std::string_view name) -> rb::GameObject* {
        for (rb::Transform* t : hud().transform().Children())
            if (t->gameObject().name == name) return &t->gameObject();
        return nullptr;
    };
    rb::GameObject* pause = named("PauseBtn");
    rb::GameObject* panel = named("PausePanel");
    ASSERT_TRUE(pause && panel);
    pause->GetComponent<rb::Button>()->OnPointerClick();
    engine.Frame(kDt);
    ASSERT_TRUE(panel->activeSelf());
    for (const char* name : {"PauseBtn", "SettingsBtn", "UndoAdBtn", "SkipBtn", "ShopBtn"}) {
        rb::GameObject* button = named(name);
        ASSERT_NE(button, nullptr) << name;
        const std::vector<rb::UiHit> hits =
            rb::UiRaycastAll(scene, button->GetComponent<rb::RectTransform>()->ScreenRect().center());
        ASSERT_FALSE(hits.empty()) << name;
        EXPECT_EQ(hits.front().gameObject, panel) << name << " shows over the pause panel";
    }
}

}  // namespace
