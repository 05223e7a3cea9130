#include "game/scene/UiKit.h"

#include "game/audio/GameSounds.h"
#include "game/common/Layers.h"

rb::GameObject& UiKit::Canvas(const std::string& name, int sortingOrder) {
    rb::GameObject& go = scene.CreateGameObject(name);
    go.layer = GameLayers::UI;
    go.AddComponent<rb::Canvas>([&](rb::Canvas& c) {
        c.SetReferenceResolution({1080, 1920});
        c.SetScreenMatchMode(rb::Canvas::ScreenMatchMode::Expand);
        c.SetSortingOrder(sortingOrder);
    });
    return go;
}

rb::GameObject& UiKit::Node(const std::string& name, rb::Transform* parent, rb::Vec2 anchor, rb::Vec2 pos,
                            rb::Vec2 size) {
    rb::GameObject& go = scene.CreateGameObject(name, parent);
    go.layer = GameLayers::UI;
    go.AddComponent<rb::RectTransform>([&](rb::RectTransform& rt) {
        rt.SetAnchors(anchor, anchor);
        rt.SetPivot(kCenter);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(pos);
    });
    return go;
}

rb::GameObject& UiKit::Fill(const std::string& name, rb::Transform* parent) {
    rb::GameObject& go = scene.CreateGameObject(name, parent);
    go.layer = GameLayers::UI;
    go.AddComponent<rb::RectTransform>([&](rb::RectTransform& rt) {
        rt.SetAnchors({0, 0}, {1, 1});
        rt.SetPivot(kCenter);
        rt.SetSizeDelta({0, 0});
        rt.SetAnchoredPosition({0, 0});
    });
    return go;
}

rb::Image& UiKit::Picture(rb::GameObject& go, rb::Color color, const std::string& sprite) {
    return go.AddComponent<rb::Image>([&](rb::Image& img) {
        img.SetColor(color);
        img.SetSprite(sprite);
    });
}

rb::Text& UiKit::Label(rb::GameObject& go, const std::string& text, float size, rb::Color color) {
    return go.AddComponent<rb::Text>([&](rb::Text& t) {
        t.SetText(text);
        t.SetFontSize(size);
        t.SetColor(color);
        t.SetBold(true);
    });
}

rb::Text& UiKit::TextNode(const std::string& name, rb::Transform* parent, rb::Vec2 anchor, rb::Vec2 pos,
                          rb::Vec2 size, const std::string& text, float fontSize, rb::Color color) {
    return Label(Node(name, parent, anchor, pos, size), text, fontSize, color);
}

rb::Button& UiKit::ButtonNode(const std::string& name, rb::Transform* parent, rb::Vec2 anchor, rb::Vec2 pos,
                              rb::Vec2 size, const std::string& label, std::function<void()> onClick,
                              rb::Color color) {
    rb::GameObject& go = Node(name, parent, anchor, pos, size);
    Picture(go, color);
    rb::Button& b = go.AddComponent<rb::Button>();
    b.onClick.AddListener(GameSounds::ButtonPressed);
    if (onClick) b.onClick.AddListener(std::move(onClick));
    if (!label.empty()) Label(Fill("Label", &go.transform()), label, size.y * 0.36f, kButtonTextColor);
    return b;
}

rb::GameObject& UiKit::Panel(const std::string& name, rb::Transform* parent, rb::Color backdrop,
                             bool active) {
    rb::GameObject& go = Fill(name, parent);
    Picture(go, backdrop, "rect");
    go.SetActive(active);
    return go;
}

rb::GameObject& UiKit::Card(const std::string& name, rb::Transform* parent, rb::Vec2 pos, rb::Vec2 size,
                            rb::Color color) {
    Picture(Node(name + "Shadow", parent, kCenter, {pos.x, pos.y - 14}, {size.x + 60, size.y + 60}),
            {0, 0, 0, 0.45f}, "shadow")
        .SetRaycastTarget(false);
    rb::GameObject& face = Node(name, parent, kCenter, pos, size);
    Picture(face, color, "rounded:0.08");
    return face;
}
