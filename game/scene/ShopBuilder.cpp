/*
 * Builds the upgrade shop in two stages. Build makes the parts needed from the start: the coin
 * rewards, the canvas with the shop's rules and its screen component, and an empty backdrop panel.
 * The card is made by a callback when that panel is first shown, and ShopCard then hands the new
 * texts, images and groups to IncrementalSystem and ShopScreen, which share the card. Presses
 * travel from the buttons to ShopScreen, whose Open, Close and Buy methods do the work.
 */
#include "game/scene/ShopBuilder.h"

#include <functional>
#include <string>

#include "game/scene/GameConfig.h"
#include "game/scene/HudBuilder.h"
#include "game/scene/UiKit.h"
#include "game/ui/CoinRewards.h"
#include "game/ui/IncrementalSystem.h"
#include "game/ui/ShopScreen.h"
#include "ui/Ui.h"

namespace {

using rb::Color;
using rb::Vec2;

const Color kCardColor = UiKit::kCardColor;
const Color kItemColor{1, 1, 1, 0.08f};
const Color kTitleColor{0.98f, 0.74f, 0.2f, 1};
const Color kCoinColor{1, 0.8f, 0.2f, 1};
const Color kCoinEdge{0.85f, 0.55f, 0.05f, 1};
const Color kSoftText{0.78f, 0.82f, 0.9f, 1};
const Color kBonusText{0.55f, 0.9f, 0.55f, 1};
const Color kDarkText{0.15f, 0.12f, 0.1f, 1};
const Color kWhite = UiKit::kWhite;

// Anchors are fractions of the parent, so kLeft and kRight are the middles of its side edges.
// Offsets count from the anchor: a negative x moves inwards from kRight, a negative y moves down
// from kTop.
constexpr Vec2 kCenter = UiKit::kCenter, kTop = UiKit::kTop, kTopRight = UiKit::kTopRight;
constexpr Vec2 kLeft{0, 0.5f}, kRight{1, 0.5f};

// Pictures ignore presses unless asked otherwise, so an icon or coin lying on a button does not
// take the press meant for it.
rb::Image& Picture(rb::GameObject& go, Color color, const std::string& sprite, bool raycast = false) {
    rb::Image& img = UiKit::Picture(go, color, sprite);
    img.SetRaycastTarget(raycast);
    return img;
}

rb::Text& Label(UiKit& ui, const std::string& name, rb::Transform* parent, Vec2 anchor, Vec2 pos, Vec2 size,
                const std::string& text, float fontSize, Color color,
                rb::TextAnchor align = rb::TextAnchor::MiddleCenter) {
    rb::Text& t = ui.TextNode(name, parent, anchor, pos, size, text, fontSize, color);
    t.SetAlignment(align);
    return t;
}

// The label is left empty because callers put their own content on the button, and the sprite is
// replaced once the node exists.
rb::Button& Button(UiKit& ui, const std::string& name, rb::Transform* parent, Vec2 anchor, Vec2 pos,
                   Vec2 size, Color color, const std::string& sprite, std::function<void()> onClick) {
    rb::Button& b = ui.ButtonNode(name, parent, anchor, pos, size, "", std::move(onClick), color);
    b.gameObject().GetComponent<rb::Image>()->SetSprite(sprite);
    return b;
}

// A coin: a gold disc with a darker rim and a star.
void Coin(UiKit& ui, rb::Transform* parent, Vec2 anchor, Vec2 pos, float size) {
    // The disc is the parent of the rim and star, so the coin moves as one. Its inner sizes follow
    // from size: at 58 the star is 58 * 0.56, about 32 units wide.
    rb::GameObject& coin = ui.Node("Coin", parent, anchor, pos, {size, size});
    Picture(coin, kCoinColor, "circle");
    Picture(ui.Node("Rim", &coin.transform(), kCenter, {0, 0}, {size, size}), kCoinEdge, "ring:0.14");
    Picture(ui.Node("Star", &coin.transform(), kCenter, {0, 0}, {size * 0.56f, size * 0.56f}), kCoinEdge,
            "icon:star");
}

struct ItemLook {
    const char* name;
    const char* title;
    const char* line;
    const char* icon;
    Color iconColor;
};

// Pointers to the nodes of one item that change during play. The scene holds the nodes; this
// struct just carries them from Item to ShopCard, which shares them out.
struct ItemParts {
    rb::GameObject* group = nullptr;
    rb::Text* level = nullptr;
    rb::Text* price = nullptr;
    rb::Text* bonus = nullptr;
    rb::Image* buyImage = nullptr;
    rb::GameObject* upgraded = nullptr;
};

// One upgrade's card: icon, name, level, what it does, the bonus now and next, and its buy button.
ItemParts Item(UiKit& ui, rb::Transform* card, float y, const ItemLook& look, std::function<void()> onBuy) {
    ItemParts out;
    // The name is the prefix of the item's node names, which keeps the two upgrades apart: "Speed"
    // gives SpeedItem, SpeedBtn and SpeedBuyBtn.
    const std::string name = look.name;
    rb::GameObject& item = ui.Node(name + "Item", card, kTop, {0, y}, {860, 300});
    Picture(item, kItemColor, "rounded:0.12");
    rb::Transform* t = &item.transform();

    rb::GameObject& icon = ui.Node(name + "Icon", t, kLeft, {105, 10}, {150, 150});
    Picture(icon, look.iconColor, "circle");
    Picture(ui.Node("Glyph", &icon.transform(), kCenter, {0, 0}, {92, 92}), kWhite, look.icon);
    // LVL.0, like the price 0 and the empty bonus below, is only a starting text; ShopCard has the
    // shop refresh the display once the parts are handed over.
    out.level = &Label(ui, name + "LevelText", t, kLeft, {105, -100}, {170, 50}, "LVL.0", 38, kTitleColor);

    const auto left = rb::TextAnchor::MiddleLeft;
    Label(ui, name + "Title", t, kLeft, {400, 85}, {380, 70}, look.title, 54, kWhite, left);
    Label(ui, name + "Line", t, kLeft, {400, 15}, {380, 50}, look.line, 32, kSoftText, left);
    out.bonus = &Label(ui, name + "Bonus", t, kLeft, {400, -60}, {380, 60}, "", 44, kBonusText, left);

    // The buy group: the button with a coin and the price on it.
    rb::GameObject& group = ui.Node(name + "Btn", t, kRight, {-140, 0}, {240, 140});
    // The group is handed out rather than the button, so switching it off takes the button, coin
    // and price away together.
    out.group = &group;
    rb::Button& buy = Button(ui, name + "BuyBtn", &group.transform(), kCenter, {0, 0}, {240, 140}, kWhite,
                             "button", std::move(onBuy));
    out.buyImage = buy.gameObject().GetComponent<rb::Image>();
    rb::Transform* face = &ui.Face("Face", buy).transform();
    Coin(ui, face, kLeft, {50, 0}, 58);
    // The price sits 28 units right of the centre to leave room for the coin at the left edge.
    out.price = &Label(ui, name + "Price", face, kCenter, {28, 0}, {150, 70}, "0", 52, kWhite);

    // The badge hangs on the item and not on the buy group, so it can still show when the group is
    // hidden. It starts switched off.
    rb::GameObject& badge = ui.Node(name + "Upgraded", t, kTopRight, {-140, -6}, {250, 64});
    Picture(badge, kTitleColor, "pill");
    Label(ui, "Text", &badge.transform(), kCenter, {0, 0}, {250, 64}, "UPGRADED!", 36, kDarkText);
    badge.SetActive(false);
    out.upgraded = &badge;
    return out;
}

// The shop's card: title, close cross, the coin total, the two upgrades and the hint; the shop and
// its screen get their parts.
void ShopCard(UiKit& ui, rb::GameObject& panel, IncrementalSystem& shop, ShopScreen& screen) {
    // The button callbacks keep this pointer after ShopCard returns, so the screen component has
    // to live as long as the card.
    ShopScreen* s = &screen;
    rb::GameObject& card = ui.Card("ShopCard", &panel.transform(), {0, 40}, {940, 1360}, kCardColor);
    card.GetComponent<rb::Image>()->SetSprite("rounded:0.06");
    rb::Transform* c = &card.transform();

    Label(ui, "ShopTitle", c, kTop, {0, -105}, {600, 130}, "SHOP", 112, kTitleColor);
    ui.RoundIconButton("ShopCloseX", c, kTopRight, {-75, -75}, 110, "close", [s] { s->Close(); },
                       {0.9f, 0.3f, 0.27f, 1});

    rb::GameObject& wallet = ui.Node("ShopCoins", c, kTop, {0, -235}, {340, 96});
    Picture(wallet, {0, 0, 0, 0.3f}, "pill");
    Coin(ui, &wallet.transform(), kLeft, {52, 0}, 70);
    screen._CoinsText =
        &Label(ui, "ShopCoinsText", &wallet.transform(), kCenter, {30, 0}, {230, 80}, "0", 60, kWhite);

    // The items are 300 high and their offsets, -470 and -800, lie 330 apart, which leaves a gap
    // of 30 between them. A further upgrade would need the hint and the close button below moved
    // down.
    const ItemParts speed =
        Item(ui, c, -470, {"Speed", "SPEED", "Quicker turns", "icon:bolt", {0.24f, 0.55f, 1, 1}},
             [s] { s->BuySpeed(); });
    const ItemParts multi = Item(
        ui, c, -800, {"Multiplier", "MULTIPLIER", "More coins per win", "icon:star", {0.93f, 0.45f, 0.2f, 1}},
        [s] { s->BuyMultiplier(); });
    // The shop gets the group, level and price of each upgrade, while the screen gets the bonus,
    // button image and badge. All of this has to happen before ShowOnScreen at the end, which
    // needs the texts in place. Speed and multiplier parts have the same types, so a mix-up here
    // would compile.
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

    Label(ui, "ShopHint", c, kTop, {0, -1025}, {860, 60}, "Capture boxes and win levels to earn coins", 34,
          kSoftText);
    ui.ButtonNode(
        "ShopCloseBtn", c, kTop, {0, -1190}, {480, 140}, "CLOSE", [s] { s->Close(); }, kTitleColor);
    // The levels, prices and buttons as the shop has set them since it woke.
    shop.ShowOnScreen();
}

}  // namespace

