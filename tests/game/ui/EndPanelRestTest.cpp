// An end panel over the first level: the tutorial hand's endless loop stops with the match, so that
// once the panel is in and the scenery's last redraws are over the game draws nothing more.
#include <gtest/gtest.h>

#include "../board/TouchFixture.h"
#include "render/RenderSystem.h"

namespace {

class EndPanelRestTest : public TouchFixture {};

TEST_F(EndPanelRestTest, TheFirstLevelRestsBehindEitherEndPanel) {
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        // The first level with its tutorials still to do: the hand loops over the board.
        StartLevel(1);
        StallOpponent();
        rb::RenderSystem& render = engine.GetSystem<rb::RenderSystem>();
        render.SetDrawOnDemand(true);
        render.SetAmbient("Ambient");
        ASSERT_NE(gc()._TutorialHand, nullptr);
        ASSERT_TRUE(gc()._TutorialHand->gameObject().activeInHierarchy());
        won ? hud().OnLevelCompleted() : hud().OnLevelFailed();
        // The panel's entrance and the scenery's lower-rate redraws are over within a few seconds.
        RunSeconds(5);
        const uint64_t drawn = render.framesDrawn();
        RunSeconds(1);
        EXPECT_EQ(render.framesDrawn(), drawn);
        EXPECT_FALSE(gc()._TutorialHand->gameObject().activeInHierarchy());
        render.SetDrawOnDemand(false);
    }
}

}  // namespace
