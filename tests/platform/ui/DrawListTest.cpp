/*
 * Checks what the UI hands to a renderer: elements are built under canvases, UiDrawList::Collect
 * flattens the scene into items, and the tests read order, colour, geometry and clipping from
 * them. A collected list is a snapshot, so it has to be collected again after each change to the
 * scene. Some cases also send pointer input to the same elements, to compare hit testing with
 * drawing or to change a button's look. World-space labels go through a separate collector and
 * need no canvas.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"

namespace {

using rb::UiDrawItem;
using rb::UiDrawList;

// Keeps the draw order, so a single comparison checks both which elements are listed and where. It
// reads through each item's object pointer, so the objects must still be alive.
std::vector<std::string> Names(const UiDrawList& list) {
    std::vector<std::string> out;
    for (const UiDrawItem& it : list.items) out.push_back(it.gameObject->name);
    return out;
}

class DrawListTest : public uitest::UiTest {};

TEST_F(DrawListTest, OrderAndHiddenElements) {
    auto& hud = MakeCanvas("Hud", 0);
    auto& popup = MakeCanvas("Popup", 3);  // created before the background canvas, drawn after it
    auto& back = MakeCanvas("Back", -1);
    ImageAt(popup, {0, 0}, {10, 10}, "PopupImage");
    ImageAt(back, {0, 0}, {10, 10}, "BackImage");
    auto& panel = ImageAt(hud, {0, 0}, {500, 500}, "Panel");
    ImageAt(panel, {0, 0}, {10, 10}, "PanelChild");
    auto& hidden = ImageAt(panel, {0, 0}, {10, 10}, "Hidden");
    ImageAt(hidden, {0, 0}, {10, 10}, "UnderHidden");
    ImageAt(hud, {0, 0}, {10, 10}, "Disabled").SetEnabled(false);
    auto& label = Element(hud, {0, 0}, {10, 10}, "Label").gameObject().AddComponent<rb::Text>();
    label.SetText("x2");
    ImageAt(hud, {0, 0}, {10, 10}, "Invisible").SetColor(rb::Color(1, 1, 1, 0));
    auto& templ = scene().CreateTemplate("Template");
    templ.AddComponent<rb::Image>();
    // Hiding the parent after its child was made must drop both, although UnderHidden itself was
    // not switched off.
    hidden.gameObject().SetActive(false);

    // Canvases come by sorting order (-1, 0, 3), and within one a parent comes before its children
    // and siblings follow creation order. That gives Panel, PanelChild, Label for Hud. The
    // disabled image, the one with alpha 0 and the template are left out.
    UiDrawList list = UiDrawList::Collect(scene());
    EXPECT_EQ(Names(list),
              (std::vector<std::string>{"BackImage", "Panel", "PanelChild", "Label", "PopupImage"}));
    EXPECT_EQ(list.items[3].kind, UiDrawItem::Kind::Text);
    EXPECT_EQ(list.items[3].text, "x2");
    EXPECT_EQ(list.items[4].canvasSortingOrder, 3);
}

TEST_F(DrawListTest, AlphaFillAndButtonLook) {
    auto& canvas = MakeCanvas();
    auto& outer = Element(canvas, {0, 0}, {400, 400}, "Outer");
    outer.gameObject().AddComponent<rb::CanvasGroup>().SetAlpha(0.5f);
    auto& inner = Element(outer, {0, 0}, {400, 400}, "Inner");
    inner.gameObject().AddComponent<rb::CanvasGroup>().SetAlpha(0.5f);
    auto& bar = ImageAt(inner, {0, 0}, {200, 20}, "Bar");
    bar.SetColor({1, 0, 0, 0.8f});
    bar.SetSprite("bar");
    bar.SetType(rb::Image::Type::Filled);
    bar.SetFillAmount(1.4f);  // limited to 1
    EXPECT_EQ(bar.fillAmount(), 1.0f);
    bar.SetFillAmount(0.25f);
    auto& plain = ImageAt(canvas, {0, 0}, {10, 10}, "Plain");
    plain.SetFillAmount(0.25f);  // a simple image ignores the fill
    int clicks = 0;
    auto& button = ButtonAt(canvas, {300, 0}, {100, 100}, clicks, "Button");

    // Returns a copy because callers pass temporary lists. A missing name records a failure and
    // yields a default item, so the remaining checks still run.
    auto find = [](const UiDrawList& l, const std::string& name) {
        for (const UiDrawItem& it : l.items)
            if (it.gameObject->name == name) return it;
        ADD_FAILURE() << name << " not drawn";
        return UiDrawItem{};
    };
    UiDrawList list = UiDrawList::Collect(scene());
    UiDrawItem b = find(list, "Bar");
    EXPECT_NEAR(b.color.a, 0.2f, 1e-6f);  // 0.8 x 0.5 x 0.5
    EXPECT_EQ(b.color.r, 1.0f);
    EXPECT_EQ(b.sprite, "bar");
    EXPECT_EQ(b.fillAmount, 0.25f);
    // The rectangle is given by its lower left corner in pixels: the centre (540, 960) less half
    // of 200 x 20 is (440, 950).
    uitest::ExpectRect(b.rect, {440, 950, 200, 20});
    EXPECT_EQ(find(list, "Plain").fillAmount, 1.0f);
    EXPECT_FALSE(find(list, "Plain").isButton);

    // A group at alpha 0 removes its subtree from the list (but not from the ray cast).
    outer.gameObject().GetComponent<rb::CanvasGroup>()->SetAlpha(0);
    EXPECT_EQ(Names(UiDrawList::Collect(scene())), (std::vector<std::string>{"Plain", "Button"}));
    EXPECT_TRUE(events().IsPointerOverGameObject({540, 960}));

    // The button's image carries its look: normal, pressed (tinted), disabled (tinted, faded).
    UiDrawItem item = find(UiDrawList::Collect(scene()), "Button");
    EXPECT_TRUE(item.isButton);
    EXPECT_EQ(item.buttonState, rb::ButtonVisualState::Normal);
    EXPECT_EQ(item.color, rb::Color::White());
    // The button is centred 300 px right of the middle, at 540 + 300 = 840.
    events().PointerDown({840, 960});
    item = find(UiDrawList::Collect(scene()), "Button");
    EXPECT_EQ(item.buttonState, rb::ButtonVisualState::Pressed);
    // The image is white, so the item's colour shows the tint itself.
    EXPECT_NEAR(item.color.r, 0.784f, 1e-6f);
    events().PointerUp({840, 960});
    EXPECT_EQ(clicks, 1);
    button.SetInteractable(false);
    item = find(UiDrawList::Collect(scene()), "Button");
    EXPECT_EQ(item.buttonState, rb::ButtonVisualState::Disabled);
    EXPECT_NEAR(item.color.a, 0.502f, 1e-6f);
}

TEST_F(DrawListTest, RotatedAndMaskedItems) {
    auto& canvas = MakeCanvas();
    auto& viewport = Element(canvas, {0, 0}, {100, 100}, "Viewport");
    viewport.gameObject().AddComponent<rb::RectMask2D>();
    auto& icon = ImageAt(viewport, {0, 0}, {200, 100}, "Icon");
    icon.transform().SetLocalEulerAngles({0, 0, 90});
    // The viewport has a mask but no graphic and makes no item, so the icon is the first one.
    UiDrawItem it = UiDrawList::Collect(scene()).items.at(0);
    EXPECT_NEAR(it.rotation, 90, 1e-3f);
    uitest::ExpectRect(it.rect, {440, 910, 200, 100});  // unrotated size about the centre
    // Relative to the centre this corner is (-100, -50). A quarter turn counterclockwise makes it
    // (50, -100), which lands at (590, 860).
    EXPECT_NEAR(it.corners[0].x, 590, 1e-3f);           // bottom-left corner turned to the right
    EXPECT_NEAR(it.corners[0].y, 860, 1e-3f);
    EXPECT_TRUE(it.clipped);
    uitest::ExpectRect(it.clipRect, {490, 910, 100, 100});
    // Hit testing follows the turned shape: 80 px above the centre is on it, 80 px right is not.
    EXPECT_TRUE(events().IsPointerOverGameObject({540, 1000}));
    // The turned icon reaches up to 1060, but the mask ends at 1010.
    EXPECT_FALSE(events().IsPointerOverGameObject({540, 1040}));  // on the icon, outside the mask
    // Leaving the viewport lifts the mask while the icon keeps its place and turn, so the point
    // refused above now hits.
    icon.transform().SetParent(&canvas.transform());
    EXPECT_TRUE(events().IsPointerOverGameObject({540, 1040}));
    // Turned, the icon reaches only 50 px to the side, up to x 590. Unturned it would reach 640
    // and this point would hit.
    EXPECT_FALSE(events().IsPointerOverGameObject({620, 960}));
}

TEST(WorldTextTest, CollectsActiveLabels) {
    rb::Engine engine;
    auto& a = engine.ActiveScene().CreateGameObject("Area");
    a.transform().SetPosition({1, 0, 2});
    auto& t = a.AddComponent<rb::TextMesh3D>();
    t.SetText("x2");
    t.SetColor(rb::Color::Hex(0xffcc00));
    engine.ActiveScene().CreateGameObject("Empty").AddComponent<rb::TextMesh3D>();
    auto& off = engine.ActiveScene().CreateGameObject("Off");
    off.AddComponent<rb::TextMesh3D>().SetText("x3");
    off.SetActive(false);
    auto items = rb::CollectWorldTexts(engine.ActiveScene());
    // The label without text and the one on the inactive object are both skipped. The assertion
    // also guards the indexing below.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "x2");
    // Mapping the local origin through the matrix gives the object's position, so z is the 2 set
    // above.
    EXPECT_NEAR(items[0].localToWorld.MultiplyPoint({0, 0, 0}).z, 2, 1e-6f);
}

}  // namespace
