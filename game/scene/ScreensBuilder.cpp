#include "game/scene/ScreensBuilder.h"

#include <functional>
#include <string>

#include "game/audio/SoundManager.h"
#include "game/scene/ScreensConfig.h"
#include "game/scene/UiKit.h"
#include "game/ui/GUIManager.h"
#include "game/ui/UIManager.h"
#include "services/AdCardView.h"
#include "services/GameServices.h"
#include "services/Links.h"
#include "services/PlatformInfo.h"
#include "services/RatePrompt.h"
#include "ui/Ui.h"

namespace {

using rb::Color;
using rb::Vec2;

// Canvas orders: the HUD draws at 0; these screens above it, the advert card above everything.
constexpr int kSettingsOrder = 20;
constexpr int kRatePromptOrder = 40;
constexpr int kAdCardOrder = 100;

const Color kToggleColor{0.24f, 0.55f, 1, 1};
const Color kLinkColor{0.3f, 0.38f, 0.55f, 1};
const Color kDangerColor{0.9f, 0.3f, 0.27f, 1};
const Color kBoardGreen{0.36f, 0.62f, 0.32f, 1};
const Color kPoleColor{0.98f, 0.86f, 0.45f, 1};
const Color kRopeColor{0.95f, 0.95f, 0.9f, 1};

// A button with an icon on its left and a label; returns the button.
rb::Button& IconButton(UiKit& ui, const std::string& name, rb::Transform* parent, Vec2 pos, Vec2 size,
                       const std::string& icon, const std::string& label, Color color, Color textColor,
                       std::function<void()> onClick) {
    rb::Button& b = ui.ButtonNode(name, parent, UiKit::kCenter, pos, size, "", std::move(onClick), color);
    rb::Transform* face = &ui.Face("Face", b, size.y * 0.16f).transform();
    ui.Icon("Icon", face, {0, 0.5f}, {size.y * 0.36f, 0}, size.y * 0.52f, icon, textColor);
    ui.TextNode("Label", face, UiKit::kCenter, {size.y * 0.3f, 0}, {size.x - size.y * 1.3f, size.y * 0.7f},
                label, size.y * 0.4f, textColor);
    return b;
}

// The vibration symbol: a phone with two shake marks on each side.
void PhoneIcon(UiKit& ui, rb::Transform* parent, Color color) {
    rb::GameObject& body = ui.Node("Phone", parent, UiKit::kCenter, {0, 0}, {62, 104});
    UiKit::Picture(body, color, "rounded:0.25").SetRaycastTarget(false);
    UiKit::Picture(ui.Node("Screen", &body.transform(), UiKit::kCenter, {0, 2}, {44, 72}), kToggleColor,
                   "rounded:0.15")
        .SetRaycastTarget(false);
    for (float side : {-1.0f, 1.0f})
        for (int k = 0; k < 2; ++k)
            UiKit::Picture(ui.Node("Shake", parent, UiKit::kCenter, {side * (52.0f + 18.0f * k), 0},
                                   {9, k == 0 ? 56.0f : 36.0f}),
                           color, "pill")
                .SetRaycastTarget(false);
}

// The effects symbol: a loudspeaker with its sound waves.
void SpeakerIcon(UiKit& ui, rb::Transform* parent, Color color) {
    UiKit::Picture(ui.Node("Box", parent, UiKit::kCenter, {-42, 0}, {30, 40}), color, "rect")
        .SetRaycastTarget(false);
    UiKit::Picture(ui.Node("Cone", parent, UiKit::kCenter, {-22, 0}, {64, 90}), color, "icon:back")
        .SetRaycastTarget(false);
    ui.TextNode("Wave", parent, UiKit::kCenter, {28, 4}, {40, 100}, ")", 64, color);
    ui.TextNode("WaveFar", parent, UiKit::kCenter, {50, 6}, {50, 120}, ")", 92, color);
}

// One switch of the settings screen: a round button with its symbol, the mute mark shown while the
// setting is off, and its name below. Returns the mute mark.
rb::GameObject& Switch(UiKit& ui, const std::string& name, rb::Transform* parent, Vec2 pos,
                       const std::string& label, const std::function<void(UiKit&, rb::Transform*)>& symbol,
                       std::function<void()> onClick) {
    rb::Button& b =
        ui.ButtonNode(name, parent, UiKit::kCenter, pos, {200, 200}, "", std::move(onClick), kToggleColor);
    b.gameObject().GetComponent<rb::Image>()->SetSprite("button:0.5");
    rb::GameObject& symbolRoot = ui.Face("Symbol", b);
    symbol(ui, &symbolRoot.transform());
    rb::GameObject& mute = ui.Fill(name + "Mute", &b.transform());
    UiKit::Picture(mute, {0.2f, 0.22f, 0.28f, 0.72f}, "circle").SetRaycastTarget(false);
    UiKit::Picture(ui.Node("Off", &mute.transform(), UiKit::kBottomRight, {-20, 20}, {74, 74}), kDangerColor,
                   "circle")
        .SetRaycastTarget(false);
    ui.TextNode("OffText", &mute.transform(), UiKit::kBottomRight, {-20, 20}, {74, 74}, "OFF", 24);
    mute.SetActive(false);
    ui.TextNode(name + "Label", parent, UiKit::kCenter, {pos.x, pos.y - 145}, {260, 60}, label, 38);
    return mute;
}

}  // namespace

