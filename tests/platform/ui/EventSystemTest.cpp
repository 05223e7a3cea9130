#include <gtest/gtest.h>

#include "UiFixture.h"
#include "input/InputEvents.h"

namespace {

using rb::Vec2;

// Two overlapping 200 x 200 buttons: A centred at (440, 960) px, B at (540, 960) px, drawn above A.
// Only A covers x 340..440, both cover 440..540, only B covers 540..640.
class EventSystemTest : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        canvas = &MakeCanvas();
        a = &ButtonAt(*canvas, {-100, 0}, {200, 200}, clicksA, "A");
        b = &ButtonAt(*canvas, {0, 0}, {200, 200}, clicksB, "B");
    }
    static constexpr Vec2 kOnlyA{380, 960}, kBoth{500, 960}, kOnlyB{600, 960}, kNothing{100, 100};
    rb::Canvas* canvas = nullptr;
    rb::Button* a = nullptr;
    rb::Button* b = nullptr;
    int clicksA = 0, clicksB = 0;
};

TEST_F(EventSystemTest, FrontMostGraphicTakesTheClick) {
    auto hits = events().RaycastAll(kBoth);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject, &b->gameObject());  // later sibling first
    EXPECT_EQ(hits[1].gameObject, &a->gameObject());

    Tap(kBoth);
    EXPECT_EQ(clicksB, 1);
    EXPECT_EQ(clicksA, 0);
    Tap(kOnlyA);
    EXPECT_EQ(clicksA, 1);

    // Moving A last in the hierarchy draws it on top: it now takes the shared area.
    a->transform().SetAsLastSibling();
    Tap(kBoth);
    EXPECT_EQ(clicksA, 2);
    EXPECT_EQ(clicksB, 1);

    // A canvas with a higher sorting order is in front of every element of a lower one, whatever
    // the creation order. Its graphic is a child of an element without a graphic.
    int overlayClicks = 0;
    auto& overlay = MakeCanvas("Overlay", 5);
    auto& holder = Element(overlay, {0, 0}, {300, 300}, "Holder");
    auto& button = holder.gameObject().AddComponent<rb::Button>();
    button.onClick.AddListener([&] { ++overlayClicks; });
    ImageAt(holder, {0, 0}, {100, 100}, "HolderImage");
    canvas->SetSortingOrder(10);
    Tap({540, 960});
    EXPECT_EQ(overlayClicks, 0);
    canvas->SetSortingOrder(0);
    Tap({540, 960});
    EXPECT_EQ(overlayClicks, 1);  // from the child image up to the holder's button
}

