// Every shipped level: it loads, its board builds with every area closed by all its lines, the
// tutorial moves lie on lines, the camera shows the whole board on a portrait screen, and the list
// makes the intended progression.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "core/Core.h"
#include "game/board/BoardQueries.h"
#include "game/board/CaptureArea.h"
#include "game/board/ConnectorTip.h"
#include "game/board/LevelDetailScript.h"
#include "game/levels/LevelLoader.h"
#include "physics/Camera.h"
#include "physics/Screen.h"

namespace {

// Checks the level data in the source tree by running it through the game's own loader, board
// builder and camera. SetUp loads the list into a fresh scene for each test; levels and files in
// the result share one index, which is how a failure gets its file name. The two tests that need a
// playable board instantiate a layout and activate the copy, which gives the areas their lines.
// The other two read fields and child objects straight from the loaded layouts.
const std::filesystem::path kLevels =
    std::filesystem::path(ROPEBOX_SOURCE_DIR) / "data" / "levels" / "levels.json";

class ShippedLevels : public ::testing::Test {
  protected:
    void SetUp() override {
        list = LevelLoader::LoadLevelList(scene, kLevels);
        // A fatal failure in SetUp makes the test framework skip the test body, so the bodies can
        // rely on a loaded list.
        ASSERT_TRUE(list.Ok()) << list.error;
    }
    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();
    LevelListResult list;
};

TEST_F(ShippedLevels, EveryLevelBuildsABoardWhereEveryAreaHasAllItsLines) {
    ASSERT_GE(list.levels.size(), 30u);
    for (size_t i = 0; i < list.levels.size(); ++i) {
        SCOPED_TRACE(list.files[i].string());
        rb::GameObject& copy = scene.Instantiate(list.levels[i]->gameObject());
        copy.SetActive(true);
        const LevelDetailScript& info = *copy.GetComponent<LevelDetailScript>();
        const size_t sides = info._IsTriangularArea ? 3 : 4;
        ASSERT_FALSE(info._Areas.empty());
        // Counts lines per area, so a line between two areas is counted twice. This is compared
        // with the number of distinct lines below.
        size_t lineRecords = 0;
        for (const CaptureArea* area : info._Areas) {
            EXPECT_EQ(area->_AdjacentPoles.size(), sides);
            ASSERT_EQ(area->_AdjacentLines.size(), sides);
            // The lines of a closed area name each corner twice: a square has 4 lines and 8 ends
            // but 4 different tips. More or fewer different tips would mean that the lines do not
            // close around the area.
            std::set<const rb::Transform*> corners;
            for (const AdjacentLines& l : area->_AdjacentLines)
                for (rb::Transform* end : l._Pair) {
                    ASSERT_NE(end->gameObject().GetComponent<ConnectorTip>(), nullptr);
                    corners.insert(end);
                }
            EXPECT_EQ(corners.size(), sides);
            lineRecords += area->_AdjacentLines.size();
        }
        std::vector<AdjacentLines*> all;
        // No rope is drawn on a fresh copy, so the open pairs are the board's whole set of lines.
        // Two squares side by side have 8 records and 7 lines: 7 <= 8, and 7 * 2 >= 8.
        BoardQueries::GetAllOpenPairs(info._Areas, all);
        // A line belongs to one area (the edge) or two.
        EXPECT_LE(all.size(), lineRecords);
        EXPECT_GE(all.size() * 2, lineRecords);

        for (const auto* step : {&info._PlayerStepOne, &info._PlayerStepTwo, &info._EnemyStepOne}) {
            // Levels without a tutorial have empty steps; a step that is present holds the two
            // ends of one line.
            if (!step->empty()) {
                EXPECT_NE(BoardQueries::GetLineForPoints(all, (*step)[0], (*step)[1]), nullptr);
            }
        }
        // The copy is removed before the next level is built, so the boards do not pile up in the
        // scene.
        rb::Destroy(&copy);
        engine.Frame(1 / 60.f);
    }
}

TEST_F(ShippedLevels, TheCameraShowsTheWholeBoardOnAPortraitScreen) {
    rb::Screen::SetSize(1080, 1920);
    auto& camGo = scene.CreateGameObject("Camera");
    rb::Camera& cam = camGo.AddComponent<rb::Camera>();
    // The viewport limits below depend on the field of view, so a changed default is reported here
    // and not as a board out of view.
    ASSERT_FLOAT_EQ(cam.fieldOfView, 60);
    for (size_t i = 0; i < list.levels.size(); ++i) {
        SCOPED_TRACE(list.files[i].string());
        const LevelDetailScript& info = *list.levels[i]->gameObject().GetComponent<LevelDetailScript>();
        ASSERT_NE(info._CamValues, nullptr);
        camGo.transform().SetPositionAndRotation(info._CamValues->position(), info._CamValues->rotation());
        rb::Transform* poles = list.levels[i]->Find("Poles");
        ASSERT_NE(poles, nullptr);
        for (rb::Transform* holder : poles->Children())
            for (float y : {0.0f, 1.6f}) {
                rb::Vec3 p = holder->position() + rb::Vec3{0, y, 0};
                rb::Vec3 v = cam.WorldToViewportPoint(p);
                // A point behind the camera can still project to coordinates inside the screen, so
                // the depth is checked as well.
                EXPECT_GT(v.z, 0);
                // Inside the screen, clear of the HUD at the top and the buttons at the bottom.
                EXPECT_GE(v.x, 0.03f);
                EXPECT_LE(v.x, 0.97f);
                // Viewport y runs upwards: 0.12 keeps about 230 of the 1920 pixels free at the
                // bottom, and 0.82 about 346 at the top.
                EXPECT_GE(v.y, 0.12f);
                EXPECT_LE(v.y, 0.82f);
            }
    }
}

TEST_F(ShippedLevels, TheListMakesTheIntendedProgression) {
    std::vector<const LevelDetailScript*> levels;
    for (rb::Transform* t : list.levels) levels.push_back(t->gameObject().GetComponent<LevelDetailScript>());

    // Level 1 is the tutorial layout.
    const LevelDetailScript& first = *levels[0];
    EXPECT_EQ(first._PlayerStepOne.size(), 2u);
    EXPECT_EQ(first._PlayerStepTwo.size(), 2u);
    EXPECT_EQ(first._EnemyStepOne.size(), 2u);
    EXPECT_NE(list.levels[0]->Find("Tutorial"), nullptr);

    // The opponent gets harder along the list, and replays stay demanding.
    for (size_t i = 1; i < levels.size(); ++i)
        EXPECT_GE(levels[i]->_AIDifficulty, levels[i - 1]->_AIDifficulty) << i;
    // Equal neighbours are allowed above, so a flat list would pass that loop; this demands a real
    // rise from first to last.
    EXPECT_GT(levels.back()->_AIDifficulty, levels.front()->_AIDifficulty + 50);
    EXPECT_GE(list._AIDifficultyOnRepitition, 50);

    std::set<RopeType> ropes;
    // Gathered over the whole list: a feature has to appear in at least one level, no matter
    // which.
    bool triangular = false, listed = false, multiplier = false, advert = false;
    size_t largestSquare = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        const LevelDetailScript& l = *levels[i];
        ropes.insert(l._RopeType);
        triangular |= l._IsTriangularArea;
        listed |= !l._AutoAssingPairsToArea;
        size_t areas = 0;
        for (rb::Transform* a : list.levels[i]->Find("Areas")->Children()) {
            const CaptureArea* c = a->gameObject().GetComponent<CaptureArea>();
            ++areas;
            // An area with an advert multiplier counts for advert alone, so a list with no plain
            // multiplier cannot pass on the advert ones.
            multiplier |= c->_HasMultiplier && !c->_AdBasedMulti;
            advert |= c->_AdBasedMulti;
        }
        if (!l._IsTriangularArea) largestSquare = std::max(largestSquare, areas);
    }
    EXPECT_EQ(ropes, (std::set<RopeType>{RopeType::Rope, RopeType::Chain, RopeType::Rod}));
    EXPECT_TRUE(triangular);
    EXPECT_TRUE(listed);
    EXPECT_TRUE(multiplier);
    EXPECT_TRUE(advert);
    EXPECT_GE(largestSquare, 36u);
}

