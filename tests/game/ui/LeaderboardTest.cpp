// The leaderboard on the real game scene: the rank after a win, the rows' labels as they are
// bound, the advert jump and its count-down, and the list's bounded row objects.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "../board/MatchFixture.h"
#include "core/WallClock.h"
#include "game/ui/DynamicScrollViewItem.h"
#include "game/ui/FakeLeaderboard.h"
#include "ui/RecyclingScrollView.h"

namespace {

class LeaderboardTest : public MatchFixture {
  protected:
    void SetUp() override {
        MatchFixture::SetUp();
        rb::WallClock::FixSecond(12);
        StartLevel(2);
        // The leaderboard lies on the won panel, which the level-won sequence opens first.
        hud().OnLevelCompleted();
    }
    void TearDown() override { rb::WallClock::FixSecond(std::nullopt); }

    FakeLeaderboard& board() { return *gc()._FakeLeaderboard; }
    rb::RecyclingScrollView& list() { return *board().scrollView; }
    int SavedRank() { return Saved().GetInt(DataStrings::_Rank, -1); }
    // Seeds the shared source so that its next integer draw in [1, 6) is `gain`.
    static void NextSmallGainIs(int gain) {
        for (uint32_t seed = 1;; ++seed) {
            rb::Random::InitState(seed);
            if (rb::Random::Range(1, 6) != gain) continue;
            rb::Random::InitState(seed);
            return;
        }
    }
    // The rank label of every row in view, by index.
    std::map<int, std::string> Labels() {
        std::map<int, std::string> out;
        for (rb::GameObject* row : list().rowObjects()) {
            const int index = list().IndexOf(*row);
            if (index >= list().firstVisibleIndex() && index < list().endVisibleIndex())
                out[index] = row->GetComponent<DynamicScrollViewItem>()->rank->text();
        }
        return out;
    }
    std::string Rank() { return board()._Rank->text(); }
    void RunToTheTop() {
        RunSeconds(board()._LongestScrollSeconds + 0.1f);
        ASSERT_FALSE(list().isScrolling());
    }
};

TEST_F(LeaderboardTest, AWinFromTheStartScrollsFromTheOvertakenPlacesToTheNewRank) {
    board()._RankupDecrease = {27, 28};
    board().FillScrollView();
    EXPECT_EQ(SavedRank(), 973);
    EXPECT_EQ(Rank(), "# 973");
    EXPECT_EQ(board().TotalEntries(), 33);
    EXPECT_EQ(board().names.size(), 33u);
    EXPECT_EQ(board().GetStartingRank(), 967);
    EXPECT_TRUE(Active(board()._Leaderboard));
    // The list starts at its end: the places just overtaken, up to the old rank's neighbour.
    std::map<int, std::string> labels = Labels();
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.rbegin()->first, 32);
    EXPECT_EQ(labels.rbegin()->second, "# 999");
    RunToTheTop();
    labels = Labels();
    EXPECT_EQ(labels.size(), 7u);
    EXPECT_EQ(labels[0], "# 967");
    EXPECT_EQ(labels[6], "# 973");
    // Every row's name is its own list entry, and the screen has grown to its full size.
    for (rb::GameObject* row : list().rowObjects()) {
        const int i = list().IndexOf(*row);
        if (i < 0) continue;
        EXPECT_EQ(row->GetComponent<DynamicScrollViewItem>()->title->text(),
                  board().names[static_cast<size_t>(i)]);
    }
    EXPECT_EQ(board()._Leaderboard->transform().localScale(), (rb::Vec3{1, 1, 1}));
    EXPECT_LE(list().rowObjects().size(), 8u);
}

TEST_F(LeaderboardTest, BelowRankOneHundredTheGainIsOneToFive) {
    Saved().SetInt(DataStrings::_Rank, 100);
    board()._RankupDecrease = {30, 31};
    board().FillScrollView();
    EXPECT_EQ(SavedRank(), 70);
    for (int win = 0; win < 20; ++win) {
        const int before = SavedRank();
        board().FillScrollView();
        const int gain = before - SavedRank();
        if (before > 6) {
            EXPECT_GE(gain, 1);
            EXPECT_LE(gain, 5);
        }
        EXPECT_GE(SavedRank(), 1);
    }
}

struct SmallRankCase {
    int saved, gain, newRank;
    // The last row's label right after the fill, and row 0's once the scroll has ended.
    const char* lastLabel;
    const char* firstLabelAfterScroll;
};

