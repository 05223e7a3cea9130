// The player's rope drawing on the real game scene, driven by touches at the screen points where
// the scene camera shows the poles and the ground. Level 1 is a 2 x 2 board with lines 3 long;
// its pole holders, by position (x to the right, z up the screen):
//   7 8 9
//   4 5 6
//   1 2 3
#include <gtest/gtest.h>

#include "../board/TouchFixture.h"
#include "game/board/ConnectorTip.h"
#include "game/input/TouchManager.h"
#include "physics/Collider.h"
#include "rope/ParticleAttachment.h"

namespace {

class RopeDrawingTest : public TouchFixture {
  protected:
    void SetUp() override {
        TouchFixture::SetUp();
        StartWithoutTutorials(1);
        ASSERT_EQ(gc()._Turn, DrawTurn::Player);
    }
    rb::Vec3 Holder() { return gc()._EndTipTempHolder->transform().position(); }
    ConnectorTip* TipOf(int holder) { return Tip(holder)->gameObject().GetComponent<ConnectorTip>(); }
    const UndoInfo& Group() { return gc().CurrentUndoGroup(); }
    // The rope is gone and nothing was recorded.
    void ExpectDiscarded() {
        EXPECT_FALSE(gc().ropeCreated);
        EXPECT_EQ(gc()._StartTip, nullptr);
        EXPECT_EQ(gc()._RopeObject.get(), nullptr);
        RunSeconds(0.2f);
        EXPECT_EQ(RopeObjects("Rope"), 0);
        EXPECT_TRUE(Group()._PlayerRopesCreated.empty());
        EXPECT_TRUE(Group()._PlayerRopeConnectors.empty());
        EXPECT_EQ(DrawnLines(), 0);
        EXPECT_EQ(gc()._Turn, DrawTurn::Player);
    }
};

TEST_F(RopeDrawingTest, TouchOnThePoleStartsARopeWhoseFreeEndStartsAQuarterFromIt) {
    DownAt(Grip(Tip(5)));
    ASSERT_TRUE(gc().ropeCreated);
    EXPECT_EQ(gc()._StartTip, TipOf(5));
    EXPECT_NE(gc()._RopeObject.get(), nullptr);
    ASSERT_NE(gc()._RopeGen.get(), nullptr);
    EXPECT_EQ(gc()._RopeGen->start, Tip(5));
    EXPECT_EQ(gc()._RopeGen->end, &gc()._EndTipTempHolder->transform());
    // The hit on the collider is higher up: the free end is pulled to 0.25 from the pole.
    EXPECT_NEAR(rb::Distance(Holder(), Tip(5)->position()), 0.25f, 1e-4f);
    // Every pole that shares a free line with the start pole.
    EXPECT_EQ(gc().neighourPoles.size(), 4u);
}

// The start pole from a touch on the ground beside it: the first pole within _SnapDistance (0.5) of
// the hit point. The pole colliders are 0.45 thick; the thin one is 0.1.
struct GroundTouch {
    const char* name;
    float colliderRadius;
    float fromCentre;      // distance of the touch point from the pole's centre, towards the camera
    bool starts;           // a rope starts from pole 5
    float holderFromPole;  // where its free end starts
};

class GroundTouchTest : public RopeDrawingTest, public ::testing::WithParamInterface<GroundTouch> {};

TEST_P(GroundTouchTest, NearestPoleWithinTheSnapDistance) {
    const GroundTouch c = GetParam();
    Tip(5)->gameObject().GetComponent<rb::CapsuleCollider>()->radius = c.colliderRadius;
    const rb::Vec3 point = Tip(5)->position() + rb::Vec3{0, 0, -c.fromCentre};
    DownAt(point);
    EXPECT_EQ(gc().ropeCreated, c.starts);
    if (!c.starts) {
        EXPECT_EQ(gc()._StartTip, nullptr);
        return;
    }
    EXPECT_EQ(gc()._StartTip, TipOf(5));
    const rb::Vec3 expected = Tip(5)->position() + rb::Vec3{0, 0, -c.holderFromPole};
    EXPECT_NEAR(Holder().x, expected.x, 1e-3f);
    EXPECT_NEAR(Holder().y, expected.y, 1e-3f);
    EXPECT_NEAR(Holder().z, expected.z, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Cases, GroundTouchTest,
                         ::testing::Values(GroundTouch{"ThreeTenthsFromTheCollider", 0.45f, 0.75f, true,
                                                       0.25f},
                                           GroundTouch{"InsideTheQuarterOfAThinPole", 0.1f, 0.2f, true, 0.2f},
                                           GroundTouch{"BeyondTheSnapDistance", 0.45f, 1.0f, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RopeDrawingTest, DraggingFarAwayKeepsTheFreeEndOneLineFromTheStartPole) {
    DownAt(Grip(Tip(5)));
    // 10 units from the start pole, in the direction (0.6, 0, 0.8).
    MoveTo(Tip(5)->position() + rb::Vec3{6, 0, 8});
    const rb::Vec3 h = Holder();
    EXPECT_NEAR(rb::Distance(h, Tip(5)->position()), 3.0f, 1e-3f);
    EXPECT_NEAR(h.x, 1.8f, 1e-3f);
    EXPECT_NEAR(h.z, 2.4f, 1e-3f);
    // Near the finger: a point on the ground is followed exactly.
    MoveTo(Tip(5)->position() + rb::Vec3{1, 0, 0.5f});
    EXPECT_NEAR(Holder().x, 1, 1e-3f);
    EXPECT_NEAR(Holder().z, 0.5f, 1e-3f);
}

TEST_F(RopeDrawingTest, TheFirstListedNeighbourIsHintedNotTheNearerOne) {
    DownAt(Grip(Tip(5)));
    ASSERT_EQ(gc().neighourPoles.size(), 4u);
    rb::Transform* first = gc().neighourPoles[0];
    rb::Transform* second = gc().neighourPoles[1];
    // Wide enough for the free end to be near two neighbours at once.
    gc()._SnapDistance = 3;
    // Closer to the second than to the first, within reach of both.
    const rb::Vec3 p = rb::Lerp(first->position(), second->position(), 0.7f);
    MoveTo(p);
    ASSERT_LT(rb::Distance(p, second->position()), rb::Distance(p, first->position()));
    EXPECT_EQ(gc()._HighlightedPole, first);
    RunSeconds(0.2f);
    EXPECT_NEAR(ScaleX(first), gc().poleDefScale.x * gc()._HighlightScale, 1e-4f);
    EXPECT_NEAR(ScaleX(second), gc().poleDefScale.x, 1e-4f);
    // Away from every neighbour the hint goes.
    gc()._SnapDistance = 0.5f;
    MoveTo(Tip(5)->position() + rb::Vec3{1, 0, 1});
    EXPECT_EQ(gc()._HighlightedPole, nullptr);
    RunSeconds(0.2f);
    EXPECT_NEAR(ScaleX(first), gc().poleDefScale.x, 1e-4f);
}

TEST_F(RopeDrawingTest, ReleaseOnAFreeNeighbourCountsTheLineATenthOfASecondLater) {
    DownAt(Grip(Tip(5)));
    MoveTo(Tip(6)->position() + rb::Vec3{-0.2f, 0, 0});
    EXPECT_EQ(gc()._HighlightedPole, Tip(6));
    UpAt(Grip(Tip(6)));
    EXPECT_FALSE(gc().ropeCreated);
    EXPECT_EQ(gc()._RopeObject.get(), nullptr);
    // Recorded in the current group at once, the line still free.
    ASSERT_EQ(Group()._PlayerRopesCreated.size(), 1u);
    ASSERT_EQ(Group()._PlayerRopeConnectors.size(), 1u);
    EXPECT_EQ(Group()._PlayerRopeConnectors[0], &Line(5, 6));
    EXPECT_FALSE(Line(5, 6).RopeDrawn());
    EXPECT_NEAR(rb::Distance(Holder(), Tip(6)->position()), 0, 1e-4f);
    RunSeconds(0.05f);
    EXPECT_FALSE(Line(5, 6).RopeDrawn());
    RunSeconds(0.07f);
    EXPECT_TRUE(Line(5, 6).claimedByUser);
    EXPECT_EQ(Area(1)._RopesDrawn, 1);
    EXPECT_EQ(Area(3)._RopesDrawn, 1);
    // The rope is fixed to the end pole, and the hinted pole is back to its size.
    CustomRopeGeneratorBase* rope =
        Group()._PlayerRopesCreated[0].get()->GetComponent<CustomRopeGeneratorBase>();
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->end, Tip(6));
    ASSERT_NE(rope->_EndAttachment, nullptr);
    EXPECT_EQ(rope->_EndAttachment->attachmentType, rb::AttachmentType::Static);
    EXPECT_EQ(rope->_EndAttachment->target.get(), Tip(6));
    RunSeconds(0.1f);
    EXPECT_NEAR(ScaleX(Tip(6)), gc().poleDefScale.x, 1e-4f);
    // Nothing captured: the opponent's turn.
    EXPECT_EQ(gc()._Turn, DrawTurn::Enemy);
}

TEST_F(RopeDrawingTest, ReleaseBetweenPolesGoesToTheHintedPole) {
    DownAt(Grip(Tip(5)));
    MoveTo(Tip(2)->position() + rb::Vec3{0.2f, 0, 0.25f});
    ASSERT_EQ(gc()._HighlightedPole, Tip(2));
    // The finger lifts over the middle of an area, far from every pole.
    UpAt(Area(0).transform().position());
    EXPECT_EQ(gc()._HighlightedPole, nullptr);
    RunSeconds(0.15f);
    EXPECT_TRUE(Line(2, 5).claimedByUser);
}

TEST_F(RopeDrawingTest, ReleaseBetweenPolesWithoutAHintIsDiscarded) {
    DownAt(Grip(Tip(5)));
    MoveTo(Area(0).transform().position());
    ASSERT_EQ(gc()._HighlightedPole, nullptr);
    UpAt(Area(0).transform().position());
    ExpectDiscarded();
}

TEST_F(RopeDrawingTest, ReleaseOnAPoleWithNoLineToTheStartIsDiscarded) {
    // Two steps along a row, and across an area's diagonal.
    Drag(Tip(1), Tip(3));
    ExpectDiscarded();
    Drag(Tip(1), Tip(5));
    ExpectDiscarded();
}

TEST_F(RopeDrawingTest, ReleaseOnTheStartPoleIsDiscarded) {
    DownAt(Grip(Tip(5)));
    MoveTo(Tip(5)->position() + rb::Vec3{1, 0, 0});
    UpAt(Grip(Tip(5)));
    ExpectDiscarded();
}

TEST_F(RopeDrawingTest, ReleaseOnANeighbourWhoseLineIsDrawnIsDiscardedEvenWithAnotherPoleHinted) {
    PlayerDraws(1, 2);
    ASSERT_TRUE(Line(1, 2).claimedByUser);
    UntilPlayerTurn();
    ASSERT_EQ(gc()._Turn, DrawTurn::Player);
    const int drawn = DrawnLines();
    const size_t ropes = Group()._PlayerRopesCreated.size();

    // From pole 2, with one of its free neighbours hinted, the finger lifts on pole 1.
    DownAt(Grip(Tip(2)));
    ASSERT_TRUE(gc().ropeCreated);
    for (rb::Transform* n : gc().neighourPoles) EXPECT_NE(n, Tip(1));
    ASSERT_FALSE(gc().neighourPoles.empty());
    rb::Transform* hinted = gc().neighourPoles[0];
    MoveTo(rb::Lerp(hinted->position(), Tip(2)->position(), 0.25f / 3));
    ASSERT_EQ(gc()._HighlightedPole, hinted);
    UpAt(Grip(Tip(1)));
    EXPECT_FALSE(gc().ropeCreated);
    RunSeconds(0.2f);
    EXPECT_EQ(DrawnLines(), drawn);
    EXPECT_EQ(Group()._PlayerRopesCreated.size(), ropes);
    EXPECT_FALSE(gc().GetLineForPoints(Tip(2), hinted)->RopeDrawn());
    EXPECT_EQ(gc()._Turn, DrawTurn::Player);
}

TEST_F(RopeDrawingTest, LinesLongerThanTheLineLengthCannotBeDrawn) {
    // The layout stretched so that its lines are 3.2 long, while the controller keeps 3.
    layout().transform().SetLocalScale({3.2f / 3, 1, 3.2f / 3});
    ASSERT_NEAR(rb::Distance(Tip(5)->position(), Tip(6)->position()), 3.2f, 1e-4f);
    // On the pole itself.
    Drag(Tip(5), Tip(6));
    ExpectDiscarded();
    // Between poles, with the far pole hinted: the free end stops 0.2 short of it.
    DownAt(Grip(Tip(5)));
    MoveTo(Tip(6)->position());
    ASSERT_EQ(gc()._HighlightedPole, Tip(6));
    UpAt(Area(3).transform().position());
    ExpectDiscarded();
    // The hint taken by the discarded release does not stay enlarged.
    EXPECT_NEAR(ScaleX(Tip(6)), gc().poleDefScale.x, 1e-4f);
}

TEST_F(RopeDrawingTest, ATouchDownOverAButtonStartsNoRopeButAReleaseOverAButtonIsHandled) {
    // The undo button: not usable at level start, so a tap on it does nothing but cover the board.
    rb::Button* undo = hud()._UndoAdBtn;
    ASSERT_NE(undo, nullptr);
    const rb::Vec2 button =
        Utilities::RectTransformToScreenSpace(*undo->gameObject().GetComponent<rb::RectTransform>()).center();
    DownOnScreen(button);
    EXPECT_FALSE(gc().ropeCreated);
    UpOnScreen(button);
    EXPECT_FALSE(gc().ropeCreated);

    DownAt(Grip(Tip(5)));
    MoveTo(Tip(4)->position() + rb::Vec3{0.25f, 0, 0});
    ASSERT_EQ(gc()._HighlightedPole, Tip(4));
    UpOnScreen(button);
    RunSeconds(0.15f);
    EXPECT_TRUE(Line(4, 5).claimedByUser);
}

TEST_F(RopeDrawingTest, NoRopeOnTheOpponentsTurnAndAnIgnoredReleaseLeavesNoStrayRope) {
    // A release on 2, and a new touch-down while that rope still settles.
    DownAt(Grip(Tip(1)));
    MoveTo(Ground(Tip(2)->position()));
    UpAt(Grip(Tip(2)));
    DownAt(Grip(Tip(4)));
    ASSERT_TRUE(gc().ropeCreated);
    RunSeconds(0.15f);
    ASSERT_EQ(gc()._Turn, DrawTurn::Enemy);
    // The opponent's turn: the release is ignored and the dragged rope stays.
    UpAt(Grip(Tip(7)));
    EXPECT_TRUE(gc().ropeCreated);
    EXPECT_EQ(RopeObjects("Rope"), 2);
    // A fresh touch on the opponent's turn starts nothing.
    DownAt(Grip(Tip(5)));
    UpAt(Grip(Tip(5)));
    EXPECT_EQ(RopeObjects("Rope"), 2);

    UntilPlayerTurn();
    ASSERT_EQ(gc()._Turn, DrawTurn::Player);
    // The next rope replaces the one left hanging.
    DownAt(Grip(Tip(9)));
    ASSERT_TRUE(gc().ropeCreated);
    Frames(1);
    EXPECT_EQ(RopeObjects("Rope"), 2);
    EXPECT_EQ(gc()._StartTip, TipOf(9));
}

TEST_F(RopeDrawingTest, ATutorialLetsOnlyItsLinesPolesStartARope) {
    // Level 1 with the tutorials to do: the first tutorial line joins holders 1 and 2.
    Saved().SetInt(DataStrings::_CreateRopeTut, 0);
    Saved().SetInt(DataStrings::_ConquerAreaTut, 0);
    StartLevel(1);
    ASSERT_TRUE(gc().tutorialOn);
    ASSERT_NE(gc().tutorialLine, nullptr);
    ASSERT_TRUE(gc().tutorialLine->Contains(Tip(1), Tip(2)));
    DownAt(Grip(Tip(5)));
    EXPECT_FALSE(gc().ropeCreated);
    UpAt(Grip(Tip(5)));
    // The end pole is free: a rope from 2 may go to 3.
    DownAt(Grip(Tip(2)));
    EXPECT_TRUE(gc().ropeCreated);
    EXPECT_EQ(gc()._StartTip, TipOf(2));
}

TEST_F(RopeDrawingTest, APressOnAPolesColliderOffersItAsTheStart) {
    gc().OnPoleClicked(*TipOf(4));
    EXPECT_EQ(gc()._StartTip, TipOf(4));
    // A start pole is kept; outside Gameplay nothing is taken.
    gc().OnPoleClicked(*TipOf(5));
    EXPECT_EQ(gc()._StartTip, TipOf(4));
    gc()._StartTip = nullptr;
    gc()._State = GameState::Failed;
    gc().OnPoleClicked(*TipOf(5));
    EXPECT_EQ(gc()._StartTip, nullptr);
    gc()._State = GameState::Gameplay;
    // The touch-down routine that follows decides: here the ground next to pole 2.
    gc().OnPoleClicked(*TipOf(4));
    DownAt(Tip(2)->position() + rb::Vec3{0, 0, -0.6f});
    EXPECT_EQ(gc()._StartTip, TipOf(2));
}

TEST_F(RopeDrawingTest, TheHandlersFollowTheControllersEnabledState) {
    // One controller's handlers, however many scenes came before.
    EXPECT_EQ(TouchManager::OnTouchDown.Count(), 1u);
    EXPECT_EQ(TouchManager::OnTouchDrag.Count(), 1u);
    EXPECT_EQ(TouchManager::OnTouchUp.Count(), 1u);
    StartWithoutTutorials(1);
    EXPECT_EQ(TouchManager::OnTouchDown.Count(), 1u);
    const size_t down = TouchManager::OnTouchDown.Count();
    gc().SetEnabled(false);
    EXPECT_EQ(TouchManager::OnTouchDown.Count(), down - 1);
    DownAt(Grip(Tip(5)));
    EXPECT_FALSE(gc().ropeCreated);
    UpAt(Grip(Tip(5)));
    gc().SetEnabled(true);
    EXPECT_EQ(TouchManager::OnTouchDown.Count(), down);
    DownAt(Grip(Tip(5)));
    EXPECT_TRUE(gc().ropeCreated);
}

}  // namespace

namespace {

// The first level's tutorials by touch: the two scripted rope lines (the opponent answers the first
// with its scripted line), then the area tutorial's line; after that the player is free.
TEST_F(TouchFixture, TheFirstLevelsTutorialsArePlayedByTouch) {
    StartLevel(1);
    ASSERT_TRUE(gc().tutorialOn);
    std::vector<std::pair<rb::Transform*, rb::Transform*>> taught;
    for (int move = 0; move < 12 && gc().tutorialOn && gc()._State == GameState::Gameplay; ++move) {
        UntilPlayerTurn();
        ASSERT_EQ(gc()._Turn, DrawTurn::Player);
        ASSERT_TRUE(gc()._TutorialHand && gc()._TutorialHand->gameObject().activeSelf());
        // Both scripted ropes show the rope tip with the hand; the area tutorial has its own.
        if (move < 2) {
            EXPECT_TRUE(Active(hud()._CreateRopeTut)) << "scripted rope " << move;
        }
        AdjacentLines* line = gc().tutorialLine;
        ASSERT_NE(line, nullptr);
        ASSERT_FALSE(line->RopeDrawn());
        taught.emplace_back(line->_Pair[0], line->_Pair[1]);
        Drag(line->_Pair[0], line->_Pair[1]);
        RunSeconds(0.15f);
        ASSERT_TRUE(line->claimedByUser);
        if (move == 0) {
            EXPECT_EQ(hud().ropeCreateTutCount, 1);
            // The scripted reply.
            UntilPlayerTurn();
            EXPECT_TRUE(
                gc().GetLineForPoints(layout()._EnemyStepOne[0], layout()._EnemyStepOne[1])->claimedByEnemy);
        }
    }
    ASSERT_GE(taught.size(), 3u);
    EXPECT_EQ(taught[0].first, layout()._PlayerStepOne[0]);
    EXPECT_EQ(taught[1].second, layout()._PlayerStepTwo[1]);
    EXPECT_FALSE(gc().tutorialOn);
    EXPECT_EQ(Saved().GetInt(DataStrings::_CreateRopeTut, 0), 1);
    EXPECT_EQ(Saved().GetInt(DataStrings::_ConquerAreaTut, 0), 1);
    EXPECT_FALSE(gc()._TutorialHand->gameObject().activeSelf());
    EXPECT_FALSE(Active(hud()._CreateRopeTut));
    EXPECT_FALSE(Active(hud()._ConquerAreaTut));
}

// With the tutorials done, the first level's hand never shows: not at the start, not on the
// player's later turns.
TEST_F(TouchFixture, TheTutorialHandStaysHiddenOnceTheTutorialsAreDone) {
    StartWithoutTutorials(1);
    rb::Transform* hand = layout().transform().Find("Tutorial");
    ASSERT_NE(hand, nullptr);
    for (int move = 0; move < 3 && gc()._State == GameState::Gameplay; ++move) {
        UntilPlayerTurn();
        EXPECT_FALSE(hand->gameObject().activeSelf()) << "player turn " << move;
        AdjacentLines* free = nullptr;
        for (AdjacentLines* l : gc()._AllPairsInLevel)
            if (!l->RopeDrawn()) free = l;
        ASSERT_NE(free, nullptr);
        Drag(free->_Pair[0], free->_Pair[1]);
        RunSeconds(0.15f);
    }
    EXPECT_FALSE(gc().tutorialOn);
}

// A whole level by touches alone against the opponent: the player drags every move, takes one move
// back with the undo button and arms an extra step from the HUD, until the level's panel shows.
TEST_F(TouchFixture, ALevelIsPlayedToItsEndByTouchesAlone) {
    Saved().SetInt(DataStrings::_ExtraSteps, 1);
    StartWithoutTutorials(2);
    bool undone = false, armed = false;
    for (int move = 0; move < 60 && gc()._State == GameState::Gameplay; ++move) {
        UntilPlayerTurn();
        if (gc()._State != GameState::Gameplay) break;
        if (!undone && gc()._UndoGroupsCount >= 3) {
            Tap(hud()._UndoAdBtn);
            undone = gc()._UndoMovesLeft == 0;
            ASSERT_TRUE(undone);
            continue;
        }
        // Offers that a streak brings up cover the board until the player closes them.
        if (Active(hud()._ExtraPointsTutPanel)) Tap(ButtonNamed("ExtraPointsTutOk"));
        if (Active(hud()._ExtraStepsADPanel)) Tap(ButtonNamed("ExtraStepsNoThanksBtn"));
        if (Active(hud()._ExtraPointsADPanel)) Tap(ButtonNamed("NoThanksBtn"));
        if (!armed && undone) {
            Tap(hud()._ExtraStepsBtn);
            armed = gc()._ExtraTurnActive;
            ASSERT_TRUE(armed);
        }
        AdjacentLines* line = nullptr;
        for (AdjacentLines* l : gc()._AllPairsInLevel)
            if (!l->RopeDrawn()) line = l;
        ASSERT_NE(line, nullptr);
        const int before = DrawnLines();
        Drag(line->_Pair[0], line->_Pair[1]);
        RunSeconds(0.15f);
        ASSERT_EQ(DrawnLines(), before + 1) << "the dragged rope did not count";
    }
    ASSERT_NE(gc()._State, GameState::Gameplay);
    EXPECT_TRUE(undone);
    EXPECT_TRUE(armed);
    EXPECT_EQ(gc().userAcquiredArea + gc().enemyAcquiredArea, static_cast<int>(layout()._Areas.size()));
    RunSeconds(2);
    EXPECT_TRUE(Active(hud()._LevelCompletePanel) || Active(hud()._LevelFailPanel));
    EXPECT_EQ(gc()._ExtraTurnsToTake, 0);
}

}  // namespace
