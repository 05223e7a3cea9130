// The simulated player's policies on a small board: two squares side by side sharing one line.
//   p0 - p1 - p2
//   |  A |  B |
//   p3 - p4 - p5
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "core/Core.h"
#include "game/board/CaptureArea.h"
#include "sim/Simulate.h"

namespace sim {
namespace {

class PolicyTest : public testing::Test {
  protected:
    void SetUp() override {
        for (int i = 0; i < 6; ++i)
            p[i] = &engine.ActiveScene().CreateGameObject("p" + std::to_string(i)).transform();
        const int a[4][2] = {{0, 1}, {0, 3}, {1, 4}, {3, 4}};
        const int b[4][2] = {{1, 2}, {1, 4}, {2, 5}, {4, 5}};
        for (auto& l : a) A._AdjacentLines.emplace_back(p[l[0]], p[l[1]]);
        for (auto& l : b) B._AdjacentLines.emplace_back(p[l[0]], p[l[1]]);
        // The match's list: every line once, the shared one (1-4) by A's record.
        for (AdjacentLines& l : A._AdjacentLines) view.lines.push_back({&l, {}});
        for (AdjacentLines& l : B._AdjacentLines)
            if (!l.IsSame(A._AdjacentLines[2])) view.lines.push_back({&l, {}});
        for (BoardView::Line& l : view.lines) {
            for (CaptureArea* area : {&A, &B})
                for (AdjacentLines& own : area->_AdjacentLines)
                    if (own.IsSame(*l.line)) l.areas.push_back(area);
        }
    }
    // Draws the line between two poles in every area that has it.
    void Claim(int i, int j) {
        for (CaptureArea* area : {&A, &B})
            for (AdjacentLines& own : area->_AdjacentLines)
                if (own.Contains(p[i], p[j])) own.claimedByUser = true;
    }
    int Index(int i, int j) const {
        for (size_t k = 0; k < view.lines.size(); ++k)
            if (view.lines[k].line->Contains(p[i], p[j])) return static_cast<int>(k);
        return -1;
    }
    std::vector<int> Free() const {
        std::vector<int> out;
        for (size_t k = 0; k < view.lines.size(); ++k)
            if (!view.lines[k].line->RopeDrawn()) out.push_back(static_cast<int>(k));
        return out;
    }
    // Every line the policy picks over many draws.
    std::set<int> Picks(PolicyKind policy) {
        std::set<int> out;
        std::mt19937 rng(7);
        for (int k = 0; k < 200; ++k) out.insert(ChooseLine(policy, view, Free(), rng));
        return out;
    }

    rb::Engine engine;
    rb::Transform* p[6] = {};
    CaptureArea A, B;
    BoardView view;
};

TEST_F(PolicyTest, TheViewListsEachLineOnceWithTheAreasItBorders) {
    ASSERT_EQ(view.lines.size(), 7u);
    EXPECT_EQ(view.lines[static_cast<size_t>(Index(1, 4))].areas.size(), 2u);
    EXPECT_EQ(view.lines[static_cast<size_t>(Index(0, 1))].areas.size(), 1u);
}

TEST_F(PolicyTest, GreedyAndCautiousCloseAnAreaWhenTheyCan) {
    Claim(0, 1);
    Claim(0, 3);
    Claim(3, 4);
    EXPECT_EQ(BoardView::Closes(view.lines[static_cast<size_t>(Index(1, 4))]), 1);
    EXPECT_EQ(Picks(PolicyKind::Greedy), std::set<int>{Index(1, 4)});
    EXPECT_EQ(Picks(PolicyKind::Cautious), std::set<int>{Index(1, 4)});
    // Random does not look: it picks among all free lines.
    EXPECT_GT(Picks(PolicyKind::Random).size(), 1u);
}

TEST_F(PolicyTest, ASharedLastLineClosesBothAreas) {
    for (auto [i, j] : {std::pair{0, 1}, {0, 3}, {3, 4}, {1, 2}, {2, 5}, {4, 5}}) Claim(i, j);
    EXPECT_EQ(BoardView::Closes(view.lines[static_cast<size_t>(Index(1, 4))]), 2);
}

TEST_F(PolicyTest, CautiousLeavesNoAreaOneSideShortWhenItCan) {
    // A has two lines drawn: any of its two free lines would leave it one side short.
    Claim(0, 1);
    Claim(0, 3);
    const std::set<int> cautious = Picks(PolicyKind::Cautious);
    EXPECT_FALSE(cautious.count(Index(1, 4)));
    EXPECT_FALSE(cautious.count(Index(3, 4)));
    EXPECT_EQ(cautious, (std::set<int>{Index(1, 2), Index(2, 5), Index(4, 5)}));
    // Greedy has nothing to close, so it may give.
    EXPECT_TRUE(Picks(PolicyKind::Greedy).count(Index(3, 4)));
}

TEST_F(PolicyTest, CautiousGivesWhenEveryLineGives) {
    for (auto [i, j] : {std::pair{0, 1}, {0, 3}, {1, 2}, {2, 5}}) Claim(i, j);
    // Free: 1-4 (gives both), 3-4 (gives A), 4-5 (gives B).
    EXPECT_EQ(Picks(PolicyKind::Cautious).size(), 3u);
}

TEST_F(PolicyTest, NoFreeLineNoChoice) {
    std::mt19937 rng(1);
    EXPECT_EQ(ChooseLine(PolicyKind::Cautious, view, {}, rng), -1);
}

}  // namespace
TEST(BoardViewTest, ALineKeepsEveryAreaInOrderPastTheTwoItHoldsInPlace) {
    CaptureArea areas[4];
    AreaList list;
    EXPECT_TRUE(list.empty());
    for (size_t n = 1; n <= 4; ++n) {
        list.push_back(&areas[n - 1]);
        ASSERT_EQ(list.size(), n);
        size_t k = 0;
        for (CaptureArea* a : list) EXPECT_EQ(a, &areas[k++]) << n << " areas";
        EXPECT_EQ(k, n);
    }
}

}  // namespace sim
