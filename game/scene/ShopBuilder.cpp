#include "game/scene/ShopBuilder.h"

#include <functional>
#include <string>

#include "game/audio/GameSounds.h"
#include "game/common/Layers.h"
#include "game/scene/GameConfig.h"
#include "game/scene/HudBuilder.h"
#include "game/ui/CoinRewards.h"
#include "game/ui/IncrementalSystem.h"
#include "game/ui/ShopScreen.h"
#include "ui/Ui.h"

namespace {

using rb::Color;
using rb::Vec2;

const Color kCardColor{0.16f, 0.21f, 0.34f, 1};
const Color kItemColor{1, 1, 1, 0.08f};
const Color kTitleColor{0.98f, 0.74f, 0.2f, 1};
const Color kCoinColor{1, 0.8f, 0.2f, 1};
const Color kCoinEdge{0.85f, 0.55f, 0.05f, 1};
const Color kSoftText{0.78f, 0.82f, 0.9f, 1};
const Color kBonusText{0.55f, 0.9f, 0.55f, 1};
const Color kDarkText{0.15f, 0.12f, 0.1f, 1};
const Color kWhite = Color::White();

constexpr Vec2 kTop{0.5f, 1}, kCenter{0.5f, 0.5f}, kLeft{0, 0.5f}, kRight{1, 0.5f}, kTopRight{1, 1};

rb::GameObject& Node(rb::Scene& scene, const std::string& name, rb::Transform* parent, Vec2 anchor, Vec2 pos,
                     Vec2 size) {
    rb::GameObject& go = scene.CreateGameObject(name, parent);
    go.layer = Layers::UI;
    go.AddComponent<rb::RectTransform>([&](rb::RectTransform& rt) {
        rt.SetAnchors(anchor, anchor);
        rt.SetPivot(kCenter);
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(pos);
    });
    return go;
}

rb::Image& Picture(rb::GameObject& go, Color color, const std::string& sprite, bool raycast = false) {
    return go.AddComponent<rb::Image>([&](rb::Image& img) {
        img.SetColor(color);
        img.SetSprite(sprite);
        img.SetRaycastTarget(raycast);
    });
}

rb::Text& Label(rb::Scene& scene, const std::string& name, rb::Transform* parent, Vec2 anchor, Vec2 pos,
                Vec2 size, const std::string& text, float fontSize, Color color,
                rb::TextAnchor align = rb::TextAnchor::MiddleCenter) {
    return Node(scene, name, parent, anchor, pos, size).AddComponent<rb::Text>([&](rb::Text& t) {
        t.SetText(text);
        t.SetFontSize(fontSize);
        t.SetColor(color);
        t.SetBold(true);
        t.SetAlignment(align);
    });
}

rb::Button& Button(rb::Scene& scene, const std::string& name, rb::Transform* parent, Vec2 anchor, Vec2 pos,
                   Vec2 size, Color color, const std::string& sprite, std::function<void()> onClick) {
    rb::GameObject& go = Node(scene, name, parent, anchor, pos, size);
    Picture(go, color, sprite, true);
    rb::Button& b = go.AddComponent<rb::Button>();
    b.onClick.AddListener(GameSounds::ButtonPressed);
    b.onClick.AddListener(std::move(onClick));
    return b;
}

// A coin: a gold disc with a darker rim and a star.
void Coin(rb::Scene& scene, rb::Transform* parent, Vec2 anchor, Vec2 pos, float size) {
    rb::GameObject& coin = Node(scene, "Coin", parent, anchor, pos, {size, size});
    Picture(coin, kCoinColor, "circle");
    Picture(Node(scene, "Rim", &coin.transform(), kCenter, {0, 0}, {size, size}), kCoinEdge, "ring:0.14");
    Picture(Node(scene, "Star", &coin.transform(), kCenter, {0, 0}, {size * 0.56f, size * 0.56f}), kCoinEdge,
            "icon:star");
}

struct ItemLook {
    const char* name;
    const char* title;
    const char* line;
    const char* icon;
    Color iconColor;
};

struct ItemParts {
    rb::GameObject* group = nullptr;
    rb::Text* level = nullptr;
    rb::Text* price = nullptr;
    rb::Text* bonus = nullptr;
    rb::Image* buyImage = nullptr;
    rb::GameObject* upgraded = nullptr;
};

// One upgrade's card: icon, name, level, what it does, the bonus now and next, and its buy button.
ItemParts Item(rb::Scene& scene, rb::Transform* card, float y, const ItemLook& look,
               std::function<void()> onBuy) {
    ItemParts out;
    const std::string name = look.name;
    rb::GameObject& item = Node(scene, name + "Item", card, kTop, {0, y}, {860, 300});
    Picture(item, kItemColor, "rounded:0.12");
    rb::Transform* t = &item.transform();

    rb::GameObject& icon = Node(scene, name + "Icon", t, kLeft, {105, 10}, {150, 150});
    Picture(icon, look.iconColor, "circle");
    Picture(Node(scene, "Glyph", &icon.transform(), kCenter, {0, 0}, {92, 92}), kWhite, look.icon);
    out.level = &Label(scene, name + "LevelText", t, kLeft, {105, -100}, {170, 50}, "LVL.0", 38, kTitleColor);

    const auto left = rb::TextAnchor::MiddleLeft;
    Label(scene, name + "Title", t, kLeft, {400, 85}, {380, 70}, look.title, 60, kWhite, left);
    Label(scene, name + "Line", t, kLeft, {400, 15}, {380, 50}, look.line, 32, kSoftText, left);
    out.bonus = &Label(scene, name + "Bonus", t, kLeft, {400, -60}, {380, 60}, "", 44, kBonusText, left);

    // The buy group: the button with a coin and the price on it.
    rb::GameObject& group = Node(scene, name + "Btn", t, kRight, {-140, 0}, {240, 140});
    out.group = &group;
    rb::Button& buy = Button(scene, name + "BuyBtn", &group.transform(), kCenter, {0, 0}, {240, 140}, kWhite,
                             "rounded:0.3", std::move(onBuy));
    out.buyImage = buy.gameObject().GetComponent<rb::Image>();
    Coin(scene, &buy.transform(), kLeft, {52, 0}, 58);
    out.price = &Label(scene, name + "Price", &buy.transform(), kCenter, {28, 0}, {150, 70}, "0", 52, kWhite);

    rb::GameObject& badge = Node(scene, name + "Upgraded", t, kTopRight, {-140, -6}, {250, 64});
    Picture(badge, kTitleColor, "pill");
    Label(scene, "Text", &badge.transform(), kCenter, {0, 0}, {250, 64}, "UPGRADED!", 36, kDarkText);
    badge.SetActive(false);
    out.upgraded = &badge;
    return out;
}

}  // namespace

