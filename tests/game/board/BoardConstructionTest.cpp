// Board construction at layout wake: corners and lines of every area by geometry or from the
// layout's own lists, and the board queries on the resulting lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "BoardFixture.h"
#include "core/Core.h"
#include "game/board/BoardQueries.h"

namespace {

class BoardConstruction : public ::testing::Test {
  protected:
    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
};

TEST_F(BoardConstruction, SquareTwoByTwoGetsFourCornersAndLinesPerAreaAndTwelveDistinctLines) {
    TestLayout L(scene);
    L.Grid(2, 2);
    L.Activate();

    ASSERT_EQ(L.info._Connectors.size(), 9u);
    ASSERT_EQ(L.info._Areas.size(), 4u);
    EXPECT_FLOAT_EQ(L.info.SqAreaToPoleDist(), 4.5f);
    EXPECT_NEAR(L.info.TriangleAreaToPoleDist(), 3.0f, 1e-5f);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            const CaptureArea& a = *L.info._Areas[static_cast<size_t>(r * 2 + c)];
            std::set<rb::Transform*> corners(a._AdjacentPoles.begin(), a._AdjacentPoles.end());
            EXPECT_EQ(corners, (std::set<rb::Transform*>{L.Pole(2, c, r), L.Pole(2, c + 1, r),
                                                         L.Pole(2, c, r + 1), L.Pole(2, c + 1, r + 1)}));
            ASSERT_EQ(a._AdjacentLines.size(), 4u);
            EXPECT_TRUE(HasLine(a, L.Pole(2, c, r), L.Pole(2, c + 1, r)));
            EXPECT_TRUE(HasLine(a, L.Pole(2, c, r), L.Pole(2, c, r + 1)));
            EXPECT_TRUE(HasLine(a, L.Pole(2, c + 1, r), L.Pole(2, c + 1, r + 1)));
            EXPECT_TRUE(HasLine(a, L.Pole(2, c, r + 1), L.Pole(2, c + 1, r + 1)));
            // No diagonal.
            EXPECT_FALSE(HasLine(a, L.Pole(2, c, r), L.Pole(2, c + 1, r + 1)));
        }

    // Lines come in a fixed order, each from its corner found first (poles in layout order): the
    // match's line lists, and the opponent's picks from them, follow it.
    const CaptureArea& first = *L.info._Areas[0];
    const std::pair<rb::Transform*, rb::Transform*> order[] = {{L.Pole(2, 0, 0), L.Pole(2, 1, 0)},
                                                               {L.Pole(2, 0, 0), L.Pole(2, 0, 1)},
                                                               {L.Pole(2, 1, 0), L.Pole(2, 1, 1)},
                                                               {L.Pole(2, 0, 1), L.Pole(2, 1, 1)}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(first._AdjacentLines[i]._Pair[0], order[i].first) << "line " << i;
        EXPECT_EQ(first._AdjacentLines[i]._Pair[1], order[i].second) << "line " << i;
    }

    std::vector<AdjacentLines*> all;
    BoardQueries::GetAllOpenPairs(L.info._Areas, all);
    ASSERT_EQ(all.size(), 12u);
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j) EXPECT_FALSE(all[i]->IsSame(*all[j]));
    // The four inner lines are held by two areas each, the eight outer ones by one.
    int inner = 0;
    for (AdjacentLines* line : all) {
        int holders = 0;
        for (CaptureArea* a : L.info._Areas) holders += HasLine(*a, line->_Pair[0], line->_Pair[1]) ? 1 : 0;
        EXPECT_TRUE(holders == 1 || holders == 2);
        inner += holders == 2;
    }
    EXPECT_EQ(inner, 4);
    // The match's list holds the first area's record of a shared line.
    AdjacentLines* shared = BoardQueries::GetLineForPoints(all, L.Pole(2, 1, 0), L.Pole(2, 1, 1));
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(std::any_of(L.info._Areas[0]->_AdjacentLines.begin(), L.info._Areas[0]->_AdjacentLines.end(),
                            [&](const AdjacentLines& l) { return &l == shared; }));
}

