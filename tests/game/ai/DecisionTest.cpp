// The opponent's choice of a line: the careful and the plain rules, the shared-line test, the
// difficulty roll, the fallback after a failure, and the order of the random draws.
#include <gtest/gtest.h>

#include <set>

#include "AiBoard.h"
#include "game/levels/LevelManager.h"

namespace {

class Decision : public AiBoard {
  protected:
    // Two squares side by side; the left one is one side short (only the shared line is free), the
    // right one untouched.
    void OneShortNextToUntouched() {
        Grid(2, 1);
        Claim(Bottom(0, 0));
        Claim(Left(0, 0));
        Claim(Top(0, 0));
        ASSERT_EQ(SidesLeft(Area(0, 0)), 1);
        ASSERT_EQ(SidesLeft(Area(1, 0)), 4);
    }
    AdjacentLines* Closing() { return Right(0, 0); }
    // The plain choice on that board: the untouched square's first listed line.
    AdjacentLines* Filling() { return Bottom(1, 0); }

    // Counts careful choices (the closing line) over `moves` seeded moves.
    int CarefulMoves(float difficulty, int consecutive, int moves) {
        ai->_AIDifficulty = difficulty;
        ai->consecutiveTurns = consecutive;
        int careful = 0;
        for (int i = 0; i < moves; ++i) {
            AdjacentLines* line = Choose(1000 + static_cast<uint32_t>(i));
            EXPECT_TRUE(SameLine(line, Closing()) || SameLine(line, Filling()));
            careful += SameLine(line, Closing()) ? 1 : 0;
        }
        return careful;
    }
};

TEST_F(Decision, CarefulClosesTheAreaOneSideShortAndPlainFillsTheUntouchedAreaFirst) {
    OneShortNextToUntouched();
    ai->_AIDifficulty = 100;
    EXPECT_TRUE(SameLine(Choose(1), Closing()));
    EXPECT_TRUE(SameLine(ai->RandomPair(), Closing()));
    ASSERT_EQ(ai->oneSideRemaining.size(), 1u);
    EXPECT_EQ(ai->oneSideRemaining[0], &Area(0, 0));
    EXPECT_EQ(ai->fourSideRemaining, std::vector<CaptureArea*>{&Area(1, 0)});

    ai->_AIDifficulty = 1;
    EXPECT_TRUE(SameLine(Choose(1), Filling()));
}

// The plain choice takes the untouched area's first line even when it leaves its neighbour one side
// short; the careful choice skips that line (4 != 2) and takes the untouched area's next line on the
// board's edge.
TEST_F(Decision, SharedLineWithAnAreaOfOtherCountIsSkippedByTheCarefulChoiceOnly) {
    Grid(1, 2);
    // The lower square has two sides open, one of them the line it shares with the upper square,
    // which is the first line the upper square lists.
    Claim(Bottom(0, 0));
    Claim(Left(0, 0));
    ASSERT_EQ(SidesLeft(Area(0, 0)), 2);
    ASSERT_EQ(SidesLeft(Area(0, 1)), 4);
    ASSERT_TRUE(Area(0, 1)._AdjacentLines[0].IsSame(*Bottom(0, 1)));

    ai->_AIDifficulty = 1;
    EXPECT_TRUE(SameLine(Choose(3), Bottom(0, 1)));
    ai->_AIDifficulty = 100;
    EXPECT_TRUE(SameLine(Choose(3), Left(0, 1)));
    // Once the edge lines are drawn, the next line on the edge comes next.
    Claim(Left(0, 1));
    EXPECT_TRUE(SameLine(Choose(3), Right(0, 1)));
}

TEST_F(Decision, CarefulTakesTheFirstFreeLineWhenEveryLineFailsTheSharedLineTest) {
    // The centre square is the only untouched one; each of its lines is shared with a square that
    // has three sides open.
    Grid(3, 3);
    Claim(Left(1, 2));    // upper neighbour and the upper-left corner
    Claim(Top(2, 1));     // right neighbour and the upper-right corner
    Claim(Right(1, 0));   // lower neighbour and the lower-right corner
    Claim(Bottom(0, 1));  // left neighbour and the lower-left corner
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(SidesLeft(Area(c, r)), (c == 1 && r == 1) ? 4 : 3) << c << r;

    ai->_AIDifficulty = 100;
    for (uint32_t seed : {1u, 2u, 3u}) EXPECT_TRUE(SameLine(Choose(seed), &Area(1, 1)._AdjacentLines[0]));
    EXPECT_TRUE(Area(1, 1)._AdjacentLines[0].IsSame(*Bottom(1, 1)));
}

// With only two-sided areas left, a line shared with another two-sided area passes (2 = 2) and is
// taken when it comes first, though it leaves both areas one side short.
TEST_F(Decision, SharedLineBetweenTwoTwoSidedAreasPassesTheTest) {
    Grid(2, 1);
    Claim(Bottom(0, 0));
    Claim(Left(0, 0));
    Claim(Bottom(1, 0));
    Claim(Right(1, 0));
    ASSERT_EQ(SidesLeft(Area(0, 0)), 2);
    ASSERT_EQ(SidesLeft(Area(1, 0)), 2);
    ai->_AIDifficulty = 100;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        EXPECT_TRUE(SameLine(Choose(seed), Right(0, 0)));
        ASSERT_EQ(ai->twoSideRemaining.size(), 2u);
    }
}

