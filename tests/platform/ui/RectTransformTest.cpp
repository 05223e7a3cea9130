#include <gtest/gtest.h>

#include "UiFixture.h"

namespace {

using rb::Rect;
using rb::RectTransform;
using rb::Vec2;
using uitest::ExpectRect;

class RectTransformTest : public uitest::UiTest {};

// Reference 1080 x 1920 on a 1080 x 1920 screen: canvas units are pixels.
TEST_F(RectTransformTest, AnchorsPivotAndSizePlaceTheRectangle) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
        Rect want;
    } cases[] = {
        {"centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}, {970, 1850, 100, 50}},
        {"pivot lower-left", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 100}, {540, 960, 100, 100}},
        {"full stretch, margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1040, 1880}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 100}, {0, 30, 1080, 100}},
        {"left column, off centre", {0, 0}, {0, 1}, {0, 0.5f}, {15, 10}, {200, -100}, {15, 60, 200, 1820}},
    };
    auto& canvas = MakeCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& go = rb::CreateUiObject(scene(), c.what, &canvas.transform());
        auto& rt = *go.GetComponent<RectTransform>();
        rt.SetAnchors(c.anchorMin, c.anchorMax);
        rt.SetPivot(c.pivot);
        rt.SetSizeDelta(c.sizeDelta);
        rt.SetAnchoredPosition(c.pos);
        ExpectRect(rt.ScreenRect(), c.want);
        // The Transform carries the pivot in screen pixels.
        rb::Vec3 p = go.transform().position();
        EXPECT_NEAR(p.x, c.want.x + c.want.width * c.pivot.x, 1e-3f);
        EXPECT_NEAR(p.y, c.want.y + c.want.height * c.pivot.y, 1e-3f);
    }
}

// Place sets the four layout values at once: on a live element with a child, and on one not yet
// attached (a builder's init function), it must leave both where the four setters leave them.
TEST_F(RectTransformTest, PlaceLeavesWhatTheFourSettersLeave) {
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, sizeDelta, pos;
    } cases[] = {
        {"centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {30, -40}},
        {"top-right corner, own pivot", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -60}, {5, 5}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {0, 30}},
    };
    auto& canvas = MakeCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each element is moved somewhere else first, so that Place has live state to replace.
        auto& bySetters = Element(canvas, {70, 90}, {300, 300}, "BySetters");
        auto& byPlace = Element(canvas, {70, 90}, {300, 300}, "ByPlace");
        auto& setterChild = Element(bySetters, {10, 10}, {40, 40}, "Child");
        auto& placeChild = Element(byPlace, {10, 10}, {40, 40}, "Child");
        bySetters.SetAnchors(c.anchorMin, c.anchorMax);
        bySetters.SetPivot(c.pivot);
        bySetters.SetSizeDelta(c.sizeDelta);
        bySetters.SetAnchoredPosition(c.pos);
        byPlace.Place(c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.pos);
        auto& built = scene().CreateGameObject("Built", &canvas.transform());
        auto& placedEarly = built.AddComponent<RectTransform>(
            [&](RectTransform& rt) { rt.Place(c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.pos); });

        const Rect want = bySetters.ScreenRect();
        ExpectRect(byPlace.ScreenRect(), want);
        ExpectRect(placedEarly.ScreenRect(), want);
        ExpectRect(placeChild.ScreenRect(), setterChild.ScreenRect());
        EXPECT_EQ(byPlace.anchoredPosition(), bySetters.anchoredPosition());
        EXPECT_EQ(placedEarly.anchoredPosition(), c.pos);
        EXPECT_EQ(byPlace.transform().localPosition(), bySetters.transform().localPosition());
        EXPECT_EQ(placedEarly.transform().localPosition(), bySetters.transform().localPosition());
    }
}