TEST_F(BoardConstruction, TriangularLayoutUsesTheTriangleCornerDistance) {
    // Two equilateral triangles sharing the side p1-p2 (a rhombus), side 3.
    const float d = 3, h = d * std::sqrt(3.0f) / 2;
    TestLayout L(scene, d, /*triangular=*/true);
    rb::Transform& p0 = L.AddPole({0, 0, 0});
    rb::Transform& p1 = L.AddPole({d, 0, 0});
    rb::Transform& p2 = L.AddPole({d / 2, 0, h});
    rb::Transform& p3 = L.AddPole({1.5f * d, 0, h});
    L.AddArea({d / 2, 0, h / 3});  // p0 p1 p2
    L.AddArea({d, 0, 2 * h / 3});  // p1 p2 p3
    L.Activate();

    const CaptureArea& up = *L.areas[0];
    const CaptureArea& down = *L.areas[1];
    EXPECT_EQ(up._AdjacentPoles, (std::vector<rb::Transform*>{&p0, &p1, &p2}));
    EXPECT_EQ(down._AdjacentPoles, (std::vector<rb::Transform*>{&p1, &p2, &p3}));
    EXPECT_EQ(up._AdjacentLines.size(), 3u);
    EXPECT_EQ(down._AdjacentLines.size(), 3u);
    EXPECT_TRUE(HasLine(up, &p1, &p2));
    EXPECT_TRUE(HasLine(down, &p2, &p1));
    std::vector<AdjacentLines*> all;
    BoardQueries::GetAllOpenPairs(L.info._Areas, all);
    EXPECT_EQ(all.size(), 5u);
}

TEST_F(BoardConstruction, SquareAreaInATriangleLayoutFindsNoCorners) {
    // The square corner distance (4.5) is not the triangle one (3): the area keeps its scene
    // corners and gets no lines.
    TestLayout L(scene, 3, /*triangular=*/true);
    L.Grid(1, 1);
    L.Activate();
    EXPECT_TRUE(L.areas[0]->_AdjacentPoles.empty());
    EXPECT_TRUE(L.areas[0]->_AdjacentLines.empty());
}

TEST_F(BoardConstruction, OnlyTheAreasXAndZCount) {
    TestLayout L(scene);
    L.Grid(1, 1);
    L.areas[0]->transform().SetLocalPosition({1.5f, 4.0f, 1.5f});
    L.Activate();
    EXPECT_EQ(L.areas[0]->_AdjacentPoles.size(), 4u);
    EXPECT_EQ(L.areas[0]->_AdjacentLines.size(), 4u);
}

TEST_F(BoardConstruction, ACornerIsAnyPoleAtTheCornerDistanceWithinTheTolerance) {
    // Poles straight along x or z from the area's middle, where that one coordinate carries the
    // whole distance: just inside and just outside the 0.1 tolerance on the squared corner
    // distance (4.5 for side 3), on both sides of it.
    struct Case {
        rb::Vec3 at;
        bool corner;
    };
    const float farIn = std::sqrt(4.5f + 0.09f), farOut = std::sqrt(4.5f + 0.11f);
    const float nearIn = std::sqrt(4.5f - 0.09f), nearOut = std::sqrt(4.5f - 0.11f);
    const std::vector<Case> cases = {
        {{farIn, 0, 0}, true},  {{0, 0, -farIn}, true},   {{-farOut, 0, 0}, false}, {{0, 0, farOut}, false},
        {{nearIn, 0, 0}, true}, {{0, 0, nearOut}, false}, {{-1.5f, 0, 1.5f}, true}, {{1.5f, 0, 4.5f}, false},
    };
    TestLayout L(scene);
    std::vector<rb::Transform*> expected;
    for (const Case& c : cases) {
        rb::Transform& pole = L.AddPole(c.at);
        if (c.corner) expected.push_back(&pole);
    }
    L.AddArea({0, 0, 0});
    L.Activate();
    EXPECT_EQ(L.areas[0]->_AdjacentPoles, expected);
}