TEST_F(ShippedLevels, TheTutorialMovesLeaveOneAreaOneSideShortForTheAreaTutorial) {
    rb::GameObject& copy = scene.Instantiate(list.levels[0]->gameObject());
    copy.SetActive(true);
    const LevelDetailScript& info = *copy.GetComponent<LevelDetailScript>();
    // Offers the move to every area, because a line between two areas has to be counted in both.
    auto claim = [&](const std::vector<rb::Transform*>& step, bool byUser) {
        for (CaptureArea* a : info._Areas) {
            if (byUser)
                a->ClaimPairByUser(step[0], step[1]);
            else
                a->ClaimPairByEnemy(step[0], step[1]);
            a->CheckForCompletion(byUser);
        }
    };
    // Played in turn order: player, opponent, player.
    claim(info._PlayerStepOne, true);
    claim(info._EnemyStepOne, false);
    claim(info._PlayerStepTwo, true);

    const CaptureArea* target = nullptr;
    for (const CaptureArea* a : info._Areas) {
        EXPECT_FALSE(a->Completed());
        // Sides minus drawn ropes is the number of free sides; a square with three ropes gives 4 -
        // 3 = 1.
        if (static_cast<int>(a->_AdjacentPoles.size()) - a->_RopesDrawn == 1) {
            EXPECT_EQ(target, nullptr) << "more than one area is one side short";
            target = a;
        }
    }
    ASSERT_NE(target, nullptr);
    // The target has a single free line, so the loop finds exactly the one that would close it.
    const AdjacentLines* last = nullptr;
    for (const AdjacentLines& l : target->_AdjacentLines)
        if (!l.RopeDrawn()) last = &l;
    ASSERT_NE(last, nullptr);
    // The opponent's plain reply takes the first free line of an untouched area; none of those may
    // be the line the area tutorial will point at.
    for (const CaptureArea* a : info._Areas) {
        if (a->_RopesDrawn != 0) continue;
        EXPECT_FALSE(a->_AdjacentLines.front().IsSame(*last));
    }
    // And the opponent of level 1 never plays carefully on its own.
    EXPECT_LE(info._AIDifficulty, 1);
}

}  // namespace