TEST_F(EventSystemTest, BlockersAndDisabledButtons) {
    // A full-screen panel in front blocks both buttons; the pointer counts as over the UI.
    auto& panel = ImageAt(*canvas, {0, 0}, {1080, 1920}, "Panel");
    panel.SetColor(rb::Color::Clear());  // invisible panels still block
    EXPECT_TRUE(events().IsPointerOverGameObject(kNothing));
    Tap(kOnlyB);
    EXPECT_EQ(clicksB, 0);
    // Not a raycast target, or under a group that does not block: clicks go through.
    panel.SetRaycastTarget(false);
    Tap(kOnlyB);
    EXPECT_EQ(clicksB, 1);
    panel.SetRaycastTarget(true);
    auto& group = panel.gameObject().AddComponent<rb::CanvasGroup>();
    group.SetBlocksRaycasts(false);
    Tap(kOnlyB);
    EXPECT_EQ(clicksB, 2);
    EXPECT_FALSE(events().IsPointerOverGameObject(kNothing));

    // Texts are not raycast targets by default: a label over B does not block it.
    auto& label = Element(*canvas, {0, 0}, {300, 300}, "Label").gameObject().AddComponent<rb::Text>();
    label.SetText("PLAY");
    Tap(kOnlyB);
    EXPECT_EQ(clicksB, 3);

    // B inside a group that allows interaction until a case says otherwise.
    auto& holder = Element(*canvas, {0, 0}, {1080, 1920}, "Holder");
    auto& holderGroup = holder.gameObject().AddComponent<rb::CanvasGroup>();
    b->transform().SetParent(&holder.transform());
    struct Case {
        const char* what;
        std::function<void()> disable, restore;
    } cases[] = {
        {"not interactable", [&] { b->SetInteractable(false); }, [&] { b->SetInteractable(true); }},
        {"object inactive", [&] { b->gameObject().SetActive(false); },
         [&] { b->gameObject().SetActive(true); }},
        {"canvas inactive", [&] { canvas->gameObject().SetActive(false); },
         [&] { canvas->gameObject().SetActive(true); }},
        {"component disabled", [&] { b->SetEnabled(false); }, [&] { b->SetEnabled(true); }},
        {"group above not interactable", [&] { holderGroup.SetInteractable(false); },
         [&] { holderGroup.SetInteractable(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.disable();
        Tap(kOnlyB);
        EXPECT_EQ(clicksB, 3);
        EXPECT_EQ(clicksA, 0);  // a dead button in front does not pass the click on
        c.restore();
        Tap(kOnlyB);
        EXPECT_EQ(clicksB, 4);
        clicksB = 3;
    }
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameButton) {
    auto& es = events();
    es.PointerDown(kOnlyA);
    EXPECT_EQ(a->visualState(), rb::ButtonVisualState::Pressed);
    es.PointerMove(kOnlyB);  // slid off: A looks normal again, B is not pressed
    EXPECT_EQ(a->visualState(), rb::ButtonVisualState::Normal);
    EXPECT_EQ(b->visualState(), rb::ButtonVisualState::Normal);
    es.PointerUp(kOnlyB);
    EXPECT_EQ(clicksA + clicksB, 0);

    es.PointerDown(kOnlyA);
    es.PointerUp(kNothing);
    es.PointerDown(kNothing);
    es.PointerUp(kOnlyA);
    EXPECT_EQ(clicksA, 0);

    es.PointerDown(kOnlyA);
    es.PointerMove(kNothing);
    es.PointerMove(kOnlyA);  // back on it before release
    es.PointerUp(kOnlyA);
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(es.pressedButton(), nullptr);

    // A button disabled while held does not click when released.
    es.PointerDown(kOnlyA);
    a->SetInteractable(false);
    EXPECT_EQ(a->visualState(), rb::ButtonVisualState::Disabled);
    es.PointerUp(kOnlyA);
    EXPECT_EQ(clicksA, 1);
}

TEST_F(EventSystemTest, ClickListenersRunOnceAndMayChangeTheUi) {
    // A listener that hides its own button and adds another listener: the added one runs from the
    // next click on, and the hidden button gets no more clicks.
    int later = 0;
    b->onClick.AddListener([&] {
        b->gameObject().SetActive(false);
        b->onClick.AddListener([&] { ++later; });
    });
    Tap(kBoth);
    EXPECT_EQ(clicksB, 1);
    EXPECT_EQ(later, 0);
    Tap(kBoth);  // B is hidden: A is now the front-most
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(clicksB, 1);
}

TEST_F(EventSystemTest, MaskClipsTheRaycast) {
    // A 100 x 100 viewport at the centre with a mask; B (200 x 200) sticks out of it.
    auto& viewport = Element(*canvas, {0, 0}, {100, 100}, "Viewport");
    viewport.gameObject().AddComponent<rb::RectMask2D>();
    b->transform().SetParent(&viewport.transform());
    Tap({560, 960});  // inside the viewport
    EXPECT_EQ(clicksB, 1);
    Tap({620, 960});  // on B but outside the viewport
    EXPECT_EQ(clicksB, 1);
}

TEST_F(EventSystemTest, CopiesStartWithoutListeners) {
    auto& templ = scene().CreateTemplate("Card");
    templ.AddComponent<rb::RectTransform>();
    auto& img = templ.AddComponent<rb::Image>();
    auto& tb = templ.AddComponent<rb::Button>();
    tb.SetInteractable(false);
    tb.SetTargetGraphic(&img);
    tb.onClick.AddListener([] {});

    auto& copy = scene().Instantiate(templ, &canvas->transform());
    auto* cb = copy.GetComponent<rb::Button>();
    EXPECT_EQ(cb->onClick.listenerCount(), 0);
    EXPECT_FALSE(cb->interactable());
    EXPECT_EQ(cb->targetGraphic(), copy.GetComponent<rb::Image>());
}

// The frame reads the pointer from the input layer: a tap becomes a click over two frames (press,
// then release), a touch the system cancels clicks nothing, and the mouse works like a finger.
TEST_F(EventSystemTest, FramesReadThePointerFromInput) {
    auto frame = [&] { engine.Frame(1 / 60.f); };
    rb::InputInjector touch;
    touch.Tap(kOnlyA.x, kOnlyA.y);
    frame();
    EXPECT_EQ(a->visualState(), rb::ButtonVisualState::Pressed);
    EXPECT_EQ(clicksA, 0);
    frame();
    EXPECT_EQ(clicksA, 1);

    touch.Down(kOnlyA.x, kOnlyA.y);
    frame();
    touch.Cancel(kOnlyA.x, kOnlyA.y);
    frame();
    frame();
    EXPECT_EQ(clicksA, 1);
    EXPECT_EQ(events().pressedButton(), nullptr);

    rb::InputInjector mouse(rb::InputInjector::Source::Mouse);
    mouse.Down(kOnlyB.x, kOnlyB.y);
    frame();
    mouse.Move(kOnlyA.x, kOnlyA.y);
    mouse.Up(kOnlyA.x, kOnlyA.y);  // released over the other button: no click
    frame();
    frame();
    mouse.Tap(kOnlyB.x, kOnlyB.y);
    frame();
    frame();
    EXPECT_EQ(clicksB, 1);
    EXPECT_EQ(clicksA, 1);
}

}  // namespace