TEST_F(BoardConstruction, PolesAndAreasAreFoundInHierarchyOrderAndInactiveOnesAreSkipped) {
    TestLayout L(scene);
    L.Grid(2, 1);
    // A pole and an area switched off in the layout are not part of the board.
    L.holders[2]->gameObject().SetActive(false);
    L.areas[1]->gameObject().SetActive(false);
    L.Activate();

    std::vector<rb::Transform*> found;
    for (ConnectorTip* t : L.info._Connectors) found.push_back(&t->transform());
    std::vector<rb::Transform*> expected = L.poles;
    expected.erase(expected.begin() + 2);
    EXPECT_EQ(found, expected);
    EXPECT_EQ(L.info._Areas, (std::vector<CaptureArea*>{L.areas[0]}));
    EXPECT_EQ(L.areas[0]->_AdjacentLines.size(), 4u);
}

TEST_F(BoardConstruction, PolesAreNamedAfterTheirHolder) {
    TestLayout L(scene);
    L.Grid(1, 1);
    L.Activate();
    for (size_t i = 0; i < L.poles.size(); ++i)
        EXPECT_EQ(L.poles[i]->gameObject().name, "Tip_" + std::to_string(i + 1));
}

TEST_F(BoardConstruction, ListedCornersMayBeHoldersAndLinesGetThePolesInside) {
    TestLayout L(scene, 3, false, /*autoAssign=*/false);
    for (int r = 0; r <= 1; ++r)
        for (int c = 0; c <= 2; ++c) L.AddPole({c * 3.0f, 0, r * 3.0f});
    // Poles: 0 1 2 / 3 4 5. The left area lists holders for 0 and 4, the right one only poles.
    L.AddArea({1.5f, 0, 1.5f}, {L.holders[0], L.poles[1], L.poles[3], L.holders[4]});
    L.AddArea({4.5f, 0, 1.5f}, {L.poles[1], L.poles[2], L.poles[4], L.poles[5]});
    L.Activate();

    const CaptureArea& left = *L.areas[0];
    EXPECT_EQ(left._AdjacentPoles,
              (std::vector<rb::Transform*>{L.holders[0], L.poles[1], L.poles[3], L.holders[4]}));
    ASSERT_EQ(left._AdjacentLines.size(), 4u);
    for (const AdjacentLines& line : left._AdjacentLines)
        for (rb::Transform* end : line._Pair)
            EXPECT_NE(end->gameObject().GetComponent<ConnectorTip>(), nullptr);
    EXPECT_TRUE(HasLine(left, L.poles[0], L.poles[1]));
    EXPECT_TRUE(HasLine(left, L.poles[4], L.poles[1]));
    EXPECT_TRUE(HasLine(left, L.poles[0], L.poles[3]));
    EXPECT_TRUE(HasLine(left, L.poles[3], L.poles[4]));

    // The shared line 1-4 is the same pole pair in both areas.
    std::vector<AdjacentLines*> all;
    BoardQueries::GetAllOpenPairs(L.info._Areas, all);
    EXPECT_EQ(all.size(), 7u);
}

TEST_F(BoardConstruction, ListedLayoutCopiedFromATemplatePointsAtTheCopy) {
    rb::GameObject* templ = nullptr;
    std::vector<rb::Transform*> templPoles;
    {
        auto& root = scene.CreateTemplate("Layout");
        root.SetActive(false);
        root.AddComponent<LevelDetailScript>([](LevelDetailScript& l) { l._AutoAssingPairsToArea = false; });
        auto& poles = scene.CreateGameObject("Poles", &root.transform());
        std::vector<rb::Transform*> holders;
        for (int r = 0; r <= 1; ++r)
            for (int c = 0; c <= 1; ++c) {
                auto& h = scene.CreateGameObject("Pole", &poles.transform());
                h.transform().SetLocalPosition({c * 3.0f, 0, r * 3.0f});
                auto& tip = scene.CreateGameObject("Tip", &h.transform());
                tip.AddComponent<ConnectorTip>();
                holders.push_back(&h.transform());
                templPoles.push_back(&tip.transform());
            }
        auto& area = scene.CreateGameObject("Area", &root.transform());
        area.transform().SetLocalPosition({1.5f, 0, 1.5f});
        area.AddComponent<CaptureArea>([&](CaptureArea& a) { a._AdjacentPoles = holders; });
        templ = &root;
    }
    rb::GameObject& copy = scene.Instantiate(*templ);
    EXPECT_FALSE(copy.activeSelf());
    copy.SetActive(true);

    auto* info = copy.GetComponent<LevelDetailScript>();
    ASSERT_EQ(info->_Areas.size(), 1u);
    const CaptureArea& area = *info->_Areas[0];
    ASSERT_EQ(area._AdjacentLines.size(), 4u);
    for (rb::Transform* h : area._AdjacentPoles) EXPECT_TRUE(h->IsChildOf(copy.transform()));
    for (const AdjacentLines& line : area._AdjacentLines)
        for (rb::Transform* end : line._Pair) {
            EXPECT_TRUE(end->IsChildOf(copy.transform()));
            EXPECT_EQ(std::find(templPoles.begin(), templPoles.end(), end), templPoles.end());
        }
}

