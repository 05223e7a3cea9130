// The capture feedback on the board: a capture mark grows with its fill to its full size and keeps
// it, and a capture burst swells and fades over its lifetime, from the start each time it is
// switched on (its pool switches the same burst on again for the next capture).
#include <gtest/gtest.h>

#include "core/Core.h"
#include "game/scene/SceneEffects.h"
#include "render/MeshRenderer.h"
#include "tween/Tween.h"
#include "tween/UiTweens.h"
#include "ui/Image.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

class SceneEffects : public ::testing::Test {
  protected:
    rb::Engine engine;
    rb::Scene& scene = engine.ActiveScene();

    void RunSeconds(float seconds) {
        const int frames = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < frames; ++i) engine.Frame(kDt);
    }
};

TEST_F(SceneEffects, AMarkGrowsWithItsFillAndKeepsItsFullSize) {
    rb::GameObject& spray = scene.CreateGameObject("Spray");
    spray.AddComponent<SprayMark>([](SprayMark& m) { m.size = 2; });
    spray.transform().SetLocalScale({2, 0.01f, 2});
    rb::GameObject& fillObject = scene.CreateGameObject("Fill", &spray.transform());
    rb::Image& fill = fillObject.AddComponent<rb::Image>();
    fill.SetFillAmount(0);
    rb::DOFillAmount(fill, 1, 1.0f).SetEase(rb::Ease::Linear);

    RunSeconds(0.5f);
    const rb::Vec3 half = spray.transform().localScale();
    EXPECT_NEAR(half.x, 1.0f, 0.05f);
    EXPECT_NEAR(half.z, 1.0f, 0.05f);
    EXPECT_FLOAT_EQ(half.y, 0.01f) << "the tile's height is not the fill's";

    RunSeconds(0.6f);
    EXPECT_EQ(spray.transform().localScale(), (rb::Vec3{2, 0.01f, 2}));
    RunSeconds(2.0f);
    EXPECT_EQ(spray.transform().localScale(), (rb::Vec3{2, 0.01f, 2})) << "a full mark stays full";
}

TEST_F(SceneEffects, ABurstSwellsAndFadesOverItsLifetimeAndStartsOverWhenSwitchedOnAgain) {
    rb::GameObject& burst = scene.CreateGameObject("Burst");
    rb::MeshRenderer& renderer = burst.AddComponent<rb::MeshRenderer>();
    burst.AddComponent<BurstEffect>([](BurstEffect& b) {
        b.lifetime = 1.0f;
        b.startScale = 0.2f;
        b.endScale = 1.0f;
    });
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_NEAR(burst.transform().localScale().x, 0.2f, 0.02f);
        EXPECT_NEAR(renderer.color.a, 1.0f, 0.02f);
        RunSeconds(0.5f);
        EXPECT_NEAR(burst.transform().localScale().x, 0.6f, 0.02f);
        EXPECT_NEAR(renderer.color.a, 0.5f, 0.02f);
        RunSeconds(1.0f);
        EXPECT_FLOAT_EQ(burst.transform().localScale().x, 1.0f);
        EXPECT_FLOAT_EQ(renderer.color.a, 0.0f);
        RunSeconds(1.0f);
        EXPECT_FLOAT_EQ(burst.transform().localScale().x, 1.0f) << "past its life it stays as it ended";
        // Taken back by its pool and spawned for the next capture.
        burst.SetActive(false);
        burst.SetActive(true);
    }
}

}  // namespace