TEST_F(Decision, TwoAreasOneSideShortAreClosedWithEqualChance) {
    Grid(3, 1);
    Claim(Bottom(0, 0));
    Claim(Left(0, 0));
    Claim(Top(0, 0));
    Claim(Bottom(2, 0));
    Claim(Right(2, 0));
    Claim(Top(2, 0));
    ai->_AIDifficulty = 100;
    int left = 0, right = 0;
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        AdjacentLines* line = Choose(seed);
        left += SameLine(line, Right(0, 0)) ? 1 : 0;
        right += SameLine(line, Left(2, 0)) ? 1 : 0;
    }
    EXPECT_EQ(left + right, 400);
    EXPECT_GT(left, 150);
    EXPECT_GT(right, 150);
}

// The roll (1 to 100) makes a move careful below the difficulty; after a capture in the same run
// every move is careful whatever the roll.
TEST_F(Decision, DifficultyRollAndCarefulAfterACapture) {
    OneShortNextToUntouched();
    constexpr int kMoves = 2000;
    struct Case {
        float difficulty;
        int consecutive;
        int least, most;
    };
    const Case cases[] = {
        {1, 0, 0, 0},              // never careful
        {0, 0, 0, 0},              // below the scale too
        {100, 0, kMoves, kMoves},  // always careful
        {250, 0, kMoves, kMoves},
        {10, 0, 130, 240},       // (10 - 1) / 99: about 182 of 2000
        {50.5f, 0, 900, 1100},   // about half
        {1, 1, kMoves, kMoves},  // a capture earlier in the run decides
        {1, 3, kMoves, kMoves},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "difficulty " << c.difficulty << ", consecutive " << c.consecutive);
        const int careful = CarefulMoves(c.difficulty, c.consecutive, kMoves);
        EXPECT_GE(careful, c.least);
        EXPECT_LE(careful, c.most);
    }
}

// Draw order: the roll, then the area index; the roll is drawn also when a capture already decides
// the mode.
TEST_F(Decision, TheRollIsDrawnOnEveryMoveBeforeTheAreaIndex) {
    OneShortNextToUntouched();
    for (int consecutive : {0, 1}) {
        for (float difficulty : {1.0f, 100.0f}) {
            ai->consecutiveTurns = consecutive;
            ai->_AIDifficulty = difficulty;
            rb::Random::InitState(99);
            ai->ChooseLine();
            const rb::Random::State after = rb::Random::GetState();
            rb::Random::InitState(99);
            (void)rb::Random::Range(1.0f, 100.0f);
            (void)rb::Random::Range(0, 1);
            const rb::Random::State expected = rb::Random::GetState();
            EXPECT_EQ(after.x, expected.x);
            EXPECT_EQ(after.w, expected.w);
        }
    }
}

TEST_F(Decision, SeededChoicesRepeat) {
    Grid(3, 3);
    Claim(Bottom(0, 0));
    Claim(Left(1, 1));
    Claim(Top(2, 2));
    ai->_AIDifficulty = 50;
    std::vector<AdjacentLines*> first, second;
    for (uint32_t seed = 1; seed <= 30; ++seed) first.push_back(Choose(seed));
    for (uint32_t seed = 1; seed <= 30; ++seed) second.push_back(Choose(seed));
    EXPECT_EQ(first, second);
    EXPECT_GT(std::set<AdjacentLines*>(first.begin(), first.end()).size(), 1u);
}

