// Seeded random matches against the real opponent, played by random touches with undos at random
// moments (also while the opponent's move is on its way). After every frame the board must hold
// together: no line carries two claims, both records of a shared line agree, no line holds two
// counted ropes, every captured area has all its lines, every area's claim count matches its drawn
// lines, and both scores are the sums of the points recorded in the undo groups.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "TouchFixture.h"

namespace {

class UndoInvariantTest : public TouchFixture {
  protected:
    // Checks the board; returns false (after reporting) at the first broken rule.
    bool BoardHolds(const std::string& where) {
        GameController& g = gc();
        for (const AdjacentLines* line : g._AllPairsInLevel) {
            if (line->claimedByUser && line->claimedByEnemy) {
                ADD_FAILURE() << where << ": a line is claimed by both sides";
                return false;
            }
            for (CaptureArea* area : g._Areas)
                for (const AdjacentLines& rec : area->_AdjacentLines)
                    if (rec.IsSame(*line) && (rec.claimedByUser != line->claimedByUser ||
                                              rec.claimedByEnemy != line->claimedByEnemy)) {
                        ADD_FAILURE() << where << ": the records of a shared line disagree";
                        return false;
                    }
            int ropes = 0;
            for (const rb::Ref<CustomRopeGeneratorBase>& r : g.ropesGenerated)
                if (const CustomRopeGeneratorBase* rope = r.get())
                    if (!rope->gameObject().destroyPending() && line->Contains(rope->start, rope->end))
                        ++ropes;
            if (ropes > 1 || (ropes == 1 && !line->RopeDrawn())) {
                ADD_FAILURE() << where << ": a line holds " << ropes << " counted ropes, drawn "
                              << line->RopeDrawn();
                return false;
            }
        }
        for (const CaptureArea* area : g._Areas) {
            int drawn = 0;
            for (const AdjacentLines& l : area->_AdjacentLines) drawn += l.RopeDrawn() ? 1 : 0;
            if (area->_RopesDrawn != drawn) {
                ADD_FAILURE() << where << ": " << area->gameObject().name << " counts " << area->_RopesDrawn
                              << " claims for " << drawn << " drawn lines";
                return false;
            }
            if (area->Completed() && drawn != static_cast<int>(area->_AdjacentLines.size())) {
                ADD_FAILURE() << where << ": " << area->gameObject().name << " is captured with a free line";
                return false;
            }
        }
        int player = 0, enemy = 0;
        for (const UndoInfo& group : g._UndoGroups) {
            player += group.playerScoresAdded;
            enemy += group.enemyScoresAdded;
        }
        if (player != g.userAcquiredArea || enemy != g.enemyAcquiredArea) {
            ADD_FAILURE() << where << ": scores " << g.userAcquiredArea << ":" << g.enemyAcquiredArea
                          << " but the groups hold " << player << ":" << enemy;
            return false;
        }
        if (g._UndoGroupsCount != static_cast<int>(g._UndoGroups.size())) {
            ADD_FAILURE() << where << ": " << g._UndoGroupsCount << " groups counted, "
                          << g._UndoGroups.size() << " held";
            return false;
        }
        return true;
    }

    // One frame, then the checks.
    bool Step(const std::string& where) {
        engine.Frame(kDt);
        return BoardHolds(where);
    }
    bool Over() { return gc()._State != GameState::Gameplay; }

    // A touch at a world point, one event per frame, checking after each.
    bool Touch(rb::InputInjector::Source, const std::vector<rb::Vec3>& path, const std::string& where) {
        for (size_t i = 0; i < path.size(); ++i) {
            const rb::Vec2 s = ScreenOf(path[i]);
            if (i == 0)
                touch.Down(s.x, s.y);
            else if (i + 1 == path.size())
                touch.Up(s.x, s.y);
            else
                touch.Move(s.x, s.y);
            if (!Step(where)) return false;
        }
        return true;
    }

