// Win streaks, their celebration ladder, the extra-step offers and arming, granting and doubling
// extra steps on the HUD.
//
// The board is level 5 (4 x 4 areas, pole holders numbered row by row from the camera side, five to
// a row). Areas of the first three rows are set up with every line but one drawn: the line two
// neighbouring areas share (the "domino" lines), so each of the six domino lines captures two areas
// at once. The last row of areas is open, for moves that capture nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "TouchFixture.h"
#include "game/board/StatsManager.h"
#include "game/board/UserAppreciation.h"
#include "game/common/CameraShake.h"
#include "game/common/ReturnToPool.h"
#include "game/scene/DrawnLooks.h"
#include "game/scene/StreakCelebration.h"
#include "physics/Screen.h"
#include "pool/PoolManager.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace {

// Marks which rung of the ladder an effect belongs to; every copy spawned counts once.
class FxProbe : public rb::Script<FxProbe> {
  public:
    int rung = -1;
    static inline std::vector<int> shown;
    void OnEnable() override { shown.push_back(rung); }
};

int Pole(int row, int col) {
    return row * 5 + col + 1;
}

class StreakTest : public TouchFixture {
  protected:
    void SetUp() override {
        TouchFixture::SetUp();
        FxProbe::shown.clear();
    }
    void StartBoard() {
        StartLevel(5);
        StallOpponent();
        std::vector<std::pair<int, int>> lines;
        for (int r = 0; r <= 3; ++r)
            for (int c = 0; c < 4; ++c) lines.emplace_back(Pole(r, c), Pole(r, c + 1));
        for (int r = 0; r <= 2; ++r)
            for (int c : {0, 2, 4}) lines.emplace_back(Pole(r, c), Pole(r + 1, c));
        PreDraw(lines);
    }
    // The k-th capturing move (0..5): two areas each.
    void Capture(int k) {
        const int r = k / 2;
        const int c = (k % 2) * 2 + 1;
        ASSERT_EQ(gc()._Turn, DrawTurn::Player);
        Play(Line(Pole(r, c), Pole(r + 1, c)));
    }
    // A player move in the open last row that captures nothing.
    void Miss(int col) { Play(Line(Pole(3, col), Pole(4, col))); }

    // Replaces the celebration ladder; each rung gets its own probe template.
    void Ladder(const std::vector<int>& closed) {
        UserAppreciation& ua = *UserAppreciation::Instance();
        ua._AreaCompleteFeedbacks.clear();
        for (size_t i = 0; i < closed.size(); ++i) {
            rb::GameObject& fx = engine.ActiveScene().CreateTemplate("Fx" + std::to_string(i));
            fx.transform().SetPosition({0, 2.5f, 0});
            fx.AddComponent<FxProbe>([&](FxProbe& p) { p.rung = static_cast<int>(i); });
            AppreciationReq req;
            req._AreasClosed = closed[i];
            req._ParticleTemplate = &fx;
            ua._AreaCompleteFeedbacks.push_back(req);
        }
        gc()._AreaStreakFeedback.clear();
        for (AppreciationReq& r : ua._AreaCompleteFeedbacks) gc()._AreaStreakFeedback.push_back(&r);
    }
    StatsManager& stats() { return *StatsManager::Instance(); }
    bool TutorialPanel() { return Active(hud()._ExtraPointsTutPanel); }
    bool AdPanel() { return Active(hud()._ExtraStepsADPanel); }
};

TEST_F(StreakTest, EachCapturingRopeAddsOneHoweverManyAreasItCloses) {
    StartBoard();
    Capture(0);
    EXPECT_EQ(gc().userAcquiredArea, 2);
    EXPECT_EQ(gc()._AreaWinStreak, 1);
    Capture(1);
    EXPECT_EQ(gc()._AreaWinStreak, 2);
    EXPECT_EQ(gc()._Turn, DrawTurn::Player);
    // A move that captures nothing ends the streak and starts the ladder again.
    Miss(0);
    EXPECT_EQ(gc()._AreaWinStreak, 0);
    EXPECT_EQ(gc()._AreaStreakFeedback.size(), UserAppreciation::Instance()->_AreaCompleteFeedbacks.size());
    EXPECT_EQ(gc()._Turn, DrawTurn::Enemy);
}