// An area whose count says one side is open while every line it lists has a rope: the failure is
// written to the debug log and a random free line is taken instead (one more integer draw).
TEST_F(Decision, AFailureWhileChoosingFallsBackToARandomFreeLine) {
    Grid(2, 1);
    CaptureArea& broken = Area(0, 0);
    for (AdjacentLines& line : broken._AdjacentLines) line.claimedByUser = true;
    broken._RopesDrawn = 3;
    ai->_AIDifficulty = 100;

    rb::LogCapture log;
    rb::Random::InitState(5);
    AdjacentLines* line = ai->ChooseLine();
    const rb::Random::State after = rb::Random::GetState();
    ASSERT_NE(line, nullptr);
    EXPECT_FALSE(line->RopeDrawn());
    bool logged = false;
    for (const rb::LogLine& l : log.Lines())
        logged = logged || (l.level == rb::LogLevel::Debug &&
                            l.message.find(broken.gameObject().name) != std::string::npos);
    EXPECT_TRUE(logged);

    std::vector<AdjacentLines*> free;
    ai->GetAllFreePairs(free);
    rb::Random::InitState(5);
    (void)rb::Random::Range(1.0f, 100.0f);
    (void)rb::Random::Range(0, 1);
    EXPECT_EQ(line, free[static_cast<size_t>(rb::Random::Range(0, static_cast<int>(free.size())))]);
    EXPECT_EQ(rb::Random::GetState().x, after.x);
}

TEST_F(Decision, DrawnLinesArePrunedAndNothingIsChosenWhenEveryLineIsDrawn) {
    Grid(2, 2);
    ASSERT_EQ(ai->_PairsInLevel.size(), 12u);
    ASSERT_EQ(ai->_PairsCopy, ai->_PairsInLevel);
    Claim(Bottom(0, 0));
    Claim(Right(1, 1), false);
    ai->ChooseLine();
    EXPECT_EQ(ai->_PairsCopy.size(), 10u);
    ai->ResetAI();
    EXPECT_EQ(ai->_PairsCopy, ai->_PairsInLevel);

    for (AdjacentLines* line : std::vector<AdjacentLines*>(ai->_PairsInLevel)) Claim(line);
    rb::Random::InitState(11);
    const rb::Random::State before = rb::Random::GetState();
    EXPECT_EQ(ai->ChooseLine(), nullptr);
    EXPECT_TRUE(ai->_PairsCopy.empty());
    // Nothing was drawn from the random source.
    EXPECT_EQ(rb::Random::GetState().x, before.x);
    EXPECT_EQ(rb::Random::GetState().w, before.w);
}

TEST_F(Decision, AreasAreSortedByTheirOpenSidesInLayoutOrder) {
    Grid(3, 1);
    Claim(Bottom(0, 0));
    Claim(Left(0, 0));
    Claim(Top(0, 0));           // area 0: one open
    Claim(Bottom(2, 0));        // area 2: three open
    Claim(Right(1, 0), false);  // area 1: three open, area 2: two open
    ai->_AIDifficulty = 100;
    ai->ChooseLine();
    EXPECT_EQ(ai->oneSideRemaining, std::vector<CaptureArea*>{&Area(0, 0)});
    EXPECT_EQ(ai->twoSideRemaining, std::vector<CaptureArea*>{&Area(2, 0)});
    EXPECT_EQ(ai->threeSideRemaining, std::vector<CaptureArea*>{&Area(1, 0)});
    EXPECT_TRUE(ai->fourSideRemaining.empty());
}

// Past the last layout the opponent plays at the repeat difficulty; on the last layout itself the
// layout's own value still applies.
TEST_F(Decision, RepeatDifficultyOnlyOnceThePlayerIsPastTheLastLayout) {
    LevelManager& levels = scene().CreateGameObject("LevelManager").AddComponent<LevelManager>();
    Grid(2, 2);
    layout->_AIDifficulty = 35;
    gc->_AIDifficultyOnRepitition = 70;
    struct Case {
        int layouts, level;
        float expected;
    };
    for (const Case& c : {Case{20, 20, 35}, Case{20, 21, 70}, Case{20, 1, 35}, Case{20, 40, 70}}) {
        levels._MaxLevel = c.layouts;
        levels._ExternalLevel = c.level;
        ai->SetLevel();
        EXPECT_FLOAT_EQ(ai->_AIDifficulty, c.expected) << "level " << c.level;
    }
}

}  // namespace
