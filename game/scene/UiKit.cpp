/*
 * Creates interface objects in the scene given to the constructor and returns references, so a
 * caller can nest or adjust what it gets. Node and Fill make an object on the UI layer with its
 * rectangle, and Picture and Label put a graphic on it. Buttons, badges, panels and cards are
 * stacked from these four. A raised button's bottom edge is measured by Lip and kept clear by
 * Face, which holds labels and icons.
 */
#include "game/scene/UiKit.h"

#include "game/audio/GameSounds.h"
#include "game/common/Layers.h"

#include <algorithm>

rb::GameObject& UiKit::Canvas(std::string_view name, int sortingOrder) {
    rb::GameObject& go = scene.CreateGameObject(name);
    go.layer = GameLayers::UI;
    go.AddComponent<rb::Canvas>([&](rb::Canvas& c) {
        c.SetReferenceResolution({1080, 1920});
        c.SetScreenMatchMode(rb::Canvas::ScreenMatchMode::Expand);
        c.SetSortingOrder(sortingOrder);
    });
    return go;
}

rb::GameObject& UiKit::Node(std::string_view name, rb::Transform* parent, rb::Vec2 anchor, rb::Vec2 pos,
                            rb::Vec2 size) {
    rb::GameObject& go = scene.CreateGameObject(name, parent);
    go.layer = GameLayers::UI;
    // Both anchors are the same point, so size is the element's full size and does not follow the
    // parent's. With kTopRight, pos {-90, -90} and size {120, 120}, the element spans 30 to 150
    // units in from the corner on both axes.
    go.AddComponent<rb::RectTransform>(
        [&](rb::RectTransform& rt) { rt.Place(anchor, anchor, kCenter, size, pos); });
    return go;
}

rb::GameObject& UiKit::Fill(std::string_view name, rb::Transform* parent) {
    rb::GameObject& go = scene.CreateGameObject(name, parent);
    go.layer = GameLayers::UI;
    go.AddComponent<rb::RectTransform>([&](rb::RectTransform& rt) {
        // The anchors are opposite corners and the size difference is zero, so the rectangle keeps
        // matching its parent when that changes size.
        rt.Place({0, 0}, {1, 1}, kCenter, {0, 0}, {0, 0});
    });
    return go;
}

rb::Image& UiKit::Picture(rb::GameObject& go, rb::Color color, std::string_view sprite) {
    return go.AddComponent<rb::Image>([&](rb::Image& img) {
        img.SetColor(color);
        img.SetSprite(sprite);
    });
}

rb::Text& UiKit::Label(rb::GameObject& go, std::string_view text, float size, rb::Color color) {
    return go.AddComponent<rb::Text>([&](rb::Text& t) {
        t.SetText(text);
        t.SetFontSize(size);
        t.SetColor(color);
        t.SetBold(true);
    });
}

rb::Text& UiKit::TextNode(std::string_view name, rb::Transform* parent, rb::Vec2 anchor, rb::Vec2 pos,
                          rb::Vec2 size, std::string_view text, float fontSize, rb::Color color) {
    return Label(Node(name, parent, anchor, pos, size), text, fontSize, color);
}

float UiKit::Lip(rb::Vec2 size) {
    return 0.1f * std::min(size.x, size.y);
}

rb::Color UiKit::TextOn(rb::Color face) {
    // Green weighs most in the brightness and alpha is ignored. kButtonColor gives about 0.75 and
    // so dark text; kGoButtonColor gives about 0.53 and so white.
    const float luma = 0.299f * face.r + 0.587f * face.g + 0.114f * face.b;
    return luma > 0.6f ? kButtonTextColor : kWhite;
}

rb::Button& UiKit::ButtonNode(std::string_view name, rb::Transform* parent, rb::Vec2 anchor, rb::Vec2 pos,
                              rb::Vec2 size, std::string_view label, std::function<void()> onClick,
                              rb::Color color) {
    rb::GameObject& go = Node(name, parent, anchor, pos, size);
    Picture(go, color, "button");
    rb::Button& b = go.AddComponent<rb::Button>();
    b.onClick.AddListener(GameSounds::ButtonPressed);
    // An empty std::function throws when called, so it is not registered; the button then only
    // plays its press sound.
    if (onClick) b.onClick.AddListener(std::move(onClick));
    // Padding and font size follow the button's size: a 300 x 120 button gets padding 19.2 and a
    // font size of 48.
    if (!label.empty())
        Label(Face("Label", b, std::min(size.x, size.y) * 0.16f), label, size.y * 0.4f, TextOn(color));
    return b;
}

