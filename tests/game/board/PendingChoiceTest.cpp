// A bonus area's points choice that is still open when a streak offer of extra steps arrives.
//
// The board is level 12 (5 x 5 areas, pole holders numbered row by row, six to a row); its centre
// area is the advert-multiplier area. A few areas away from it and from each other are set up with
// three sides drawn, so each of the player's moves on a fourth side captures one area and the streak
// grows by one. The capture of the bonus area is the move that reaches the offer, so the offer opens
// while the points of that area are still to be chosen. The points panel must then stay reachable:
// it is the only way that area scores, and without it a full board never ends the level.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "TouchFixture.h"
#include "game/board/StatsManager.h"

namespace {

int Pole(int row, int col) {
    return row * 6 + col + 1;
}

struct OfferCase {
    const char* name;
    bool tutorialDone;   // the first offer (tutorial) has been seen in an earlier level
    int capturesBefore;  // capturing moves before the bonus area's capture
    const char* button;  // what the player presses on the offer
    int stepsAfter;      // the stock of extra steps once the offer is taken
};

void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.name;
}

class PendingChoiceTest : public TouchFixture, public ::testing::WithParamInterface<OfferCase> {
  protected:
    // Areas set up for single captures, away from the centre and from each other.
    static constexpr std::pair<int, int> kFreeAreas[] = {{0, 0}, {0, 2}, {0, 4}, {4, 0}, {4, 4}};
    static constexpr std::pair<int, int> kBonusArea = {2, 2};

    // Draws three sides of area (r, c) for the player; its right side is left open.
    void ThreeSides(std::pair<int, int> area) {
        const auto [r, c] = area;
        PreDraw({{Pole(r, c), Pole(r, c + 1)},
                 {Pole(r + 1, c), Pole(r + 1, c + 1)},
                 {Pole(r, c), Pole(r + 1, c)}});
    }
    // The player closes area (r, c) with its right side.
    void Close(std::pair<int, int> area) {
        const auto [r, c] = area;
        ASSERT_EQ(gc()._Turn, DrawTurn::Player);
        Play(Line(Pole(r, c + 1), Pole(r + 1, c + 1)));
    }
    // Every line still free, each drawn by the side whose turn it is.
    void FillBoard() {
        for (;;) {
            AdjacentLines* next = nullptr;
            for (AdjacentLines* line : gc()._AllPairsInLevel)
                if (!line->RopeDrawn()) {
                    next = line;
                    break;
                }
            if (!next) return;
            Play(*next);
        }
    }
    CaptureArea& BonusArea() { return Area(kBonusArea.first * 5 + kBonusArea.second); }
};

TEST_P(PendingChoiceTest, TheOfferLeavesThePointsChoiceReachableAndTheLevelEnds) {
    const OfferCase& c = GetParam();
    Saved().SetInt(DataStrings::_ExtraStepsTutorial, c.tutorialDone ? 1 : 0);
    StartLevel(12);
    StallOpponent();
    ASSERT_TRUE(BonusArea()._AdBasedMulti);
    for (int i = 0; i < c.capturesBefore; ++i) ThreeSides(kFreeAreas[i]);
    ThreeSides(kBonusArea);

    for (int i = 0; i < c.capturesBefore; ++i) Close(kFreeAreas[i]);
    Close(kBonusArea);
    // The same move captured the bonus area and reached the offer.
    ASSERT_EQ(gc()._AreaWinStreak, c.capturesBefore + 1);
    ASSERT_EQ(gc().completedArea, &BonusArea().transform());
    EXPECT_EQ(Active(hud()._ExtraPointsTutPanel), !c.tutorialDone);

    // The player takes the offer.
    Tap(ButtonNamed(c.button));
    RunSeconds(0.5f);
    EXPECT_EQ(StatsManager::Instance()->_ExtraSteps, c.stepsAfter);
    EXPECT_FALSE(Active(hud()._ExtraPointsTutPanel));
    // The choice is still open, and its panel is there to make it.
    ASSERT_EQ(gc().completedArea, &BonusArea().transform());
    ASSERT_TRUE(Active(hud()._ExtraPointsADPanel));

    // The board fills; the result waits for the choice.
    FillBoard();
    ASSERT_EQ(CompletedAreas(), static_cast<int>(layout()._Areas.size()));
    RunSeconds(1);
    EXPECT_EQ(gc()._State, GameState::Gameplay);
    ASSERT_TRUE(Active(hud()._ExtraPointsADPanel));

    // A finger declines the advert: the area scores 1 and the level is decided.
    const int user = gc().userAcquiredArea;
    const int enemy = gc().enemyAcquiredArea;
    EXPECT_EQ(user + enemy + 1, static_cast<int>(layout()._Areas.size()))
        << "every area but the bonus one has scored 1";
    Tap(ButtonNamed("NoThanksBtn"));
    EXPECT_EQ(gc().completedArea, nullptr);
    EXPECT_EQ(gc().userAcquiredArea, user + 1);
    EXPECT_EQ(gc()._State, enemy < user + 1 ? GameState::Completed : GameState::Failed);
    RunSeconds(2);
    EXPECT_NE(Active(hud()._LevelCompletePanel), Active(hud()._LevelFailPanel));
}

INSTANTIATE_TEST_SUITE_P(
    Offers, PendingChoiceTest,
    ::testing::Values(
        // The third capturing move opens the extra-steps tutorial, which gives one step.
        OfferCase{"Tutorial", false, 2, "ExtraPointsTutOk", 1},
        // The fifth opens the steps offer on its own panel; two steps are taken for an advert.
        OfferCase{"DoubledSteps", true, 4, "DoubleExtraStepsBtn", 2}),
    [](const ::testing::TestParamInfo<OfferCase>& info) { return std::string(info.param.name); });

}  // namespace
