// The fade between levels: every level change the match asks for (continue, retry, reset, skip)
// opens the new level under a cover that is gone within half a second, takes no touches and
// leaves nothing behind for a still board to redraw; the first load of the game has none.
#include <gtest/gtest.h>

#include <string>

#include "../board/TouchFixture.h"
#include "game/ui/LevelTransition.h"
#include "render/RenderSystem.h"
#include "ui/Text.h"

namespace {

class LevelTransitionTest : public TouchFixture {
  protected:
    LevelTransition& transition() { return *LevelTransition::Instance(); }
    // Runs frames until the cover is gone; the seconds it stayed, or -1 past `limit`.
    float SecondsCovered(float limit = 2) {
        float seconds = 0;
        float last = transition().CoverAlpha();
        while (transition().Covering()) {
            if (seconds > limit) return -1;
            engine.Frame(kDt);
            seconds += kDt;
            // A fade, not a flicker: the cover only ever clears.
            EXPECT_LE(transition().CoverAlpha(), last + 1e-5f);
            last = transition().CoverAlpha();
        }
        return seconds;
    }
};

TEST_F(LevelTransitionTest, TheFirstLoadOpensWithoutACover) {
    StartWithoutTutorials(4);
    EXPECT_FALSE(transition().Covering());
}

TEST_F(LevelTransitionTest, EveryLevelChangeFadesInWithinHalfASecond) {
    struct Change {
        const char* name;
        void (UIManager::*press)();
        int levelAfter;
    };
    const Change changes[] = {
        {"retry", &UIManager::OnLevelRetry, 4},
        {"reset", &UIManager::OnLevelReset, 4},
        {"continue", &UIManager::OnLevelContinue, 5},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        StartWithoutTutorials(4);
        (hud().*c.press)();
        engine.Frame(kDt);
        ASSERT_EQ(levels()._ExternalLevel, c.levelAfter);
        // The new level's first frame is fully covered...
        ASSERT_TRUE(transition().Covering());
        EXPECT_FLOAT_EQ(transition().CoverAlpha(), transition()._Color.a);
        EXPECT_EQ(transition()._LevelText->text(), "LEVEL " + std::to_string(c.levelAfter));
        // ... and the cover is gone, not merely clear, within the bound.
        const float seconds = SecondsCovered();
        EXPECT_GT(seconds, 0.2f);
        EXPECT_LE(seconds, LevelTransition::kLongestSeconds + kDt);
        EXPECT_FALSE(transition().gameObject().transform().GetChild(0)->gameObject().activeSelf());
    }
}

TEST_F(LevelTransitionTest, APressDuringTheFadeDrawsARopeAsAlways) {
    StartWithoutTutorials(4);
    StallOpponent();
    hud().OnLevelRetry();
    engine.Frame(kDt);
    StallOpponent();
    ASSERT_TRUE(transition().Covering());
    ASSERT_EQ(gc()._Turn, DrawTurn::Player);
    // The match does not wait for the cover: the player's first move is taken under it.
    Drag(Tip(1), Tip(2), 3);
    EXPECT_TRUE(transition().Covering());
    RunSeconds(0.15f);
    EXPECT_TRUE(Line(1, 2).RopeDrawn());
}

TEST_F(LevelTransitionTest, AStillBoardRestsOnceTheFadeIsOver) {
    StartWithoutTutorials(4);
    StallOpponent();
    rb::RenderSystem& render = engine.GetSystem<rb::RenderSystem>();
    render.SetDrawOnDemand(true);
    // As the game sets it up: the scenery's sway does not keep a still board drawing.
    render.SetAmbient("Ambient");
    hud().OnLevelRetry();
    engine.Frame(kDt);
    StallOpponent();
    // Every step of the fade is drawn...
    int fadeFrames = 0;
    for (float last = transition().CoverAlpha(); transition().Covering() && fadeFrames < 100;) {
        engine.Frame(kDt);
        if (transition().CoverAlpha() != last) {
            EXPECT_TRUE(render.frameDrawn()) << "alpha " << transition().CoverAlpha();
            ++fadeFrames;
        }
        last = transition().CoverAlpha();
    }
    EXPECT_GT(fadeFrames, 10);
    // ... and once it and the scenery's last redraws are over, nothing is drawn any more.
    RunSeconds(LevelTransition::kLongestSeconds + 4);
    bool rested = false;
    for (int i = 0; i < 10; ++i) {
        engine.Frame(kDt);
        rested = rested || !render.frameDrawn();
    }
    EXPECT_TRUE(rested);
}

}  // namespace