// The little picture of the game on the advert card: a board of nine poles with ropes between them,
// one square boxed in blue, one in red.
void ScreensBuilder::BoardPicture(UiKit& ui, rb::Transform* parent, Vec2 pos, float size) {
    rb::GameObject& board = ui.Node("Board", parent, UiKit::kCenter, pos, {size, size});
    UiKit::Picture(board, kBoardGreen, "rounded:0.12").SetRaycastTarget(false);
    rb::Transform* b = &board.transform();
    const float step = size * 0.32f;
    UiKit::Picture(
        ui.Node("BlueBox", b, UiKit::kCenter, {-step * 0.5f, step * 0.5f}, {step * 0.9f, step * 0.9f}),
        {0.24f, 0.55f, 1, 0.9f}, "rounded:0.1")
        .SetRaycastTarget(false);
    UiKit::Picture(
        ui.Node("RedBox", b, UiKit::kCenter, {step * 0.5f, -step * 0.5f}, {step * 0.9f, step * 0.9f}),
        {1, 0.33f, 0.3f, 0.9f}, "rounded:0.1")
        .SetRaycastTarget(false);
    const float rope = size * 0.028f;
    // Ropes along the rows and columns that the two boxes and a few loose moves use.
    struct Seg {
        int x, y;
        bool horizontal;
    };
    const Seg segs[] = {{-1, 1, true}, {-1, 0, true},  {-1, 0, false}, {0, 0, false}, {0, 0, true},
                        {0, -1, true}, {1, -1, false}, {0, -1, false}, {0, 1, true},  {-1, -1, false}};
    for (const Seg& s : segs) {
        const Vec2 from{s.x * step, s.y * step};
        const Vec2 mid =
            s.horizontal ? Vec2{from.x + step * 0.5f, from.y} : Vec2{from.x, from.y + step * 0.5f};
        const Vec2 dims = s.horizontal ? Vec2{step, rope} : Vec2{rope, step};
        UiKit::Picture(ui.Node("Rope", b, UiKit::kCenter, mid, dims), kRopeColor, "pill")
            .SetRaycastTarget(false);
    }
    for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x)
            UiKit::Picture(
                ui.Node("Pole", b, UiKit::kCenter, {x * step, y * step}, {size * 0.1f, size * 0.1f}),
                kPoleColor, "circle")
                .SetRaycastTarget(false);
}

