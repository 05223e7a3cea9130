// The draw calls of the largest shipped board with every line drawn stay bounded: ropes, fills,
// poles and labels are batched, not drawn one by one.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "core/Core.h"
#include "game/ai/AIController.h"
#include "game/board/AdjacentLines.h"
#include "game/board/GameController.h"
#include "game/levels/DataStrings.h"
#include "game/levels/EnvManager.h"
#include "game/rope/CustomRopeGeneratorBase.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneEffects.h"
#include "render/MeshRenderer.h"
#include "render/RenderSystem.h"
#include "rope/Rope.h"
#include "services/AdService.h"
#include "services/Services.h"
#include "store/Settings.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// Loads level 30 with `envGroup`'s scenery (0: the level's own; -1: group 0, which cannot be forced,
// by swapping it into slot 1), draws every line and lets the board settle; returns the figures of
// the last frame.
rb::RenderStats FillLargestBoard(rb::Engine& engine, int envGroup, size_t* lineCount) {
    rb::Log::SetMinLevel(rb::LogLevel::Error);
    rb::ResetServicesForTests();
    rb::Settings::Install(std::make_unique<rb::MemorySettingsBackend>());
    rb::Settings::Current().SetInt(DataStrings::_Level, 30);
    EXPECT_EQ(GameScene::Register(engine, std::string(ROPEBOX_SOURCE_DIR) + "/data"), "");
    rb::AdService::Get().config.interstitialMode = rb::InterstitialMode::None;
    engine.LoadScene(GameScene::kName);
    if (envGroup != 0) {
        // Set before the first frame, when the scenery is set up.
        EnvManager& env = *EnvManager::Instance();
        FogManager& fog = *FogManager::Instance();
        PathManager& path = *PathManager::Instance();
        if (envGroup < 0) {
            std::swap(env._EnvGroups[0], env._EnvGroups[1]);
            std::swap(fog._EnvGroups[0], fog._EnvGroups[1]);
            std::swap(path._PathGroups[0], path._PathGroups[1]);
            envGroup = 1;
        }
        env._ForceGroup = fog._ForceGroup = path._ForceGroup = envGroup;
    }
    AIController* ai = AIController::Instance();
    EXPECT_NE(ai, nullptr);
    if (!ai) return {};
    ai->_DrawDelay = {1e6f, 1e6f};  // every line is laid by the test
    engine.Frame(kDt);
    GameController& gc = *GameController::Instance();
    const std::vector<AdjacentLines*> lines = gc._AllPairsInLevel;
    *lineCount = lines.size();

    int i = 0;
    for (AdjacentLines* line : lines) {
        ai->CreateRope(line->_Pair[0], line->_Pair[1]);
        CustomRopeGeneratorBase* gen = ai->_RopeGen.get();
        EXPECT_NE(gen, nullptr);
        if (!gen) return {};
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
    return render.stats();
}

TEST(DrawCallsTest, LargestBoardWithEveryLineDrawnStaysUnderAHundredDraws) {
    rb::Engine engine;
    size_t lines = 0;
    const rb::RenderStats s = FillLargestBoard(engine, 0, &lines);
    ASSERT_GE(lines, 100u);
    RecordProperty("draw_calls", s.drawCalls);
    EXPECT_GT(s.renderers, 300) << "the board is really drawn";
    EXPECT_LE(s.drawCalls, 100) << "shadow " << s.shadowDraws << ", scene " << s.sceneDraws << ", ui "
                                << s.uiDraws;
    std::printf("level 30, %zu lines: %d draw calls (shadow %d, scene %d, ui %d), %d renderers\n", lines,
                s.drawCalls, s.shadowDraws, s.sceneDraws, s.uiDraws, s.renderers);
}

TEST(DrawCallsTest, EveryCaptureMarkFitsItsAreaAndTheMarksShareOneDrawPerSide) {
    rb::Engine engine;
    size_t lines = 0;
    FillLargestBoard(engine, 0, &lines);
    const std::vector<SprayMark*> marks = engine.ActiveScene().FindObjectsOfType<SprayMark>();
    // Every area but one waiting on the player's choice of an advert for its bonus.
    ASSERT_GE(marks.size() + 1, GameController::Instance()->_Areas.size());
    std::set<const rb::Material*> materials;
    for (const SprayMark* m : marks) {
        EXPECT_TRUE(m->fitted());
        const rb::MeshRenderer* r = m->gameObject().GetComponent<rb::MeshRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_FALSE(r->drawMaterial().transparent) << "opaque, so the fills merge";
        materials.insert(&r->drawMaterial());
    }
    EXPECT_LE(materials.size(), 2u);
}

TEST(DrawCallsTest, EveryEnvironmentOnTheLargestBoardStaysUnderAHundredDraws) {
    // Every group on the largest board: 1 to 3 forced, group 0 (the meadow) moved to a forced slot.
    for (int group : {1, 2, 3, -1}) {
        rb::Engine engine;
        size_t lines = 0;
        const rb::RenderStats s = FillLargestBoard(engine, group, &lines);
        EXPECT_GE(lines, 100u);
        EXPECT_LE(s.drawCalls, 100) << "group " << group << ": shadow " << s.shadowDraws << ", scene "
                                    << s.sceneDraws << ", ui " << s.uiDraws;
        std::printf("level 30, group %d: %d draw calls (shadow %d, scene %d, ui %d), %d renderers\n", group,
                    s.drawCalls, s.shadowDraws, s.sceneDraws, s.uiDraws, s.renderers);
    }
}

}  // namespace