rb::Button& UiKit::RoundIconButton(std::string_view name, rb::Transform* parent, rb::Vec2 anchor,
                                   rb::Vec2 pos, float diameter, std::string_view icon,
                                   std::function<void()> onClick, rb::Color color) {
    // The empty label stops ButtonNode from making a "Label" child, leaving the face free for the
    // icon.
    rb::Button& b =
        ButtonNode(name, parent, anchor, pos, {diameter, diameter}, "", std::move(onClick), color);
    // Replaces the sprite ButtonNode has just set. The Image is used without a null check because
    // ButtonNode puts one on every button.
    b.gameObject().GetComponent<rb::Image>()->SetSprite("button:0.5");
    // TextOn only decides whether the face is dark or light here: a light face gets kIconColor
    // instead of the dark text colour.
    Icon("Icon", &Face("IconFace", b).transform(), kCenter, {0, 0}, diameter * 0.56f, icon,
         TextOn(color) == kWhite ? kWhite : kIconColor);
    return b;
}

rb::GameObject& UiKit::Face(std::string_view name, rb::Button& button, float padding) {
    rb::GameObject& face = Fill(name, &button.transform());
    rb::RectTransform* button_rt = button.gameObject().GetComponent<rb::RectTransform>();
    // sizeDelta is the real size only when both anchors are one point, as Node sets them; a
    // stretched button would give a wrong edge height here.
    const float lip = Lip(button_rt ? button_rt->sizeDelta() : rb::Vec2{0, 0});
    rb::RectTransform* rt = face.GetComponent<rb::RectTransform>();
    // The bottom inset includes the edge, so the content centres on the raised face and not on the
    // whole button. For 300 x 120 with padding 19.2, the insets are 19.2 at the sides, 21.6 below
    // and 9.6 above.
    rt->SetOffsetMin({padding, lip + padding * 0.5f});
    rt->SetOffsetMax({-padding, -padding * 0.5f});
    return face;
}

rb::Image& UiKit::Icon(std::string_view name, rb::Transform* parent, rb::Vec2 anchor, rb::Vec2 pos,
                       float size, std::string_view icon, rb::Color color) {
    rb::Image& img =
        Picture(Node(name, parent, anchor, pos, {size, size}), color, std::string("icon:").append(icon));
    // Lets a press on the icon reach the button under it.
    img.SetRaycastTarget(false);
    return img;
}

rb::GameObject& UiKit::Badge(std::string_view name, rb::Transform* parent, rb::Vec2 anchor, rb::Vec2 pos,
                             float diameter, std::string_view text, rb::Color color) {
    rb::GameObject& badge = Node(name, parent, anchor, pos, {diameter, diameter});
    Picture(badge, kWhite, "circle").SetRaycastTarget(false);
    // The disc is 84% of the white circle, so a badge 100 wide shows a rim 8 wide all round.
    rb::GameObject& disc =
        Node("BadgeDisc", &badge.transform(), kCenter, {0, 0}, {diameter * 0.84f, diameter * 0.84f});
    Picture(disc, color, "circle").SetRaycastTarget(false);
    if (!text.empty())
        TextNode("BadgeText", &badge.transform(), kCenter, {0, 0}, {diameter * 0.7f, diameter * 0.62f}, text,
                 diameter * 0.5f, TextOn(color))
            .SetRaycastTarget(false);
    return badge;
}

rb::GameObject& UiKit::Panel(std::string_view name, rb::Transform* parent, rb::Color backdrop, bool active) {
    rb::GameObject& go = Fill(name, parent);
    Picture(go, backdrop, "rect");
    go.SetActive(active);
    return go;
}

rb::GameObject& UiKit::Card(std::string_view name, rb::Transform* parent, rb::Vec2 pos, rb::Vec2 size,
                            rb::Color color) {
    // The shadow is a sibling of the face, not its child, so moving or hiding the returned face
    // leaves it as it was. It is 30 units larger on each side and 14 lower, so it shows 44 below
    // the card and 16 above.
    Picture(
        Node(std::string(name) + "Shadow", parent, kCenter, {pos.x, pos.y - 14}, {size.x + 60, size.y + 60}),
        {0, 0, 0, 0.45f}, "shadow")
        .SetRaycastTarget(false);
    rb::GameObject& face = Node(name, parent, kCenter, pos, size);
    Picture(face, color, "rounded:0.08");
    return face;
}