TEST_F(StreakTest, AnOpponentCaptureBreaksThePlayersStreak) {
    StartBoard();
    Capture(0);
    Capture(1);
    ASSERT_EQ(gc()._AreaWinStreak, 2);
    Miss(0);
    ASSERT_EQ(gc()._Turn, DrawTurn::Enemy);
    gc()._AreaWinStreak = 2;  // as if the streak had lasted: the opponent's capture must end it
    OpponentDraws(Pole(2, 1), Pole(3, 1));
    EXPECT_EQ(gc().enemyAcquiredArea, 2);
    EXPECT_EQ(gc()._Turn, DrawTurn::Enemy);
    EXPECT_EQ(gc()._AreaWinStreak, 0);
}

TEST_F(StreakTest, TheOffersComeAtTheThirdAndFifthCapturingMoveOnly) {
    StartBoard();
    // A ladder that does not run out in this streak.
    Ladder({1, 2, 3, 4, 5, 6, 7, 8});
    ASSERT_EQ(hud().ExtraStepsTutorialComplete(), 0);
    ASSERT_EQ(stats()._ExtraSteps, 0);
    Capture(0);
    Capture(1);
    EXPECT_FALSE(TutorialPanel());
    EXPECT_EQ(stats()._ExtraSteps, 0);
    // The third: the tutorial gives one step and counts as done.
    Capture(2);
    EXPECT_TRUE(TutorialPanel());
    EXPECT_FALSE(AdPanel());
    EXPECT_EQ(stats()._ExtraSteps, 1);
    EXPECT_EQ(Saved().GetInt(DataStrings::_ExtraSteps, 0), 1);
    EXPECT_EQ(hud().ExtraStepsTutorialComplete(), 1);
    hud()._ExtraPointsTutPanel->SetActive(false);
    Capture(3);
    EXPECT_FALSE(TutorialPanel());
    EXPECT_FALSE(AdPanel());
    // The fifth, the tutorial being done: the advert offer.
    Capture(4);
    EXPECT_TRUE(AdPanel());
    EXPECT_FALSE(TutorialPanel());
    hud()._ExtraStepsADPanel->SetActive(false);
    Capture(5);
    EXPECT_FALSE(AdPanel());
    EXPECT_EQ(stats()._ExtraSteps, 1);
    // One effect per capturing move, in ladder order.
    EXPECT_EQ(FxProbe::shown, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

// The shipped ladder: which celebration each capturing move of a streak shows, where, and the
// camera shake of its top rung, which moves the picture and never the camera the rules look through.
TEST_F(StreakTest, TheShippedLadderCelebratesItsRungsWithTheirWords) {
    StartBoard();
    // The shake's offset as the renderer sees it: read between the shake's hook and the drawing.
    struct RenderProbe final : rb::EngineSystem {
        rb::Vec3 seen;
        int Order() const override { return 950; }
        void OnRender() override {
            if (const rb::Camera* cam = rb::Camera::main()) seen = cam->transform().position();
        }
    };
    RenderProbe& probe = engine.GetSystem<RenderProbe>();
    const rb::Vec3 rest = gc()._Cam->transform().position();
    struct Rung {
        int streak;
        const char* word;  // the newest celebration on the board after the move ("" for none)
        size_t shown;      // celebrations on the board
        bool shakes;
    };
    const Rung rungs[] = {{1, "", 0, false},
                          {2, "NICE!", 1, false},
                          {3, "GREAT!", 2, false},
                          {4, "GREAT!", 2, false},
                          {5, "AMAZING!", 3, true}};
    const UserAppreciation& ua = *UserAppreciation::Instance();
    for (const Rung& r : rungs) {
        SCOPED_TRACE("streak " + std::to_string(r.streak));
        Capture(r.streak - 1);
        hud()._ExtraPointsTutPanel->SetActive(false);
        ASSERT_EQ(gc()._AreaWinStreak, r.streak);
        std::vector<StreakCelebration*> shown;
        for (StreakCelebration* c : engine.ActiveScene().FindObjectsOfType<StreakCelebration>())
            if (c->gameObject().activeInHierarchy()) shown.push_back(c);
        ASSERT_EQ(shown.size(), r.shown);
        if (shown.empty()) continue;
        const StreakCelebration* newest = *std::min_element(
            shown.begin(), shown.end(), [](auto* a, auto* b) { return a->progress() < b->progress(); });
        EXPECT_EQ(newest->look.word, r.word);
        // Inside the data's extent, at the height of its template.
        const rb::Vec3 at = newest->transform().position();
        EXPECT_GE(at.x, ua._XRange.min);
        EXPECT_LE(at.x, ua._XRange.max);
        EXPECT_GE(at.z, ua._ZRange.min);
        EXPECT_LE(at.z, ua._ZRange.max);
        EXPECT_GT(at.y, 2);
        const CameraShake* shake = gc()._Cam->gameObject().GetComponent<CameraShake>();
        ASSERT_NE(shake, nullptr);
        EXPECT_EQ(shake->shaking(), r.shakes);
        if (r.shakes) {
            engine.Frame(kDt);
            EXPECT_GT(rb::Distance(probe.seen, rest), 1e-4f);
            EXPECT_EQ(gc()._Cam->transform().position(), rest);
        }
        hud()._ExtraStepsADPanel->SetActive(false);
    }
    // Paused at once (the settings screen stops game time): the shake still ends on real time.
    rb::Time::SetTimeScale(0);
    for (int i = 0; i < 30; ++i) engine.Frame(kDt);
    EXPECT_FALSE(gc()._Cam->gameObject().GetComponent<CameraShake>()->shaking());
    rb::Time::SetTimeScale(1);
    // The celebrations play out and go back to the pool; the shake settles where it started.
    RunSeconds(2);
    for (StreakCelebration* c : engine.ActiveScene().FindObjectsOfType<StreakCelebration>())
        EXPECT_FALSE(c->gameObject().activeInHierarchy());
    EXPECT_FALSE(gc()._Cam->gameObject().GetComponent<CameraShake>()->shaking());
    engine.Frame(kDt);
    EXPECT_EQ(probe.seen, rest);
}

// Without drawn looks (the match simulator) a celebration only keeps its time: it puts up no word,
// and it goes back to its pool when a drawn one does.
TEST_F(StreakTest, ACelebrationWithoutDrawnLooksKeepsItsTimeOnly) {
    StartBoard();
    struct Restore {
        ~Restore() { DrawnLooks::SetBuilt(true); }
    } restore;
    const UserAppreciation& ua = *UserAppreciation::Instance();
    ASSERT_FALSE(ua._AreaCompleteFeedbacks.empty());
    const AppreciationReq& top = ua._AreaCompleteFeedbacks.back();
    // Not drawn first: the pool's fresh copy has shown no word yet.
    for (bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "drawn" : "not drawn");
        DrawnLooks::SetBuilt(drawn);
        rb::GameObject* fx = ua.ShowFeedback(top, gc()._3DPool);
        ASSERT_NE(fx, nullptr);
        const StreakCelebration& c = *fx->GetComponent<StreakCelebration>();
        const rb::Transform* word = fx->transform().Find("Word/Text");
        ASSERT_NE(word, nullptr);
        EXPECT_EQ(word->gameObject().GetComponent<rb::TextMesh3D>()->text(), drawn ? c.look.word : "");
        RunSeconds(c.look.lifetime * 0.5f);
        EXPECT_NEAR(c.progress(), 0.5f, 0.05f);
        RunSeconds(fx->GetComponent<ReturnToPool>()->_Time - c.look.lifetime * 0.5f - 0.1f);
        EXPECT_TRUE(fx->activeInHierarchy());
        RunSeconds(0.2f);
        EXPECT_FALSE(fx->activeInHierarchy());
    }
}

// A scene built without drawn looks makes its celebrations as bare timers: no word, no confetti,
// and each still goes back to its pool on its own timer.
TEST_F(StreakTest, ASceneBuiltWithoutDrawnLooksMakesBareCelebrations) {
    struct Restore {
        ~Restore() { DrawnLooks::SetBuilt(true); }
    } restore;
    DrawnLooks::SetBuilt(false);
    StartBoard();
    const UserAppreciation& ua = *UserAppreciation::Instance();
    ASSERT_FALSE(ua._AreaCompleteFeedbacks.empty());
    for (const AppreciationReq& rung : ua._AreaCompleteFeedbacks) {
        ASSERT_NE(rung._ParticleTemplate, nullptr);
        EXPECT_EQ(rung._ParticleTemplate->transform().childCount(), 0);
    }
    rb::GameObject* fx = ua.ShowFeedback(ua._AreaCompleteFeedbacks.back(), gc()._3DPool);
    ASSERT_NE(fx, nullptr);
    const StreakCelebration& c = *fx->GetComponent<StreakCelebration>();
    EXPECT_EQ(fx->transform().Find("Word"), nullptr);
    EXPECT_EQ(fx->transform().Find("Confetti"), nullptr);
    RunSeconds(c.look.lifetime * 0.5f);
    EXPECT_NEAR(c.progress(), 0.5f, 0.05f);
    RunSeconds(fx->GetComponent<ReturnToPool>()->_Time - c.look.lifetime * 0.5f + 0.1f);
    EXPECT_FALSE(fx->activeInHierarchy());
}

TEST_F(StreakTest, AnEmptyLadderEndsTheOffersOfTheStreak) {
    Saved().SetInt(DataStrings::_ExtraStepsTutorial, 1);
    StartBoard();
    Ladder({2, 3, 4});
    Capture(0);
    EXPECT_TRUE(FxProbe::shown.empty());
    Capture(1);
    Capture(2);
    Capture(3);
    EXPECT_EQ(FxProbe::shown, (std::vector<int>{0, 1, 2}));
    // The fifth would bring the advert offer, but the ladder is used up.
    Capture(4);
    EXPECT_FALSE(AdPanel());
    EXPECT_EQ(FxProbe::shown.size(), 3u);
    // Effects appear inside the extent, at their template's height.
    const UserAppreciation& ua = *UserAppreciation::Instance();
    for (FxProbe* fx : engine.ActiveScene().FindObjectsOfType<FxProbe>()) {
        const rb::Vec3 p = fx->transform().position();
        EXPECT_FLOAT_EQ(p.y, 2.5f);
        EXPECT_GE(p.x, ua._XRange.min);
        EXPECT_LE(p.x, ua._XRange.max);
        EXPECT_GE(p.z, ua._ZRange.min);
        EXPECT_LE(p.z, ua._ZRange.max);
    }
}

TEST_F(StreakTest, ARungWaitsForItsStreakLength) {
    StartBoard();
    Ladder({1, 3});
    Capture(0);
    EXPECT_EQ(FxProbe::shown, (std::vector<int>{0}));
    Capture(1);
    EXPECT_EQ(FxProbe::shown, (std::vector<int>{0}));
    Capture(2);
    EXPECT_EQ(FxProbe::shown, (std::vector<int>{0, 1}));
}

TEST_F(StreakTest, AnArmedStepKeepsTheTurnAfterAMoveThatCapturesNothing) {
    Saved().SetInt(DataStrings::_ExtraSteps, 2);
    StartBoard();
    ASSERT_TRUE(Active(hud()._ExtraStepsPanel));
    EXPECT_EQ(hud()._ExtraStepsCount->text(), "+2");
    rb::Button* button = hud()._ExtraStepsBtn;
    Tap(button);
    EXPECT_TRUE(gc()._ExtraTurnActive);
    EXPECT_EQ(gc()._ExtraTurnsToTake, 1);
    EXPECT_EQ(stats()._ExtraSteps, 1);
    EXPECT_EQ(Saved().GetInt(DataStrings::_ExtraSteps, 0), 1);
    EXPECT_EQ(hud()._ExtraStepsCount->text(), "+1");
    EXPECT_FALSE(button->interactable());
    EXPECT_EQ(hud()._ExtraStepText->text(), "You can use 1 extra steps");
    EXPECT_TRUE(Active(hud()._ExtraStepTextParent));

    // Arming again does nothing, through the button or the operations themselves.
    Tap(button);
    hud().ActivateExtraStep();
    gc().ActivateExtraStep();
    EXPECT_EQ(gc()._ExtraTurnsToTake, 1);
    EXPECT_EQ(stats()._ExtraSteps, 1);

    // A capture does not spend it.
    Capture(0);
    EXPECT_TRUE(gc()._ExtraTurnActive);
    // A move that captures nothing spends it, and the player moves again.
    Miss(0);
    EXPECT_EQ(gc()._Turn, DrawTurn::Player);
    EXPECT_FALSE(gc()._ExtraTurnActive);
    EXPECT_EQ(gc()._ExtraTurnsToTake, 0);
    EXPECT_TRUE(button->interactable());
    EXPECT_EQ(hud()._ExtraStepText->text(), "");
    EXPECT_FALSE(Active(hud()._ExtraStepTextParent));
    // The next miss passes the turn.
    Miss(1);
    EXPECT_EQ(gc()._Turn, DrawTurn::Enemy);
}

TEST_F(StreakTest, NoStepIsArmedOutsideGameplayOrFromAnEmptyStock) {
    StartBoard();
    ASSERT_EQ(stats()._ExtraSteps, 0);
    hud().ActivateExtraStep();
    EXPECT_FALSE(gc()._ExtraTurnActive);
    stats()._ExtraSteps = 1;
    Saved().SetInt(DataStrings::_ExtraSteps, 1);
    gc()._State = GameState::Failed;
    hud().ActivateExtraStep();
    EXPECT_FALSE(gc()._ExtraTurnActive);
    EXPECT_EQ(Saved().GetInt(DataStrings::_ExtraSteps, 0), 1);
}

TEST_F(StreakTest, TheTutorialStepFliesToTheCounter) {
    StartBoard();
    ASSERT_FALSE(Active(hud()._ExtraStepsPanel));
    hud().ShowExtraStepTutorial();
    // At once: the stock, the saved value and the count.
    EXPECT_EQ(stats()._ExtraSteps, 1);
    EXPECT_EQ(Saved().GetInt(DataStrings::_ExtraSteps, 0), 1);
    EXPECT_EQ(Saved().GetInt(DataStrings::_ExtraStepsTutorial, 0), 1);
    EXPECT_EQ(hud()._ExtraStepsCount->text(), "+1");
    EXPECT_TRUE(TutorialPanel());
    // The badge starts at the centre of the screen with "+1".
    rb::GameObject* badge = nullptr;
    for (rb::Text* t : engine.ActiveScene().FindObjectsOfType<rb::Text>())
        if (t->text() == "+1" && t->gameObject().name == "Text" && t->transform().parent() &&
            t->transform().parent()->gameObject().name == hud()._ScoreAnim->name)
            badge = &t->transform().parent()->gameObject();
    ASSERT_NE(badge, nullptr);
    EXPECT_NEAR(badge->transform().position().x, rb::Screen::width() * 0.5f, 1);
    EXPECT_NEAR(badge->transform().position().y, rb::Screen::height() * 0.5f, 1);
    EXPECT_NE(hud()._ExtraPointsText->text(), "+1");
    RunSeconds(0.27f);
    EXPECT_EQ(hud()._ExtraPointsText->text(), "+1");
    EXPECT_TRUE(Active(hud()._ExtraStepsPanel));
    const rb::Vec2 target =
        Utilities::RectTransformToScreenSpace(*hud()._ExtraPointsText->rectTransform()).center();
    EXPECT_NEAR(badge->transform().position().x, target.x, 1);
    EXPECT_NEAR(badge->transform().position().y, target.y, 1);
}

TEST_F(StreakTest, DoublingTheStepsTakesAWatchedAdvert) {
    Saved().SetInt(DataStrings::_ExtraSteps, 3);
    StartBoard();
    ASSERT_EQ(stats()._ExtraSteps, 3);
    hud().ShowExtraStepVideoAdPanel();
    ASSERT_TRUE(AdPanel());
    rb::Button* doubleBtn = ButtonNamed("DoubleExtraStepsBtn");

    // No advert ready: nothing, the offer stays.
    rb::AdService::Get().config.rewardedReady = false;
    Tap(doubleBtn);
    RunSeconds(0.3f);
    EXPECT_EQ(stats()._ExtraSteps, 3);
    EXPECT_TRUE(AdPanel());

    rb::AdService::Get().config.rewardedReady = true;
    Tap(doubleBtn);
    RunSeconds(0.1f);
    EXPECT_FALSE(AdPanel());
    EXPECT_EQ(stats()._ExtraSteps, 5);
    EXPECT_EQ(Saved().GetInt(DataStrings::_ExtraSteps, 0), 5);
    EXPECT_EQ(hud()._ExtraStepsCount->text(), "+5");
    bool badgeWithTwo = false;
    for (rb::Text* t : engine.ActiveScene().FindObjectsOfType<rb::Text>()) badgeWithTwo |= t->text() == "+2";
    EXPECT_TRUE(badgeWithTwo);
    RunSeconds(0.3f);
    EXPECT_EQ(hud()._ExtraPointsText->text(), "+5");
}

}  // namespace