// Makes the shop's working parts at once and leaves the card for later. The returned pointers
// refer to components on the shop canvas.
ShopObjects ShopBuilder::Build(rb::Scene& scene, const GameConfig& config, const HudObjects& hud) {
    ShopObjects out;
    UiKit ui(scene);

    config.Apply(scene.CreateGameObject("CoinRewards").AddComponent<CoinRewards>());

    rb::GameObject& canvasGo = ui.Canvas("Shop", kSortingOrder);
    IncrementalSystem& shop = canvasGo.AddComponent<IncrementalSystem>();
    // The settings go in straight after the component is added, before the screen that works with
    // it exists.
    config.Apply(shop);
    ShopScreen& screen = canvasGo.AddComponent<ShopScreen>();
    out.shop = &shop;
    out.screen = &screen;
    ShopScreen* s = &screen;

    // The screen: a dimmed backdrop that takes every touch, and the card, made when the shop first
    // opens (the upgrades' rules and the HUD's coin pill work without it).
    rb::GameObject& panel = ui.Panel("ShopPanel", &canvasGo.transform(), {0.02f, 0.04f, 0.1f, 0.72f});
    // The screen knows its panel from the start, although the panel has no content until it is
    // first shown.
    screen._Panel = &panel;
    IncrementalSystem* sh = &shop;
    // The callback runs after Build has returned, so it captures the two component pointers by
    // value and makes a fresh UiKit from the panel's scene instead of using the local one.
    panel.AddComponent<rb::BuildOnShow>().build = [sh, s](rb::GameObject& root) {
        UiKit k(root.scene());
        ShopCard(k, root, *sh, *s);
    };

    // A HUD without a shop button is accepted: the shop is still built, but nothing here opens it.
    if (hud.shopButton) hud.shopButton->onClick.AddListener([s] { s->Open(); });
    return out;
}