TEST_F(BoardConstruction, LayoutWithoutPolesBuildsNothingAndSaysSo) {
    rb::LogCapture log;
    TestLayout L(scene);
    L.AddArea({1.5f, 0, 1.5f});
    L.Activate();
    EXPECT_TRUE(L.areas[0]->_AdjacentLines.empty());
    EXPECT_TRUE(log.Contains("has no poles"));
}

// ---------------------------------------------------------------------------------------------
// Board queries

class BoardQueryTest : public BoardConstruction {
  protected:
    void SetUp() override {
        L.Grid(2, 1);
        L.Activate();
        BoardQueries::GetAllOpenPairs(L.info._Areas, all);
    }
    TestLayout L{scene};
    std::vector<AdjacentLines*> all;
};

TEST_F(BoardQueryTest, LineForTwoPolesIsFoundInEitherOrderAndNoneForNonNeighbours) {
    ASSERT_EQ(all.size(), 7u);
    AdjacentLines* a = BoardQueries::GetLineForPoints(all, L.Pole(2, 0, 0), L.Pole(2, 1, 0));
    AdjacentLines* b = BoardQueries::GetLineForPoints(all, L.Pole(2, 1, 0), L.Pole(2, 0, 0));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    // Diagonal, two apart on a row, and a pole with itself.
    EXPECT_EQ(BoardQueries::GetLineForPoints(all, L.Pole(2, 0, 0), L.Pole(2, 1, 1)), nullptr);
    EXPECT_EQ(BoardQueries::GetLineForPoints(all, L.Pole(2, 0, 0), L.Pole(2, 2, 0)), nullptr);
    EXPECT_FALSE(BoardQueries::LineAlreadyExists(all, L.Pole(2, 0, 0), L.Pole(2, 2, 0)));
}

TEST_F(BoardQueryTest, DrawnLinesAreReportedAndLeftOutOfTheFreeLines) {
    L.areas[0]->ClaimPairByUser(L.Pole(2, 1, 0), L.Pole(2, 1, 1));  // the shared line, in area 0 only
    EXPECT_TRUE(BoardQueries::LineAlreadyExists(all, L.Pole(2, 1, 1), L.Pole(2, 1, 0)));
    EXPECT_FALSE(BoardQueries::LineAlreadyExists(all, L.Pole(2, 0, 0), L.Pole(2, 1, 0)));

    // Area 1's record of the shared line is still free, so it is listed again, from area 1.
    std::vector<AdjacentLines*> open;
    BoardQueries::GetAllOpenPairs(L.info._Areas, open);
    EXPECT_EQ(open.size(), 7u);
    L.areas[1]->ClaimPairByUser(L.Pole(2, 1, 0), L.Pole(2, 1, 1));
    BoardQueries::GetAllOpenPairs(L.info._Areas, open);
    EXPECT_EQ(open.size(), 6u);

    rb::Random::InitState(7);
    for (int i = 0; i < 50; ++i) {
        AdjacentLines* pick = BoardQueries::GetRandomFreePair(all);
        ASSERT_NE(pick, nullptr);
        EXPECT_FALSE(pick->RopeDrawn());
    }
    for (AdjacentLines* l : all) l->claimedByEnemy = true;
    EXPECT_EQ(BoardQueries::GetRandomFreePair(all), nullptr);
}

}  // namespace