TEST_F(RectTransformTest, NestedElementsFollowTheirParentAndScaleAboutThePivot) {
    auto& canvas = MakeCanvas();
    // A panel stretched over the canvas with 100 px margins, and a badge in its top-left corner.
    auto& panel = Element(canvas, {0, 0}, {-200, -200}, "Panel");
    panel.SetAnchors({0, 0}, {1, 1});
    auto& badge = Element(panel, {0, 0}, {80, 40}, "Badge");
    badge.SetAnchors({0, 1}, {0, 1});
    badge.SetPivot({0, 1});
    badge.SetAnchoredPosition({10, -10});
    ExpectRect(badge.ScreenRect(), {110, 1770, 80, 40});

    // Growing the panel keeps the badge's anchored position: it stays 10 px inside the corner.
    // The badge's Transform follows at once, for code that reads Transforms directly.
    panel.SetSizeDelta({-100, -100});
    EXPECT_NEAR(badge.transform().position().x, 60, 1e-3f);
    EXPECT_EQ(badge.anchoredPosition(), (Vec2{10, -10}));
    ExpectRect(badge.ScreenRect(), {60, 1820, 80, 40});

    // Scaling the badge grows it about its pivot (the top-left corner stays).
    badge.transform().SetLocalScale({1.5f, 1.5f, 1});
    ExpectRect(badge.ScreenRect(), {60, 1800, 120, 60});
    // Scaling the panel about its (centred) pivot scales the badge's offset from the centre too.
    badge.transform().SetLocalScale({1, 1, 1});
    panel.transform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(badge.ScreenRect(), {300, 1390, 40, 20});
}