    // Plays one match; returns false when a rule broke.
    bool PlayMatch(int level, uint32_t seed) {
        rb::Random::InitState(seed);
        std::mt19937 pick(seed);
        StartWithoutTutorials(level);
        AIController& ai = *AIController::Instance();
        ai._DrawDelay = {0.1f, 0.5f};
        ai._RopeDrawTime = 0.3f;
        rb::AdService::Get().config.rewardedSeconds = 0.05f;
        const std::string where = "level " + std::to_string(level) + " seed " + std::to_string(seed);
        if (!BoardHolds(where + " start")) return false;

        const auto chance = [&](int percent) { return static_cast<int>(pick() % 100) < percent; };
        int undos = 0;
        const int maxUndos = 6;
        for (int frame = 0; frame < 20000 && !Over(); ++frame) {
            GameController& g = gc();
            if (g._Turn == DrawTurn::Enemy) {
                // Now and then an undo while the opponent thinks or its hand travels.
                if (undos < maxUndos && chance(2)) {
                    ++undos;
                    g.UndoMove();
                }
                if (!Step(where + " opponent")) return false;
                continue;
            }
            // Offers that a streak brings up cover the board until the player closes them.
            if (Active(hud()._ExtraPointsTutPanel)) Tap(ButtonNamed("ExtraPointsTutOk"));
            if (Active(hud()._ExtraStepsADPanel)) Tap(ButtonNamed("ExtraStepsNoThanksBtn"));
            if (Active(hud()._ExtraPointsADPanel)) Tap(ButtonNamed("NoThanksBtn"));
            const int roll = static_cast<int>(pick() % 100);
            if (roll < 10 && undos < maxUndos) {
                ++undos;
                Tap(hud()._UndoAdBtn);
                if (!BoardHolds(where + " undo")) return false;
                continue;
            }
            std::vector<AdjacentLines*> free;
            for (AdjacentLines* l : g._AllPairsInLevel)
                if (!l->RopeDrawn()) free.push_back(l);
            if (free.empty()) {
                if (!Step(where + " full")) return false;
                continue;
            }
            std::vector<rb::Vec3> path;
            if (roll < 80) {
                // A real line, dragged from one end to the other.
                AdjacentLines* line = free[pick() % free.size()];
                const bool flip = chance(50);
                const rb::Transform* a = line->_Pair[flip ? 1 : 0];
                const rb::Transform* b = line->_Pair[flip ? 0 : 1];
                path.push_back(Grip(a));
                for (int k = 1; k <= 3; ++k)
                    path.push_back(rb::Lerp(Ground(a->position()), Ground(b->position()), k / 3.0f));
                path.push_back(chance(80) ? Grip(b) : Ground(b->position()));
            } else {
                // Anything: from a random pole to a random pole or a random place on the ground.
                const rb::Transform* a = g._AllPairsInLevel[pick() % g._AllPairsInLevel.size()]->_Pair[0];
                const rb::Transform* b = g._AllPairsInLevel[pick() % g._AllPairsInLevel.size()]->_Pair[1];
                path.push_back(Grip(a));
                const float dx = static_cast<float>(pick() % 100) / 10 - 5;
                const float dz = static_cast<float>(pick() % 100) / 10 - 5;
                path.push_back(Ground(a->position()) + rb::Vec3{dx, 0, dz});
                path.push_back(chance(50) ? Grip(b)
                                          : Ground(b->position()) + rb::Vec3{dz * 0.1f, 0, dx * 0.1f});
            }
            if (!Touch(rb::InputInjector::Source::Touch, path, where + " touch")) return false;
            // An undo right after a release, while the rope settles.
            if (undos < maxUndos && chance(5)) {
                ++undos;
                gc().UndoMove();
                if (!BoardHolds(where + " undo while settling")) return false;
            }
            for (int k = 0; k < 8; ++k)
                if (!Step(where + " settle")) return false;
        }
        if (!Over()) {
            ADD_FAILURE() << where << ": the match did not end";
            return false;
        }
        // The result stands on a full board.
        for (const CaptureArea* area : gc()._Areas)
            if (!area->Completed() && !gc().completedArea) {
                ADD_FAILURE() << where << ": the level ended with an open area";
                return false;
            }
        RunSeconds(2);
        const bool won = gc().userAcquiredArea > gc().enemyAcquiredArea;
        EXPECT_EQ(Active(won ? hud()._LevelCompletePanel : hud()._LevelFailPanel), true) << where;
        return true;
    }
};

TEST_F(UndoInvariantTest, RandomMatchesWithUndosKeepTheBoardWhole) {
    const int levels[] = {1, 2, 3, 6, 10};
    int played = 0;
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        const int level = levels[seed % 5];
        SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
        ASSERT_TRUE(PlayMatch(level, seed));
        ++played;
    }
    EXPECT_EQ(played, 10);
}

}  // namespace
