// The line indexes, and the list of free lines, against the plain passes they stand in for: random boards
// with shared lines, repeated records, areas without lines and self-joined records, queried on every pole
// pair, and kept current when the lists, the areas or their lines change.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <random>
#include <vector>

#include "core/Core.h"
#include "game/board/BoardQueries.h"
#include "game/board/CaptureArea.h"
#include "game/board/LineIndex.h"

namespace {

// The areas (in list order) that the claim of a-b visits: those with a record joining a and b,
// and those without any line.
std::vector<CaptureArea*> Bordering(const std::vector<CaptureArea*>& areas, const rb::Transform* a,
                                    const rb::Transform* b) {
    std::vector<CaptureArea*> out;
    for (CaptureArea* area : areas) {
        if (!area) continue;
        bool has = area->_AdjacentLines.empty();
        for (const AdjacentLines& l : area->_AdjacentLines) has = has || l.Contains(a, b);
        if (has) out.push_back(area);
    }
    return out;
}

// Every free record whose pair no earlier kept record has, in area and line order.
std::vector<AdjacentLines*> OpenPairs(const std::vector<CaptureArea*>& areas) {
    std::vector<AdjacentLines*> out;
    for (CaptureArea* area : areas)
        for (AdjacentLines& l : area->_AdjacentLines) {
            if (l.RopeDrawn()) continue;
            bool known = false;
            for (const AdjacentLines* k : out) known = known || k->IsSame(l);
            if (!known) out.push_back(&l);
        }
    return out;
}

class LineIndexTest : public ::testing::Test {
  protected:
    rb::Transform* NewPole() {
        poles.push_back(&scene.CreateGameObject("Pole").transform());
        return poles.back();
    }
    CaptureArea& NewArea() { return scene.CreateGameObject("Area").AddComponent<CaptureArea>(); }
    // A random board: `n` areas of up to five lines between random poles (so lines are shared,
    // some areas have none, and now and then a record joins a pole to itself when `selfJoins`).
    void RandomBoard(std::mt19937& rng, int n, bool selfJoins) {
        poles.clear();
        areas.clear();
        for (int i = 0; i < 8; ++i) NewPole();
        std::uniform_int_distribution<size_t> pole(0, poles.size() - 1);
        std::uniform_int_distribution<int> lines(0, 5);
        for (int i = 0; i < n; ++i) {
            CaptureArea& area = NewArea();
            for (int k = lines(rng); k > 0; --k) {
                rb::Transform* a = poles[pole(rng)];
                rb::Transform* b = poles[pole(rng)];
                if (a == b && !selfJoins) continue;
                // Repeated records too: the area list is the layout's, whatever it holds.
                area._AdjacentLines.emplace_back(a, b);
            }
            areas.push_back(&area);
        }
        all.clear();
        BoardQueries::GetAllOpenPairs(areas, all);
        // Records of shared lines that a list may hold twice (the match's list never does, an
        // undo record list may): the first one counts.
        if (!all.empty()) all.push_back(all.front());
    }
    void ExpectSameAnswers() {
        for (const rb::Transform* a : poles)
            for (const rb::Transform* b : poles) {
                EXPECT_EQ(pairs.GetLineForPoints(all, a, b), BoardQueries::GetLineForPoints(all, a, b));
                std::vector<CaptureArea*> visited;
                if (byArea.Prepare(areas, a, b))
                    byArea.ForEachBordering(areas, a, b, [&](CaptureArea& c) { visited.push_back(&c); });
                else
                    visited = Bordering(areas, a, b);
                EXPECT_EQ(visited, Bordering(areas, a, b));
            }
    }

    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
    std::vector<rb::Transform*> poles;
    std::vector<CaptureArea*> areas;
    std::vector<AdjacentLines*> all;
    BoardQueries::PairsIndex pairs;
    BoardQueries::AreasIndex byArea;
};

TEST_F(LineIndexTest, AnswersAsThePlainPassesOnRandomBoards) {
    std::mt19937 rng(7);
    for (int round = 0; round < 40; ++round) {
        RandomBoard(rng, 1 + round % 12, round % 3 == 0);
        ExpectSameAnswers();
        // The free lines, with some records drawn.
        std::bernoulli_distribution draw(0.3);
        for (CaptureArea* area : areas)
            for (AdjacentLines& l : area->_AdjacentLines) l.claimedByEnemy = draw(rng);
        std::vector<AdjacentLines*> open;
        BoardQueries::GetAllOpenPairs(areas, open);
        EXPECT_EQ(open, OpenPairs(areas));
    }
}

TEST_F(LineIndexTest, StaysCurrentWhenTheListsOrTheAreasChange) {
    std::mt19937 rng(11);
    RandomBoard(rng, 10, false);
    ExpectSameAnswers();

    // The list loses a line (undo) and gains one at the front.
    all.erase(all.begin());
    ExpectSameAnswers();
    all.insert(all.begin(), all.back());
    ExpectSameAnswers();

    // An area gains a line between two poles that shared none.
    rb::Transform* a = NewPole();
    rb::Transform* b = NewPole();
    areas[3]->AddAdjacentLine(a, b);
    ExpectSameAnswers();

    // A new area in the list, then a missing one.
    CaptureArea& extra = NewArea();
    extra.AddAdjacentLine(a, b);
    areas.insert(areas.begin() + 1, &extra);
    ExpectSameAnswers();
    areas.push_back(nullptr);
    ExpectSameAnswers();
}

TEST_F(LineIndexTest, AnAreaMadeInThePlaceOfAnotherIsSeen) {
    // An area destroyed and another made (a new level) may take its address, and its records
    // those of the old one: the same list of addresses is then a different board.
    rb::Transform* a = NewPole();
    rb::Transform* b = NewPole();
    rb::Transform* c = NewPole();
    auto first = std::make_unique<CaptureArea>();
    first->AddAdjacentLine(a, b);
    std::vector<CaptureArea*> list{first.get()};
    ASSERT_TRUE(byArea.Prepare(list, a, b));
    int visits = 0;
    byArea.ForEachBordering(list, a, b, [&](CaptureArea&) { ++visits; });
    EXPECT_EQ(visits, 1);

    CaptureArea* place = first.get();
    first->~CaptureArea();
    ::new (static_cast<void*>(place)) CaptureArea();
    place->_AdjacentLines.emplace_back(a, c);
    ASSERT_TRUE(byArea.Prepare(list, a, b));
    visits = 0;
    byArea.ForEachBordering(list, a, b, [&](CaptureArea&) { ++visits; });
    EXPECT_EQ(visits, 0);
    ASSERT_TRUE(byArea.Prepare(list, c, a));
    byArea.ForEachBordering(list, c, a, [&](CaptureArea&) { ++visits; });
    EXPECT_EQ(visits, 1);
}

}  // namespace