TEST_F(RectTransformTest, CanvasScalesToTheScreen) {
    using Mode = rb::Canvas::ScreenMatchMode;
    struct Case {
        Vec2 screen;
        Mode mode;
        float match;
        float want;
    } cases[] = {
        {{540, 960}, Mode::Expand, 0, 0.5f},
        {{1080, 2400}, Mode::Expand, 0, 1},
        {{1280, 720}, Mode::Expand, 0, 0.375f},
        {{1080, 2400}, Mode::Shrink, 0, 1.25f},
        {{2160, 1920}, Mode::MatchWidthOrHeight, 0, 2},
        {{2160, 1920}, Mode::MatchWidthOrHeight, 1, 1},
        {{2160, 960}, Mode::MatchWidthOrHeight, 0.5f, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(rb::Canvas::ScaleFactorFor(c.screen, {1080, 1920}, c.mode, c.match), c.want, 1e-5f)
            << c.screen.x << "x" << c.screen.y;

    // End to end: a 100 x 100 badge pinned 20 units from the top-right corner, on two screens.
    auto& canvas = MakeCanvas();
    auto& badge = Element(canvas, {-20, -20}, {100, 100});
    badge.SetAnchors({1, 1}, {1, 1});
    badge.SetPivot({1, 1});
    rb::Text& label = badge.gameObject().AddComponent<rb::Text>();
    label.SetFontSize(40);

    rb::Screen::SetSize(540, 960);
    engine.Frame(1 / 60.f);  // the frame's layout pass updates the Transforms
    EXPECT_NEAR(canvas.scaleFactor(), 0.5f, 1e-6f);
    rb::Vec3 p = badge.transform().position();
    EXPECT_NEAR(p.x, 530, 1e-3f);
    EXPECT_NEAR(p.y, 950, 1e-3f);
    ExpectRect(badge.ScreenRect(), {480, 900, 50, 50});
    EXPECT_NEAR(rb::UiDrawList::Collect(scene()).items.at(0).fontSizePixels, 20, 1e-4f);

    // A taller phone: same scale as the reference width, the canvas grows upwards.
    rb::Screen::SetSize(1080, 2400);
    engine.Frame(1 / 60.f);
    EXPECT_EQ(canvas.canvasSize(), (Vec2{1080, 2400}));
    p = badge.transform().position();
    EXPECT_NEAR(p.x, 1060, 1e-3f);
    EXPECT_NEAR(p.y, 2380, 1e-3f);
}

// A Transform move (a position tween, a pooled object placed at a screen point) is taken in by
// anchoredPosition; world position and lossy scale give the element's screen rectangle.
TEST_F(RectTransformTest, MovingTheTransformMovesTheRectangle) {
    auto& canvas = MakeCanvas();
    rb::Screen::SetSize(540, 960);  // scale 0.5: 400 x 200 units are 200 x 100 px
    auto& coin = Element(canvas, {0, 0}, {400, 200});
    coin.transform().SetPosition({500, 300, 0});
    ExpectRect(coin.ScreenRect(), {400, 250, 200, 100});
    rb::Vec3 s = coin.transform().lossyScale();
    EXPECT_NEAR(coin.rect().width * s.x, 200, 1e-3f);
    // (500, 300) px is (230, -180) px from the centre of the 540 x 960 screen: twice that in units.
    EXPECT_NEAR(coin.anchoredPosition().x, 460, 1e-3f);
    EXPECT_NEAR(coin.anchoredPosition().y, -360, 1e-3f);
    // The move survives the next layout pass.
    engine.Frame(1 / 60.f);
    EXPECT_NEAR(coin.transform().position().x, 500, 1e-3f);
}

TEST_F(RectTransformTest, InstantiatedTemplateKeepsItsAnchoredPosition) {
    auto& canvas = MakeCanvas();
    auto& panel = Element(canvas, {0, 0}, {600, 400}, "Panel");
    auto& templ = scene().CreateTemplate("Badge");
    templ.AddComponent<RectTransform>([](RectTransform& r) {
        r.SetAnchors({1, 1}, {1, 1});
        r.SetPivot({1, 1});
        r.SetSizeDelta({50, 50});
        r.SetAnchoredPosition({-5, -5});
    });
    auto& copy = scene().Instantiate(templ, &panel.transform());
    auto& rt = *copy.GetComponent<RectTransform>();
    EXPECT_EQ(rt.anchoredPosition(), (Vec2{-5, -5}));
    ExpectRect(rt.ScreenRect(), {785, 1105, 50, 50});  // panel spans x 240..840, y 760..1160
}

}  // namespace

namespace {

// The way a scene builder makes a HUD: components are added and set before anything wakes, and
// some panels start hidden (their elements never wake) yet their screen rectangles are read.
TEST_F(RectTransformTest, SceneBuiltHudLaysOutIncludingHiddenPanels) {
    engine.RegisterScene("Hud", [](rb::Scene& s) {
        auto& canvasGo = s.CreateGameObject("Canvas");
        canvasGo.AddComponent<RectTransform>();
        canvasGo.AddComponent<rb::Canvas>();
        auto& panel = rb::CreateUiObject(s, "Panel", &canvasGo.transform());
        auto& label = rb::CreateUiObject(s, "Label", &panel.transform());
        auto& rt = *label.GetComponent<RectTransform>();
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetSizeDelta({300, 80});
        rt.SetAnchoredPosition({40, 60});
        label.AddComponent<rb::Text>().SetText("+3");
        panel.SetActive(false);
    });
    engine.LoadScene("Hud");
    rb::Screen::SetSize(540, 960);
    rb::Transform* found = scene().Find("Canvas")->transform().Find("Panel/Label");
    ASSERT_NE(found, nullptr);
    rb::GameObject* label = &found->gameObject();
    auto& rt = *label->GetComponent<RectTransform>();
    // The panel (100 x 100 at the centre) puts the label's anchor at its lower-left corner.
    ExpectRect(rt.ScreenRect(), {245 + 20, 455 + 30, 150, 40});
    engine.Frame(1 / 60.f);
    EXPECT_NEAR(label->transform().position().x, 265, 1e-3f);
    EXPECT_TRUE(rb::UiDrawList::Collect(scene()).items.empty());
}

}  // namespace
