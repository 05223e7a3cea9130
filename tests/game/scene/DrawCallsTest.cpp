// The draw calls of the largest shipped board with every line drawn stay bounded: ropes, fills,
// poles and labels are batched, not drawn one by one.
#include <gtest/gtest.h>

#include "core/Core.h"
#include "game/ai/AIController.h"
#include "game/board/AdjacentLines.h"
#include "game/board/GameController.h"
#include "game/levels/DataStrings.h"
#include "game/rope/CustomRopeGeneratorBase.h"
#include "game/scene/GameScene.h"
#include "render/RenderSystem.h"
#include "rope/Rope.h"
#include "services/AdService.h"
#include "services/Services.h"
#include "store/Settings.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

TEST(DrawCallsTest, LargestBoardWithEveryLineDrawnStaysUnderAHundredDraws) {
    rb::Log::SetMinLevel(rb::LogLevel::Error);
    rb::ResetServicesForTests();
    rb::Settings::Install(std::make_unique<rb::MemorySettingsBackend>());
    rb::Settings::Current().SetInt(DataStrings::_Level, 30);
    rb::Engine engine;
    ASSERT_EQ(GameScene::Register(engine, std::string(ROPEBOX_SOURCE_DIR) + "/data"), "");
    rb::AdService::Get().config.interstitialMode = rb::InterstitialMode::None;
    engine.LoadScene(GameScene::kName);
    AIController* ai = AIController::Instance();
    ASSERT_NE(ai, nullptr);
    ai->_DrawDelay = {1e6f, 1e6f};  // every line is laid by the test
    engine.Frame(kDt);
    GameController& gc = *GameController::Instance();
    const std::vector<AdjacentLines*> lines = gc._AllPairsInLevel;
    ASSERT_GE(lines.size(), 100u);

    int i = 0;
    for (AdjacentLines* line : lines) {
        ai->CreateRope(line->_Pair[0], line->_Pair[1]);
        CustomRopeGeneratorBase* gen = ai->_RopeGen.get();
        ASSERT_NE(gen, nullptr);
        gen->end = line->_Pair[1];
        if (gen->_EndAttachment) {
            gen->_EndAttachment->attachmentType = rb::AttachmentType::Static;
            gen->_EndAttachment->target = rb::Ref<rb::Transform>(line->_Pair[1]);
        }
        gc.UpdateRopeStats(*gen, (i++ % 2) == 0);
        engine.Frame(kDt);
    }
    for (int f = 0; f < 240; ++f) engine.Frame(kDt);  // sprays fill, ropes settle

    rb::RenderSystem& render = engine.GetSystem<rb::RenderSystem>();
    engine.Frame(kDt);
    const rb::RenderStats& s = render.stats();
    RecordProperty("draw_calls", s.drawCalls);
    EXPECT_GT(s.renderers, 300) << "the board is really drawn";
    EXPECT_LE(s.drawCalls, 100) << "shadow " << s.shadowDraws << ", scene " << s.sceneDraws << ", ui "
                                << s.uiDraws;
    std::printf("level 30, %zu lines: %d draw calls (shadow %d, scene %d, ui %d), %d renderers\n",
                lines.size(), s.drawCalls, s.shadowDraws, s.sceneDraws, s.uiDraws, s.renderers);
}

}  // namespace