namespace {

// The advert card's content: the glow, the tag, the close button, the countdown and its bar, the
// game's picture, the lines and the store-page footer; the view gets its parts.
void AdCardContent(UiKit& ui, rb::GameObject& card, rb::AdCardView& view, const AdCardLook& look) {
    rb::Transform* c = &card.transform();
    UiKit::Picture(ui.Node("Glow", c, UiKit::kCenter, {0, 330}, {1300, 1300}), {0.35f, 0.55f, 1, 0.35f},
                   "glow")
        .SetRaycastTarget(false);

    rb::GameObject& tag = ui.Node("AdTag", c, UiKit::kTopLeft, {110, -90}, {130, 64});
    UiKit::Picture(tag, {1, 1, 1, 0.2f}, "pill").SetRaycastTarget(false);
    ui.TextNode("AdTagText", &tag.transform(), UiKit::kCenter, {0, 0}, {130, 64}, "AD", 36);

    rb::Button& close = ui.ButtonNode("AdCloseBtn", c, UiKit::kTopRight, {-230, -90}, {400, 96}, "", nullptr,
                                      {1, 1, 1, 0.9f});
    close.gameObject().GetComponent<rb::Image>()->SetSprite("pill");
    rb::Text& closeLabel = ui.TextNode("AdCloseLabel", &close.transform(), UiKit::kCenter, {0, 0}, {390, 96},
                                       look.texts.closeEarlyLabel, 36, UiKit::kButtonTextColor);

    rb::GameObject& bar = ui.Node("AdTimeBar", c, UiKit::kTop, {0, -180}, {900, 18});
    UiKit::Picture(bar, {1, 1, 1, 0.15f}, "pill").SetRaycastTarget(false);
    rb::Image& fill = UiKit::Picture(ui.Fill("AdTimeFill", &bar.transform()), UiKit::kButtonColor, "pill");
    fill.SetType(rb::Image::Type::Filled);
    fill.SetFillMethod(rb::Image::FillMethod::Horizontal);
    fill.SetRaycastTarget(false);
    rb::Text& countdown =
        ui.TextNode("AdCountdown", c, UiKit::kTop, {0, -250}, {900, 70}, "", 44, {1, 1, 1, 0.85f});

    ScreensBuilder::BoardPicture(ui, c, {0, 330}, 640);
    ui.TextNode("AdTitle", c, UiKit::kCenter, {0, -140}, {1000, 200}, look.title, 160, UiKit::kButtonColor);
    ui.TextNode("AdLine", c, UiKit::kCenter, {0, -290}, {940, 140}, look.line, 50);

    rb::GameObject& reward = ui.Node("AdRewardLine", c, UiKit::kCenter, {0, -520}, {940, 120});
    UiKit::Picture(reward, {0.2f, 0.7f, 0.4f, 1}, "pill").SetRaycastTarget(false);
    UiKit::Picture(ui.Node("RewardStar", &reward.transform(), {0, 0.5f}, {75, 0}, {70, 70}),
                   UiKit::kButtonColor, "icon:star")
        .SetRaycastTarget(false);
    ui.TextNode("RewardText", &reward.transform(), UiKit::kCenter, {40, 0}, {820, 110}, look.rewardLine, 36);

    // A store-page footer: the stars and the price.
    for (int k = 0; k < 5; ++k)
        UiKit::Picture(ui.Node("FooterStar", c, UiKit::kCenter, {-150.0f + 75.0f * k, -720}, {66, 66}),
                       UiKit::kButtonColor, "icon:star")
            .SetRaycastTarget(false);
    ui.TextNode("AdFooter", c, UiKit::kCenter, {0, -810}, {900, 70}, look.footer, 44, {1, 1, 1, 0.7f});

    view.Bind({&reward, &countdown, &close, &closeLabel, &fill});
}

// The settings card: its title and close cross, the three switches (whose mute marks go to the
// sound manager), the links and the erase button, which opens `confirm`.
void SettingsCard(UiKit& ui, rb::GameObject& panel, GUIManager* g, SoundManager* sm, rb::GameObject* cp,
                  const std::string& store) {
    rb::GameObject* p = &panel;
    rb::GameObject& card = ui.Card("SettingsCard", &panel.transform(), {0, 0}, {880, 1360});
    rb::Transform* c = &card.transform();
    ui.TextNode("SettingsTitle", c, UiKit::kTop, {0, -110}, {700, 120}, "SETTINGS", 92, UiKit::kButtonColor);
    ui.RoundIconButton(
        "SettingsCloseBtn", c, UiKit::kTopRight, {-80, -80}, 110, "close",
        [g, p] {
            p->SetActive(false);
            g->ResumeGame();
        },
        kDangerColor);

    rb::GameObject& music = Switch(
        ui, "MusicBtn", c, {-260, 300}, "MUSIC",
        [](UiKit& k, rb::Transform* t) {
            UiKit::Picture(k.Node("Note", t, UiKit::kCenter, {0, 0}, {110, 110}), UiKit::kWhite, "icon:music")
                .SetRaycastTarget(false);
        },
        [sm] { sm->SwitchMusicVolume(); });
    rb::GameObject& effects = Switch(
        ui, "SoundBtn", c, {0, 300}, "SOUND",
        [](UiKit& k, rb::Transform* t) { SpeakerIcon(k, t, UiKit::kWhite); },
        [sm] { sm->SwitchSFXVolume(); });
    rb::GameObject& vibration = Switch(
        ui, "VibrationBtn", c, {260, 300}, "VIBRATION",
        [](UiKit& k, rb::Transform* t) { PhoneIcon(k, t, UiKit::kWhite); }, [sm] { sm->SwitchVibration(); });
    sm->_MusicMuteObj = &music;
    sm->_SFXMuteObj = &effects;
    sm->_VibratibeMuteObj = &vibration;
    // The sound manager sets the marks when it starts and at every switch: a screen made after
    // that shows the switches as they stand.
    if (sm->started()) {
        music.SetActive(sm->_MusicVolume == 0);
        effects.SetActive(sm->_SFXVolume == 0);
        vibration.SetActive(!sm->_Vibration);
    }

    const Vec2 wide{700, 120};
    rb::Button& rate = IconButton(ui, "RateBtn", c, {0, 20}, wide, "star", "RATE US", UiKit::kButtonColor,
                                  UiKit::kButtonTextColor, [g] { g->RateUs(); });
    // Where the build has no store page the rate button would do nothing: it is not shown.
    rate.gameObject().SetActive(!store.empty());
    IconButton(ui, "SocialBtn", c, {0, -125}, wide, "heart", "FOLLOW US", kLinkColor, UiKit::kWhite,
               [g] { g->OpenInstagramPage(); });
    IconButton(ui, "PrivacyBtn", c, {0, -270}, wide, "info", "PRIVACY POLICY", kLinkColor, UiKit::kWhite,
               [g] { g->OpenPrivacyPolicy(); });
    IconButton(ui, "ConsentBtn", c, {0, -415}, wide, "check", "PRIVACY CHOICES", kLinkColor, UiKit::kWhite,
               [g] { g->ShowGDPR(); });
    // Erasing everything asks first.
    IconButton(ui, "EraseBtn", c, {0, -560}, wide, "restart", "ERASE PROGRESS", kDangerColor, UiKit::kWhite,
               [g, cp] {
                   g->AnimateConfirmPanel();
                   cp->SetActive(true);
               });
}

void ConfirmCard(UiKit& ui, rb::GameObject& confirm, GUIManager* g) {
    rb::GameObject* cp = &confirm;
    rb::GameObject& confirmCard = ui.Card("ConfirmCard", &confirm.transform(), {0, 0}, {820, 680});
    rb::Transform* cc = &confirmCard.transform();
    ui.TextNode("ConfirmTitle", cc, UiKit::kTop, {0, -110}, {780, 110}, "ERASE EVERYTHING?", 56,
                kDangerColor);
    ui.TextNode("ConfirmText", cc, UiKit::kCenter, {0, 30}, {720, 200},
                "Your level, coins, steps and settings will be gone for good.", 44);
    ui.ButtonNode(
        "ConfirmResetBtn", cc, UiKit::kBottom, {-180, 130}, {320, 140}, "ERASE",
        [g] { g->ResetEverything(); }, kDangerColor);
    ui.ButtonNode(
        "ConfirmCancelBtn", cc, UiKit::kBottom, {180, 130}, {320, 140}, "CANCEL",
        [cp] { cp->SetActive(false); }, UiKit::kQuietButtonColor);
}

// The consent card: the two choices as they stand when it is made, and the done button.
void ConsentCard(UiKit& ui, rb::GameObject& consent) {
    rb::GameObject& consentCard = ui.Card("ConsentCard", &consent.transform(), {0, 0}, {860, 980});
    rb::Transform* kc = &consentCard.transform();
    ui.TextNode("ConsentTitle", kc, UiKit::kTop, {0, -110}, {760, 110}, "YOUR PRIVACY", 76,
                UiKit::kButtonColor);
    ui.TextNode("ConsentText", kc, UiKit::kTop, {0, -250}, {760, 160},
                "Choose what our advert and analytics partners may use.", 42);
    struct Choice {
        const char* name;
        const char* label;
        bool rb::ConsentChoices::*field;
        float y;
    };
    for (const Choice& ch :
         {Choice{"ConsentAdsBtn", "Personalised adverts", &rb::ConsentChoices::personalisedAds, 40},
          Choice{"ConsentAnalyticsBtn", "Usage statistics", &rb::ConsentChoices::analytics, -120}}) {
        ui.TextNode(std::string(ch.name) + "Label", kc, UiKit::kCenter, {-150, ch.y}, {460, 90}, ch.label, 40)
            .SetAlignment(rb::TextAnchor::MiddleLeft);
        rb::Button& toggle =
            ui.ButtonNode(ch.name, kc, UiKit::kCenter, {250, ch.y}, {200, 100}, "", nullptr, kToggleColor);
        toggle.gameObject().GetComponent<rb::Image>()->SetSprite("button:0.5");
        rb::Text& state = UiKit::Label(ui.Face("State", toggle, 16), "", 40);
        rb::Image* face = toggle.gameObject().GetComponent<rb::Image>();
        auto field = ch.field;
        auto show = [&state, face, field] {
            const bool on = rb::GameServices::Consent().*field;
            state.SetText(on ? "ON" : "OFF");
            face->SetColor(on ? kToggleColor : Color{0.45f, 0.47f, 0.52f, 1});
        };
        show();
        rb::Text* st = &state;
        toggle.onClick.AddListener([st, face, field] {
            rb::ConsentChoices choices = rb::GameServices::Consent();
            choices.*field = !(choices.*field);
            rb::GameServices::SetConsent(choices);
            st->SetText(choices.*field ? "ON" : "OFF");
            face->SetColor(choices.*field ? kToggleColor : Color{0.45f, 0.47f, 0.52f, 1});
        });
    }
    ui.ButtonNode(
        "ConsentDoneBtn", kc, UiKit::kBottom, {0, 130}, {420, 140}, "DONE",
        [] { rb::GameServices::CloseSettingsScreen(); }, UiKit::kGoButtonColor);
}

void RateCard(UiKit& ui, rb::GameObject& prompt, const std::string& store) {
    rb::GameObject& rateCard = ui.Card("RateCard", &prompt.transform(), {0, 0}, {820, 720});
    rb::Transform* rc = &rateCard.transform();
    ui.TextNode("RateTitle", rc, UiKit::kTop, {0, -100}, {760, 110}, "ENJOYING ROPEBOX?", 64,
                UiKit::kButtonColor);
    for (int k = 0; k < 5; ++k)
        UiKit::Picture(ui.Node("Star", rc, UiKit::kCenter, {-220.0f + 110.0f * k, 110}, {96, 96}),
                       UiKit::kButtonColor, "icon:star")
            .SetRaycastTarget(false);
    ui.TextNode("RateText", rc, UiKit::kCenter, {0, -30}, {720, 120}, "Tell us with a rating on the store!",
                42);
    ui.ButtonNode("RateNowBtn", rc, UiKit::kBottom, {-180, 130}, {320, 140}, "RATE NOW", [store] {
        if (!store.empty()) rb::Links::Open(store);
        rb::RatePrompt::Close();
    });
    ui.ButtonNode(
        "RateLaterBtn", rc, UiKit::kBottom, {180, 130}, {320, 140}, "LATER", [] { rb::RatePrompt::Close(); },
        UiKit::kQuietButtonColor);
}

// A screen's panel whose content `build` makes when it is first shown.
void BuildWhenShown(rb::GameObject& panel, std::function<void(UiKit&, rb::GameObject&)> build) {
    panel.AddComponent<rb::BuildOnShow>().build = [build = std::move(build)](rb::GameObject& root) {
        UiKit ui(root.scene());
        build(ui, root);
    };
}

}  // namespace