ShopObjects ShopBuilder::Build(rb::Scene& scene, const GameConfig& config, const HudObjects& hud) {
    ShopObjects out;

    config.Apply(scene.CreateGameObject("CoinRewards").AddComponent<CoinRewards>());

    rb::GameObject& canvasGo = scene.CreateGameObject("Shop");
    canvasGo.layer = Layers::UI;
    canvasGo.AddComponent<rb::Canvas>([](rb::Canvas& c) {
        c.SetReferenceResolution({1080, 1920});
        c.SetScreenMatchMode(rb::Canvas::ScreenMatchMode::Expand);
        c.SetSortingOrder(kSortingOrder);
    });
    IncrementalSystem& shop = canvasGo.AddComponent<IncrementalSystem>();
    config.Apply(shop);
    ShopScreen& screen = canvasGo.AddComponent<ShopScreen>();
    out.shop = &shop;
    out.screen = &screen;
    ShopScreen* s = &screen;

    // The screen: a dimmed backdrop that takes every touch, and the card.
    rb::GameObject& panel = scene.CreateGameObject("ShopPanel", &canvasGo.transform());
    panel.layer = Layers::UI;
    panel.AddComponent<rb::RectTransform>([](rb::RectTransform& rt) {
        rt.SetAnchors({0, 0}, {1, 1});
        rt.SetSizeDelta({0, 0});
    });
    Picture(panel, {0.02f, 0.04f, 0.1f, 0.72f}, "rect", true);
    screen._Panel = &panel;
    rb::Transform* p = &panel.transform();

    Picture(Node(scene, "ShopShadow", p, kCenter, {0, 22}, {990, 1420}), {0, 0, 0, 0.5f}, "shadow:0.06");
    rb::GameObject& card = Node(scene, "ShopCard", p, kCenter, {0, 40}, {940, 1360});
    Picture(card, kCardColor, "rounded:0.06", true);
    rb::Transform* c = &card.transform();

    Label(scene, "ShopTitle", c, kTop, {0, -105}, {600, 130}, "SHOP", 112, kTitleColor);
    rb::Button& closeX = Button(scene, "ShopCloseX", c, kTopRight, {-70, -70}, {104, 104},
                                {1, 0.33f, 0.3f, 1}, "circle", [s] { s->Close(); });
    Picture(Node(scene, "Glyph", &closeX.transform(), kCenter, {0, 0}, {56, 56}), kWhite, "icon:close");

    rb::GameObject& wallet = Node(scene, "ShopCoins", c, kTop, {0, -235}, {340, 96});
    Picture(wallet, {0, 0, 0, 0.3f}, "pill");
    Coin(scene, &wallet.transform(), kLeft, {52, 0}, 70);
    screen._CoinsText =
        &Label(scene, "ShopCoinsText", &wallet.transform(), kCenter, {30, 0}, {230, 80}, "0", 60, kWhite);

    const ItemParts speed =
        Item(scene, c, -470, {"Speed", "SPEED", "Quicker opponent turns", "icon:bolt", {0.24f, 0.55f, 1, 1}},
             [s] { s->BuySpeed(); });
    const ItemParts multi =
        Item(scene, c, -800,
             {"Multiplier", "MULTIPLIER", "More coins for a win", "icon:star", {0.93f, 0.45f, 0.2f, 1}},
             [s] { s->BuyMultiplier(); });
    shop._SpeedBtn = speed.group;
    shop._IncrementedSpeedText = speed.level;
    shop._SpeedCoinRequiredText = speed.price;
    shop._MultiplierBtn = multi.group;
    shop._IncrementedMultiplierText = multi.level;
    shop._MultiplierCoinRequiredText = multi.price;
    screen._SpeedBonusText = speed.bonus;
    screen._MultiplierBonusText = multi.bonus;
    screen._SpeedBuyImage = speed.buyImage;
    screen._MultiplierBuyImage = multi.buyImage;
    screen._SpeedUpgraded = speed.upgraded;
    screen._MultiplierUpgraded = multi.upgraded;

    Label(scene, "ShopHint", c, kTop, {0, -1025}, {860, 60}, "Capture boxes and win levels to earn coins", 34,
          kSoftText);
    rb::Button& close = Button(scene, "ShopCloseBtn", c, kTop, {0, -1190}, {480, 140}, kTitleColor,
                               "rounded:0.3", [s] { s->Close(); });
    Label(scene, "Label", &close.transform(), kCenter, {0, 0}, {480, 140}, "CLOSE", 58, kDarkText);

    panel.SetActive(false);
    if (hud.shopButton) hud.shopButton->onClick.AddListener([s] { s->Open(); });
    return out;
}