TEST_F(LeaderboardTest, RanksNearTheTopStopAtOneAndLabelRowsAsTheRankIsWhenBound) {
    const SmallRankCase cases[] = {
        // 5 - 2 = 3: eight rows labelled -3 to 4, no lower bound on a label.
        {5, 2, 3, "# 4", "# -3"},
        // 4 - 5 is below 2: rank 1; the rank falls back to 1000 in memory, so rows bound by the
        // scroll afterwards are labelled from 994.
        {4, 5, 1, "# 5", "# 994"},
        // 2 - 1 = 1, below 2 as well. The seven rows fit the view: nothing scrolls, nothing is
        // bound again, and the labels stay those of the fill.
        {2, 1, 1, "# 1", "# -5"},
    };
    for (const SmallRankCase& c : cases) {
        SCOPED_TRACE(c.saved);
        Saved().SetInt(DataStrings::_Rank, c.saved);
        NextSmallGainIs(c.gain);
        board().FillScrollView();
        EXPECT_EQ(SavedRank(), c.newRank);
        EXPECT_EQ(Rank(), "# " + std::to_string(c.newRank));
        EXPECT_EQ(board().TotalEntries(), c.gain + 6);
        EXPECT_EQ(board().CurrentRank(), c.newRank == 1 ? 1000 : c.newRank);
        EXPECT_EQ(Labels().rbegin()->second, c.lastLabel);
        RunToTheTop();
        EXPECT_EQ(Labels().begin()->second, c.firstLabelAfterScroll);
        EXPECT_EQ(SavedRank(), c.newRank);
    }
}

TEST_F(LeaderboardTest, TheAdvertJumpCountsDownAndIsCutAtRankOne) {
    // The jump's button is on the leaderboard screen, which a win has opened.
    board()._Leaderboard->SetActive(true);
    Saved().SetInt(DataStrings::_Rank, 300);
    board().GiveExtraRank(500);
    EXPECT_EQ(SavedRank(), 1);
    EXPECT_EQ(board().TotalEntries(), 305);
    EXPECT_EQ(board().names.size(), 305u);
    // The label counts from 300 down to 1 over one second.
    engine.Frame(kDt);
    const int early = std::stoi(Rank().substr(2));
    EXPECT_GT(early, 250);
    RunSeconds(0.5f);
    const int middle = std::stoi(Rank().substr(2));
    EXPECT_LT(middle, early);
    EXPECT_GT(middle, 1);
    RunSeconds(0.55f);
    EXPECT_EQ(Rank(), "# 1");
    // 305 rows, never more than the row objects that fit.
    EXPECT_LE(list().rowObjects().size(), 8u);
    EXPECT_EQ(list().totalCount, 305);

    // From rank 1 the gain is cut to nothing: the label stays and the list has six rows.
    board().GiveExtraRank(500);
    EXPECT_EQ(SavedRank(), 1);
    EXPECT_EQ(board().TotalEntries(), 6);
    RunSeconds(1.1f);
    EXPECT_EQ(Rank(), "# 1");

    // A jump that stays above rank 1 lands where it says.
    Saved().SetInt(DataStrings::_Rank, 973);
    board().GiveExtraRank(500);
    EXPECT_EQ(SavedRank(), 473);
    EXPECT_EQ(board().TotalEntries(), 506);
    RunSeconds(board()._LongestScrollSeconds + 0.1f);
    EXPECT_EQ(Rank(), "# 473");
    EXPECT_EQ(Labels().begin()->second, "# 467");
}

TEST_F(LeaderboardTest, ARowIsLabelledFromItsIndexAlone) {
    board()._RankupDecrease = {27, 28};
    board().FillScrollView();
    rb::GameObject& row = *list().rowObjects()[0];
    DynamicScrollViewItem& item = *row.GetComponent<DynamicScrollViewItem>();
    for (const int index : {0, 5, 32}) {
        item.onUpdateItem(index);
        EXPECT_EQ(item.rank->text(), "# " + std::to_string(967 + index));
        EXPECT_EQ(item.title->text(), board().names[static_cast<size_t>(index)]);
        EXPECT_EQ(item.score->text(), std::to_string(DynamicScrollViewItem::ScoreForRank(967 + index)));
    }
    // An index past the names shows no name rather than reading outside the list.
    item.onUpdateItem(40);
    EXPECT_EQ(item.title->text(), "");
}

}  // namespace