rb::GameObject& ScreensBuilder::BuildAdCard(rb::Scene& scene, const ScreensConfig& config) {
    UiKit ui(scene);
    const AdCardLook& look = config.adCard;
    rb::GameObject& canvas = ui.Canvas("AdCardCanvas", kAdCardOrder);
    rb::Transform* root = &canvas.transform();
    rb::AdCardView& view = canvas.AddComponent<rb::AdCardView>();
    view.texts = look.texts;

    // The card covers the whole screen and takes every press: nothing under it reacts. Its
    // content is made the first time an advert shows.
    rb::GameObject& card = ui.Panel("AdCard", root, {0.09f, 0.12f, 0.22f, 1});
    rb::AdCardView* v = &view;
    BuildWhenShown(card, [v, look](UiKit& k, rb::GameObject& c) { AdCardContent(k, c, *v, look); });
    view.card = &card;
    return canvas;
}

ScreensObjects ScreensBuilder::Build(rb::Scene& scene, const ScreensConfig& config, rb::Transform& hudRoot,
                                     SoundManager& sound) {
    UiKit ui(scene);
    ScreensObjects out;

    rb::GameObject& canvas = ui.Canvas("SettingsCanvas", kSettingsOrder);
    rb::Transform* root = &canvas.transform();
    GUIManager& gui = canvas.AddComponent<GUIManager>();
    config.Apply(gui);
    out.gui = &gui;
    GUIManager* g = &gui;
    SoundManager* sm = &sound;
    // The store page as this build knows it at load: the rate button and the rate prompt's link.
    const std::string store = gui.StoreURLFor(rb::PlatformInfo::Current());

    // The settings screen pauses the match while it is open. It, its erase confirmation and the
    // consent screen are made when first shown; their panels stand in for them until then.
    rb::GameObject& panel = ui.Panel("SettingsPanel", root, UiKit::kDimColor);
    out.settingsPanel = &panel;
    rb::GameObject* p = &panel;
    rb::GameObject& confirm = ui.Panel("ConfirmPanel", root, UiKit::kDimColor);
    out.confirmPanel = &confirm;
    rb::GameObject* cp = &confirm;
    BuildWhenShown(
        panel, [g, sm, cp, store](UiKit& k, rb::GameObject& pn) { SettingsCard(k, pn, g, sm, cp, store); });
    BuildWhenShown(confirm, [g](UiKit& k, rb::GameObject& c) { ConfirmCard(k, c, g); });

    // The consent screen of the game-services stand-in: open while the service says so.
    rb::GameObject& consent = ui.Panel("ConsentPanel", root, UiKit::kDimColor);
    out.consentPanel = &consent;
    BuildWhenShown(consent, [](UiKit& k, rb::GameObject& c) { ConsentCard(k, c); });
    canvas.AddComponent<rb::ShowWhile>([&](rb::ShowWhile& s) {
        s.target = &consent;
        s.showing = &rb::GameServices::SettingsScreenShowingFlag();
    });

    // The HUD's way in: a gear next to the pause button, drawn in the HUD's own order.
    rb::Button& gear =
        ui.RoundIconButton("SettingsBtn", &hudRoot, UiKit::kTopRight, {-210, -335}, 112, "gear", [g, p] {
            p->SetActive(true);
            g->PauseGame();
        });
    // It goes with the rest of the match HUD when an end panel opens.
    if (UIManager* hud = hudRoot.gameObject().GetComponent<UIManager>())
        hud->_MatchHud.push_back(&gear.gameObject());
    for (rb::Transform* child : hudRoot.Children())
        if (child->gameObject().name == "PauseBtn") {
            gear.transform().SetSiblingIndex(child->GetSiblingIndex() + 1);
            break;
        }

    // The rate prompt: its own small panel over the match, made when first shown.
    rb::GameObject& rateCanvas = ui.Canvas("RatePromptCanvas", kRatePromptOrder);
    rb::GameObject& prompt = ui.Panel("RatePrompt", &rateCanvas.transform(), UiKit::kDimColor);
    out.ratePrompt = &prompt;
    BuildWhenShown(prompt, [store](UiKit& k, rb::GameObject& pr) { RateCard(k, pr, store); });
    rateCanvas.AddComponent<rb::ShowWhile>([&](rb::ShowWhile& s) {
        s.target = &prompt;
        s.showing = &rb::RatePrompt::ShowingFlag();
    });

    out.adCard = &BuildAdCard(scene, config);
    return out;
}
