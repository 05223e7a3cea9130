// The exact solver: the known values of small square boards, agreement with a plain reference search
// on boards with multipliers, advert areas and triangles, the symmetries it finds, and its limit.
#include <gtest/gtest.h>

#include <map>

#include "LevelsTestUtil.h"
#include "levels/Solver.h"

namespace {

using levels::Board;
using levels_test::BoardOf;

// The best margin for the side to move, by a memoised search with no pruning, no move order and no
// symmetry: slow, but plainly the rules.
int Reference(const Board& b, uint32_t drawn, int side, std::map<std::pair<uint32_t, int>, int>& memo) {
    const uint32_t full = (1u << b.lines.size()) - 1;
    if (drawn == full) return 0;
    auto key = std::pair(drawn, side);
    if (auto it = memo.find(key); it != memo.end()) return it->second;
    int best = -1000;
    for (size_t l = 0; l < b.lines.size(); ++l) {
        if (drawn >> l & 1) continue;
        const uint32_t after = drawn | 1u << l;
        int gained = 0;
        for (const Board::Area& a : b.areas) {
            bool hasLine = false, closed = true;
            for (int al : a.lines) {
                hasLine = hasLine || al == static_cast<int>(l);
                closed = closed && (after >> al & 1);
            }
            if (hasLine && closed) gained += side == 0 ? a.playerValue : a.enemyValue;
        }
        const int v =
            gained > 0 ? gained + Reference(b, after, side, memo) : -Reference(b, after, 1 - side, memo);
        best = std::max(best, v);
    }
    memo[key] = best;
    return best;
}

TEST(Solver, KnownValuesOfSquareBoards) {
    struct Case {
        const char* columns;
        const char* rows;
        size_t lines;
        int margin, player, enemy;
    };
    // The first mover takes the 2 x 2 board 3-1; the second mover takes 2 x 3 by 4-2 and 3 x 3 by 6-3.
    const Case cases[] = {{"2", "2", 12, 2, 3, 1}, {"3", "2", 17, -2, 2, 4}, {"3", "3", 24, -3, 3, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.columns) + " x " + c.rows);
        const Board b = BoardOf({"rectangle", "--columns", c.columns, "--rows", c.rows});
        ASSERT_EQ(b.lines.size(), c.lines);
        const levels::SolveResult r = levels::Solve(b);
        ASSERT_TRUE(r.solved) << r.reason;
        EXPECT_EQ(r.margin, c.margin);
        EXPECT_EQ(r.playerScore, c.player);
        EXPECT_EQ(r.enemyScore, c.enemy);
        ASSERT_GE(r.bestLine, 0);
        EXPECT_EQ(r.bestPoles, b.lines[static_cast<size_t>(r.bestLine)]);
    }
}

TEST(Solver, AgreesWithAPlainSearchOnMultipliersAdvertsAndTriangles) {
    const std::vector<std::vector<std::string>> boards = {
        {"rectangle", "--columns", "2", "--rows", "2", "--multiplier", "0=3"},
        {"rectangle", "--columns", "2", "--rows", "2", "--advert", "3=4"},
        {"rectangle", "--columns", "3", "--rows", "1", "--multiplier", "1=5"},
        {"rectangle", "--columns", "3", "--rows", "2", "--advert", "0", "--multiplier", "4=2"},
        {"triangle", "--side", "2"},
        {"triangle", "--side", "2", "--advert", "1=5"},
        {"hexagon", "--side", "1", "--multiplier", "2=3"},
        {"cup", "--base", "3", "--height", "2"},
    };
    for (const auto& args : boards) {
        std::string name;
        for (const std::string& a : args) name += a + " ";
        SCOPED_TRACE(name);
        const Board b = BoardOf(args);
        std::map<std::pair<uint32_t, int>, int> memo;
        const int expected = Reference(b, 0, 0, memo);
        const levels::SolveResult r = levels::Solve(b);
        ASSERT_TRUE(r.solved) << r.reason;
        EXPECT_EQ(r.margin, expected);
        // The perfect game played out scores that margin.
        EXPECT_EQ(r.playerScore - r.enemyScore, expected);
    }
}

TEST(Solver, OneTriangleGoesToTheFirstMover) {
    // Three lines: the player, the opponent, and the player closes it.
    const levels::SolveResult r = levels::Solve(BoardOf({"triangle", "--side", "1"}));
    EXPECT_EQ(r.margin, 1);
    EXPECT_EQ(r.playerScore, 1);
}

TEST(Solver, FindsTheBoardsSymmetries) {
    struct Case {
        std::vector<std::string> args;
        size_t symmetries;
    };
    const Case cases[] = {
        {{"rectangle", "--columns", "3", "--rows", "3"}, 7},
        {{"rectangle", "--columns", "3", "--rows", "2"}, 3},
        {{"hexagon", "--side", "1"}, 11},
        {{"triangle", "--side", "2"}, 5},
        // A multiplier in the middle of the front row leaves only the left-right mirror.
        {{"rectangle", "--columns", "3", "--rows", "3", "--multiplier", "1=2"}, 1},
        // Areas of different values never map onto each other: an advert corner breaks all but one.
        {{"rectangle", "--columns", "2", "--rows", "2", "--advert", "0"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[2]);
        EXPECT_EQ(levels::BoardSymmetries(BoardOf(c.args)).size(), c.symmetries);
    }
}

TEST(Solver, BoardsOverTheLimitAreReportedTooLargeWithTheLimit) {
    const Board b = BoardOf({"rectangle", "--columns", "4", "--rows", "3"});  // 31 lines
    const levels::SolveResult r = levels::Solve(b);
    EXPECT_FALSE(r.solved);
    EXPECT_EQ(r.reason, "too large for the exact solver: 31 lines, the limit is 24");
}

}  // namespace
