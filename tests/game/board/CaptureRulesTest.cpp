// Capture rules of an area: the side that claims the last free line captures it whatever the other
// lines, the value reported for it (plain, multiplier, advert multiplier), the multiplier display,
// the capture pulse, and undoing lines.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "core/Core.h"
#include "game/board/GameController.h"
#include "game/board/Multiplier.h"
#include "pool/PoolManager.h"
#include "ui/Text.h"

namespace {

// A row of two square areas (left, right) sharing the line between poles 1 and 4:
//   3 4 5
//   0 1 2
// and the match controller they report to.
class CaptureRules : public ::testing::Test {
  protected:
    void SetUp() override {
        gc = &scene.CreateGameObject("GameController").AddComponent<GameController>();
        L.Grid(2, 1);
    }
    // Wakes the layout and runs the first frame, so that the areas start; the match takes the
    // layout's areas and lines as SetLevel does.
    void Start() {
        L.Activate();
        gc->_Areas = L.info._Areas;
        gc->GetAllOpenPairs(gc->_Areas, gc->_AllPairsInLevel);
        engine.Frame(1 / 60.f);
    }
    rb::Transform* P(int i) { return L.poles[static_cast<size_t>(i)]; }
    CaptureArea& Left() { return *L.areas[0]; }
    CaptureArea& Right() { return *L.areas[1]; }
    // Claims a line in every open area with the match's own operation for a finished rope.
    void Rope(int a, int b, bool byUser) { ASSERT_TRUE(gc->ClaimLine(P(a), P(b), byUser)); }
    // Multiplier display under an area, as level files give it.
    Multiplier& AddDisplay(CaptureArea& area) {
        auto& holder = scene.CreateGameObject("Multiplier", &area.transform());
        auto& parent = scene.CreateGameObject("MultiParent", &holder.transform());
        auto& txt = scene.CreateGameObject("MultiTxt", &parent.transform());
        auto& text = txt.AddComponent<rb::TextMesh3D>();
        auto& ad = scene.CreateGameObject("AdImg", &parent.transform());
        return holder.AddComponent<Multiplier>([&](Multiplier& m) {
            m._MultiParent = &parent;
            m._MultiTxt = &text;
            m._AdImg = &ad;
        });
    }

    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
    GameController* gc = nullptr;
    TestLayout L{scene};
};

TEST_F(CaptureRules, LastLineCapturesForTheSideThatClaimsItWhateverTheOtherLines) {
    Start();
    // The opponent draws three sides of the left area, the player the fourth.
    Rope(0, 1, false);
    Rope(0, 3, false);
    Rope(3, 4, false);
    EXPECT_FALSE(Left().Completed());
    EXPECT_EQ(Left()._RopesDrawn, 3);
    Rope(1, 4, true);
    EXPECT_TRUE(Left().userWon);
    EXPECT_FALSE(Left().enemyWon);
    EXPECT_EQ(gc->userAcquiredArea, 1);
    EXPECT_EQ(gc->enemyAcquiredArea, 0);

    // And the other way round on the right area.
    Rope(1, 2, true);
    Rope(2, 5, true);
    Rope(4, 5, false);
    EXPECT_TRUE(Right().enemyWon);
    EXPECT_FALSE(Right().userWon);
    EXPECT_EQ(gc->enemyAcquiredArea, 1);
}

TEST_F(CaptureRules, RopeOnASharedLineClosesAndReportsBothAreas) {
    Start();
    for (auto [a, b] : {std::pair{0, 1}, {0, 3}, {3, 4}, {1, 2}, {2, 5}, {4, 5}}) Rope(a, b, false);
    EXPECT_FALSE(Left().Completed());
    EXPECT_FALSE(Right().Completed());
    Rope(4, 1, true);
    EXPECT_TRUE(Left().userWon);
    EXPECT_TRUE(Right().userWon);
    EXPECT_EQ(gc->userAcquiredArea, 2);
    ASSERT_GE(gc->_UndoGroupsCount, 1);
    EXPECT_EQ(gc->CurrentUndoGroup()._AreaCompleted.size(), 2u);
}

TEST_F(CaptureRules, AClaimOnAPairThatIsNotALineOfTheAreaChangesNothing) {
    Start();
    Left().ClaimPairByUser(P(0), P(4));  // diagonal
    Left().ClaimPairByUser(P(1), P(2));  // the right area's line
    EXPECT_EQ(Left()._RopesDrawn, 0);
    for (const AdjacentLines& l : Left()._AdjacentLines) EXPECT_FALSE(l.RopeDrawn());
}

TEST_F(CaptureRules, ACapturedAreaIsNotCapturedAgain) {
    Start();
    for (auto [a, b] : {std::pair{0, 1}, {0, 3}, {3, 4}, {1, 4}}) Rope(a, b, true);
    ASSERT_TRUE(Left().userWon);
    Left().CheckForCompletion(false);
    EXPECT_TRUE(Left().userWon);
    EXPECT_FALSE(Left().enemyWon);
    EXPECT_EQ(gc->userAcquiredArea, 1);
    EXPECT_EQ(gc->enemyAcquiredArea, 0);
}

struct MultiplierCase {
    bool hasMultiplier;
    int multiVal;
    int expectedValue;  // the display's value and the area's worth
    bool displayShown;
    const char* expectedText;
};

class MultiplierDisplay : public CaptureRules, public ::testing::WithParamInterface<MultiplierCase> {};

TEST_P(MultiplierDisplay, SetsValueTextAndWorth) {
    const MultiplierCase& c = GetParam();
    Left()._HasMultiplier = c.hasMultiplier;
    Left()._MultiVal = c.multiVal;
    Multiplier& m = AddDisplay(Left());
    m._MultiTxt->SetText("unset");
    Start();

    EXPECT_EQ(Left()._Multiplier, &m);
    EXPECT_EQ(m._MultiParent->activeSelf(), c.displayShown);
    if (c.hasMultiplier) {
        EXPECT_EQ(m.value, c.expectedValue);
        EXPECT_EQ(m._MultiTxt->text(), c.expectedText);
        EXPECT_FALSE(m._AdImg->activeSelf());
    }
    for (auto [a, b] : {std::pair{0, 1}, {0, 3}, {3, 4}}) Rope(a, b, false);
    Rope(1, 4, false);
    EXPECT_EQ(gc->enemyAcquiredArea, c.expectedValue);
    // The display goes with the capture.
    EXPECT_FALSE(m._MultiParent->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Cases, MultiplierDisplay,
                         ::testing::Values(MultiplierCase{true, 0, 2, true, "x2"},
                                           MultiplierCase{true, 1, 2, true, "x2"},
                                           MultiplierCase{true, 3, 3, true, "x3"},
                                           MultiplierCase{false, 5, 1, false, ""}));

TEST_F(CaptureRules, MultiplierWithoutDisplayIsStillWorthAtLeastTwo) {
    Left()._HasMultiplier = true;
    Left()._MultiVal = 0;
    Start();
    EXPECT_EQ(Left()._Multiplier, nullptr);
    for (auto [a, b] : {std::pair{0, 1}, {0, 3}, {3, 4}, {1, 4}}) Rope(a, b, true);
    EXPECT_EQ(gc->userAcquiredArea, 2);
}

TEST_F(CaptureRules, AdvertMultiplierShowsTheBadgeAndIsWorthOneToTheOpponent) {
    Left()._HasMultiplier = true;
    Left()._AdBasedMulti = true;
    Left()._MultiVal = 3;
    Multiplier& m = AddDisplay(Left());
    m._AdImg->SetActive(false);
    Start();
    EXPECT_TRUE(m._AdImg->activeSelf());
    EXPECT_EQ(m._MultiTxt->text(), "");
    EXPECT_EQ(m.value, 3);

    for (auto [a, b] : {std::pair{0, 1}, {0, 3}, {3, 4}, {1, 4}}) Rope(a, b, false);
    EXPECT_TRUE(Left().enemyWon);
    EXPECT_EQ(gc->enemyAcquiredArea, 1);
    EXPECT_EQ(gc->completedArea, nullptr);
}

TEST_F(CaptureRules, AdvertMultiplierTakenByThePlayerWaitsForTheChoice) {
    Left()._HasMultiplier = true;
    Left()._AdBasedMulti = true;
    Left()._MultiVal = 3;
    Multiplier& m = AddDisplay(Left());
    Start();
    for (auto [a, b] : {std::pair{0, 1}, {0, 3}, {3, 4}, {1, 4}}) Rope(a, b, true);
    EXPECT_TRUE(Left().userWon);
    EXPECT_EQ(gc->userAcquiredArea, 0);
    EXPECT_EQ(gc->completedArea, &Left().transform());
    EXPECT_EQ(gc->multiInArea, &m);
    EXPECT_TRUE(gc->areaCapturedByUser);
    gc->GiveNormalPoints();
    EXPECT_EQ(gc->userAcquiredArea, 1);
}

TEST_F(CaptureRules, UndoingALineReopensTheAreaAndShowsTheMultiplierAgain) {
    Left()._HasMultiplier = true;
    Left()._MultiVal = 2;
    Multiplier& m = AddDisplay(Left());
    Start();
    for (auto [a, b] : {std::pair{0, 1}, {0, 3}, {3, 4}, {1, 4}}) Rope(a, b, true);
    ASSERT_TRUE(Left().userWon);
    ASSERT_TRUE(Right()._RopesDrawn == 1);

    // Undo takes the shared line back in every area, with the match's record of it.
    AdjacentLines* record = nullptr;
    for (AdjacentLines& l : Left()._AdjacentLines)
        if (l.Contains(P(1), P(4))) record = &l;
    ASSERT_NE(record, nullptr);
    for (CaptureArea* area : L.info._Areas) area->ResetLineInArea(*record);
    Left().ResetArea();

    EXPECT_FALSE(Left().Completed());
    EXPECT_EQ(Left()._RopesDrawn, 3);
    EXPECT_EQ(Right()._RopesDrawn, 0);
    EXPECT_FALSE(record->RopeDrawn());
    for (const AdjacentLines& l : Right()._AdjacentLines) EXPECT_FALSE(l.RopeDrawn());
    EXPECT_TRUE(m._MultiParent->activeSelf());

    // The area closes again on the same line.
    Rope(1, 4, false);
    EXPECT_TRUE(Left().enemyWon);
}

TEST_F(CaptureRules, RopesDrawnNeverGoesBelowZero) {
    Start();
    AdjacentLines probe(P(0), P(1));
    Left().ResetLineInArea(probe);
    Left().ResetLineInArea(probe);
    EXPECT_EQ(Left()._RopesDrawn, 0);
    EXPECT_FALSE(Left().Completed());
}

TEST_F(CaptureRules, CapturePulsesTheCornerPolesAndSpawnsTheirParticles) {
    for (rb::Transform* p : L.poles) p->SetLocalScale({0.8f, 0.8f, 0.8f});
    auto& particle = scene.CreateTemplate("PoleParticle");
    rb::Pools::Register("3DPool");
    gc->_3DPool = "3DPool";
    gc->_PoleParticle = &particle;
    Start();
    EXPECT_EQ(Left().normalPoleScale, (rb::Vec3{0.8f, 0.8f, 0.8f}));

    for (auto [a, b] : {std::pair{0, 1}, {0, 3}, {3, 4}, {1, 4}}) Rope(a, b, true);
    EXPECT_EQ(rb::PoolManager::Get().SpawnedCount("3DPool"), 4);
    bool found = false;
    for (rb::GameObject* root : scene.Roots())
        if (root->name.rfind("PoleParticle", 0) == 0 && !root->isTemplate()) {
            rb::Vec3 p = root->transform().position();
            EXPECT_NEAR(p.y, 0.25f, 1e-5f);
            found = true;
        }
    EXPECT_TRUE(found);

    for (int i = 0; i < 18; ++i) engine.Frame(1 / 60.f);  // 0.3 s: at the top of the pulse
    EXPECT_NEAR(P(0)->localScale().x, 1.2f, 0.05f);
    EXPECT_NEAR(P(2)->localScale().x, 0.8f, 1e-5f);  // not a corner of the left area
    for (int i = 0; i < 30; ++i) engine.Frame(1 / 60.f);
    for (rb::Transform* c : Left()._AdjacentPoles) EXPECT_NEAR(c->localScale().x, 0.8f, 1e-4f);
}

TEST_F(CaptureRules, APressOnAPoleOffersItToTheMatchAsARopeStart) {
    Start();
    ConnectorTip* tip = P(4)->gameObject().GetComponent<ConnectorTip>();
    tip->OnMouseDown();
    EXPECT_EQ(gc->_StartTip, tip);
}

}  // namespace
