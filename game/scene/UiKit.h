#pragma once
// UiKit: the small toolkit every screen builder of the game uses to lay out its elements on the
// portrait 1080 x 1920 reference canvas, with the game's colours. Elements are pinned to an anchor
// of their parent and placed by their centre; buttons carry the press sound and their listener.
// Buttons are raised ("button" sprites: a rounded face over a darker bottom edge, with a soft
// shadow); their labels sit on the face with padding, in a dark or white text by the face's colour,
// and shrink to fit (the text layout fits every label to its box).
//
//   UiKit ui(scene);
//   rb::GameObject& panel = ui.Panel("SettingsPanel", root, UiKit::kDimColor);
//   ui.ButtonNode("CloseBtn", &panel.transform(), UiKit::kTopRight, {-90, -90}, {120, 120}, "", onClose);
#include <functional>
#include <string>
#include <string_view>

#include "core/Core.h"
#include "ui/Ui.h"

class UiKit {
  public:
    static inline const rb::Color kPanelColor{0.12f, 0.16f, 0.25f, 0.92f};
    static inline const rb::Color kCardColor{0.17f, 0.22f, 0.34f, 1};
    static inline const rb::Color kDimColor{0, 0, 0, 0.55f};
    static inline const rb::Color kButtonColor{0.98f, 0.74f, 0.2f, 1};
    static inline const rb::Color kButtonTextColor{0.15f, 0.12f, 0.1f, 1};
    static inline const rb::Color kQuietButtonColor{0.84f, 0.86f, 0.9f, 1};
    // Confirming and going on (continue, retry, done).
    static inline const rb::Color kGoButtonColor{0.25f, 0.72f, 0.33f, 1};
    // The small round buttons of the HUD (pause, settings) and their symbols.
    static inline const rb::Color kRoundButtonColor{0.98f, 0.98f, 1, 1};
    static inline const rb::Color kIconColor{0.2f, 0.26f, 0.42f, 1};
    // Count badges and the advert mark.
    static inline const rb::Color kBadgeColor{0.93f, 0.25f, 0.25f, 1};
    static inline const rb::Color kWhite = rb::Color::White();
    static inline const rb::Color kPlayerColor{0.24f, 0.55f, 1, 1};
    static inline const rb::Color kEnemyColor{1, 0.33f, 0.3f, 1};

    // Anchor points of a parent.
    static constexpr rb::Vec2 kTopLeft{0, 1}, kTop{0.5f, 1}, kTopRight{1, 1}, kCenter{0.5f, 0.5f},
        kBottomLeft{0, 0}, kBottom{0.5f, 0}, kBottomRight{1, 0};

    explicit UiKit(rb::Scene& s) : scene(s) {}

    // A root canvas over the screen, drawn in `sortingOrder` (higher is on top).
    rb::GameObject& Canvas(std::string_view name, int sortingOrder = 0);

    // An element pinned to `anchor` of its parent, its centre `pos` canvas units from there.
    rb::GameObject& Node(std::string_view name, rb::Transform* parent, rb::Vec2 anchor, rb::Vec2 pos,
                         rb::Vec2 size);
    // An element that covers its parent.
    rb::GameObject& Fill(std::string_view name, rb::Transform* parent);

    static rb::Image& Picture(rb::GameObject& go, rb::Color color, std::string_view sprite = "rounded");
    static rb::Text& Label(rb::GameObject& go, std::string_view text, float size, rb::Color color = kWhite);

    rb::Text& TextNode(std::string_view name, rb::Transform* parent, rb::Vec2 anchor, rb::Vec2 pos,
                       rb::Vec2 size, std::string_view text, float fontSize, rb::Color color = kWhite);

    // A raised button with a label centred on its face (none when `label` is empty).
    rb::Button& ButtonNode(std::string_view name, rb::Transform* parent, rb::Vec2 anchor, rb::Vec2 pos,
                           rb::Vec2 size, std::string_view label, std::function<void()> onClick,
                           rb::Color color = kButtonColor);
    // A round raised button of `diameter` with an icon ("undo", "gear": see render/Sprites.h) on it.
    rb::Button& RoundIconButton(std::string_view name, rb::Transform* parent, rb::Vec2 anchor, rb::Vec2 pos,
                                float diameter, std::string_view icon, std::function<void()> onClick,
                                rb::Color color = kRoundButtonColor);
    // An element covering a button's face (above its bottom edge), `padding` in from its sides:
    // where the button's label and icons go.
    rb::GameObject& Face(std::string_view name, rb::Button& button, float padding = 0);
    // A picture of an icon, taking no presses.
    rb::Image& Icon(std::string_view name, rb::Transform* parent, rb::Vec2 anchor, rb::Vec2 pos, float size,
                    std::string_view icon, rb::Color color);
    // A round badge with a white rim on a corner of something (a count, a mark); returns the badge,
    // whose "BadgeText" child holds `text` when it is not empty.
    rb::GameObject& Badge(std::string_view name, rb::Transform* parent, rb::Vec2 anchor, rb::Vec2 pos,
                          float diameter, std::string_view text, rb::Color color = kBadgeColor);

    // The height of a raised button's bottom edge (the renderer draws it a tenth of the shorter side).
    static float Lip(rb::Vec2 size);
    // Dark text on a light face, white text on a dark one.
    static rb::Color TextOn(rb::Color face);

    // A full-screen panel with a dimmed or solid backdrop, hidden unless `active`.
    rb::GameObject& Panel(std::string_view name, rb::Transform* parent, rb::Color backdrop,
                          bool active = false);

    // A card in the middle of a panel: a soft drop shadow and a rounded face; returns the face.
    rb::GameObject& Card(std::string_view name, rb::Transform* parent, rb::Vec2 pos, rb::Vec2 size,
                         rb::Color color = kCardColor);

    rb::Scene& scene;
};
