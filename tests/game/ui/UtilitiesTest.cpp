// The screen rectangle of a HUD element, and the HUD's own safety when the scene leaves parts out.
#include <gtest/gtest.h>

#include "core/Core.h"
#include "game/common/Utilities.h"
#include "game/ui/UIManager.h"
#include "services/Services.h"
#include "store/Settings.h"
#include "ui/Ui.h"

namespace {

// Checks the conversion from a RectTransform to a pixel rectangle, and a HUD that has nothing
// wired to it. Each RectCase places the same 200 x 100 element at (500, 300) with another pivot;
// one frame runs, then the result is compared with the expected numbers and with the element's own
// ScreenRect. The HUD test needs no canvas and calls the level events in turn.
struct RectCase {
    rb::Vec2 pivot;
    rb::Rect expected;
};

class ScreenRectTest : public ::testing::TestWithParam<RectCase> {};

TEST_P(ScreenRectTest, RectangleInPixelsAroundThePivot) {
    const RectCase c = GetParam();
    rb::Engine engine;
    auto& canvas = engine.ActiveScene().CreateGameObject("Canvas");
    canvas.AddComponent<rb::Canvas>([](rb::Canvas& cv) { cv.SetReferenceResolution({1080, 1920}); });
    auto& go = engine.ActiveScene().CreateGameObject("Element", &canvas.transform());
    auto& rt = go.AddComponent<rb::RectTransform>([&](rb::RectTransform& r) {
        r.SetAnchors({0, 0}, {0, 0});
        r.SetPivot(c.pivot);
        r.SetSizeDelta({200, 100});
        r.SetAnchoredPosition({500, 300});
    });
    engine.Frame(1.0f / 60);
    // The expected numbers hold only if one unit is one pixel and the pivot lands on (500, 300),
    // so the test stops here when it doesn't.
    ASSERT_FLOAT_EQ(go.transform().position().x, 500);
    ASSERT_FLOAT_EQ(go.transform().position().y, 300);
    const rb::Rect r = Utilities::RectTransformToScreenSpace(rt);
    EXPECT_FLOAT_EQ(r.x, c.expected.x);
    EXPECT_FLOAT_EQ(r.y, c.expected.y);
    EXPECT_FLOAT_EQ(r.width, c.expected.width);
    EXPECT_FLOAT_EQ(r.height, c.expected.height);
    // The rectangle is where the element is drawn.
    const rb::Rect drawn = rt.ScreenRect();
    EXPECT_NEAR(r.x, drawn.x, 1e-3);
    EXPECT_NEAR(r.y, drawn.y, 1e-3);
}

// The corner is the position minus pivot x size. For pivot (0.5, 1) that is 500 - 0.5 x 200 = 400
// and 300 - 1 x 100 = 200.
INSTANTIATE_TEST_SUITE_P(Pivots, ScreenRectTest,
                         ::testing::Values(RectCase{{0.5f, 0.5f}, {400, 250, 200, 100}},
                                           RectCase{{0, 0}, {500, 300, 200, 100}},
                                           RectCase{{0.5f, 1}, {400, 200, 200, 100}},
                                           RectCase{{1, 0}, {300, 300, 200, 100}}));

TEST(BareHudTest, WakesAndStartsLevelsWithoutOptionalParts) {
    rb::ResetServicesForTests();
    rb::Settings::Install(std::make_unique<rb::MemorySettingsBackend>());
    rb::Engine engine;
    auto& go = engine.ActiveScene().CreateGameObject("HUD");
    // Added without a setup callback, so the HUD wakes with its references as they are by default.
    UIManager& hud = go.AddComponent<UIManager>();
    // No flash pictures, no advert wrapper, no texts: nothing to show, and nothing breaks.
    EXPECT_TRUE(hud.FlashPictures().empty());
    hud.SetValues();
    hud.StartLevel();
    hud.OnLevelCompleted();
    hud.UpdateLevelProgress(0.5f);
    hud.OnGamePaused();
    engine.Frame(1.0f / 60);
    SUCCEED();
}

}  // namespace
