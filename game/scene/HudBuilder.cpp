/*
 * Builds the whole HUD once per scene: a canvas with a UIManager and a FakeLeaderboard on it, then
 * the widgets under it, and stores pointers to the ones that change in the UIManager's fields.
 * What the caller must reach itself (canvas, shop button, turn text, start screen message) goes
 * back in a HudObjects. Creation order matters because later siblings are drawn over earlier ones
 * and cover them. Presses go from the button lambdas to UIManager methods, some of them showing or
 * hiding a panel as well. Four rarely seen panels are filled on first show through BuildWhenShown,
 * so no pointer into their content is kept.
 */
#include "game/scene/HudBuilder.h"

#include "game/audio/GameSounds.h"

#include <functional>
#include <string>
#include <vector>

#include "game/common/Layers.h"
#include "game/common/ReturnToPool.h"
#include "game/scene/GameConfig.h"
#include "game/scene/LeaderboardBuilder.h"
#include "game/scene/UiKit.h"
#include "game/ui/FakeLeaderboard.h"
#include "game/ui/UIManager.h"
#include "ui/BuildOnShow.h"
#include "ui/Ui.h"

namespace {

using rb::Color;
using rb::Vec2;
using Ui = UiKit;

// Short names for UiKit's palette, so a colour changed there changes here too. The colours written
// out as numbers further down are not tied to it.
const Color kPanelColor = UiKit::kPanelColor;
const Color kDimColor = UiKit::kDimColor;
const Color kButtonColor = UiKit::kButtonColor;
const Color kButtonTextColor = UiKit::kButtonTextColor;
const Color kWhite = UiKit::kWhite;
const Color kPlayerColor = UiKit::kPlayerColor;
const Color kEnemyColor = UiKit::kEnemyColor;

// Anchors are fractions of the parent's size, with y growing upwards: {0, 0.5f} is the middle of
// the left edge, and an offset of {0, -150} from kTop lies 150 units below the top edge.
constexpr Vec2 kTopLeft = UiKit::kTopLeft, kTop = UiKit::kTop, kTopRight = UiKit::kTopRight,
               kCenter = UiKit::kCenter, kBottomLeft = UiKit::kBottomLeft, kBottom = UiKit::kBottom,
               kBottomRight = UiKit::kBottomRight;

// The final score of both sides on an end panel: each side's number in its colour over its name.
void FinalScoreRow(UiKit& ui, rb::Transform* panel, float y, const std::string& opponent,
                   rb::Text*& userScore, rb::Text*& enemyScore) {
    // The anchors split the 800 wide row: 0.25 gives x 200 and 0.75 gives x 600, so each score
    // stands 200 units from the dash at 400.
    rb::GameObject& row = ui.Node("FinalScore", panel, kCenter, {0, y}, {800, 170});
    rb::Transform* r = &row.transform();
    // userScore and enemyScore are references to the caller's pointers, so these assignments fill
    // the UIManager's fields directly. The "0" stands until a score is written through them.
    userScore = &ui.TextNode("FinalUserScore", r, {0.25f, 0.5f}, {0, 20}, {300, 120}, "0", 120, kPlayerColor);
    ui.TextNode("FinalUserName", r, {0.25f, 0.5f}, {0, -65}, {300, 50}, "YOU", 40, kPlayerColor);
    ui.TextNode("FinalScoreDash", r, kCenter, {0, 20}, {120, 120}, "-", 100);
    enemyScore =
        &ui.TextNode("FinalEnemyScore", r, {0.75f, 0.5f}, {0, 20}, {300, 120}, "0", 120, kEnemyColor);
    // Only the two score labels are handed back. The names are set here once, so the opponent's
    // name must already be known when the panel is built.
    ui.TextNode("FinalEnemyName", r, {0.75f, 0.5f}, {0, -65}, {300, 50}, opponent, 40, kEnemyColor);
}

// A side's score card: a rounded face with a glow behind it for the side to move, the side's
// avatar drawn from discs (a round face for the player, a square robot head with an antenna for
// the opponent), its name and its score in the side's colour.
struct ScoreCard {
    // Borrowed pointers: the objects are made in the scene under the given parent. The glow is a
    // child of the card, so hiding the card hides it too.
    rb::Image* avatar = nullptr;
    rb::Text* score = nullptr;
    rb::GameObject* card = nullptr;
    rb::GameObject* glow = nullptr;
};

// Builds one card and returns the parts the UIManager changes later. `side` prefixes the object
// names, which keeps the two cards' children apart; `x` is measured from the anchor corner, so it
// is positive for the left card and negative for the right one. `robot` only picks shapes and
// sizes, the layout being the same for both.
ScoreCard BuildScoreCard(UiKit& ui, rb::Transform* parent, Vec2 anchor, float x, Color color,
                         const std::string& side, const std::string& name, bool robot) {
    ScoreCard out;
    rb::GameObject& card = ui.Node(side + "Card", parent, anchor, {x, -130}, {330, 230});
    out.card = &card;
    rb::Transform* c = &card.transform();
    // Made before the face so that it lies behind it. At 356x256 against the card's 330x230 it
    // shows as a rim 13 units wide on each side.
    out.glow = &ui.Node(side + "CardGlow", c, kCenter, {0, 0}, {356, 256});
    // The card's pictures are decoration, so they are taken out of the press test and cannot
    // swallow a press.
    Ui::Picture(*out.glow, {color.r, color.g, color.b, 0.9f}).SetRaycastTarget(false);
    Ui::Picture(ui.Fill(side + "CardFace", c), UiKit::kCardColor).SetRaycastTarget(false);

    rb::GameObject& face = ui.Node(side + "Flag", c, {0, 0.5f}, {80, 20}, {120, 120});
    out.avatar = &Ui::Picture(face, color, robot ? "rounded" : "circle");
    out.avatar->SetRaycastTarget(false);
    rb::Transform* f = &face.transform();
    const Color dark{0.1f, 0.1f, 0.16f, 1};
    // One pass per eye. Both eyes get the same object name, as do both pupils, so a search by name
    // cannot tell left from right. The pupil sits 3 units right of its eye and 2 below: for -24
    // that is x -21, for 24 it is x 27, so both look the same way.
    for (float ex : {-24.0f, 24.0f}) {
        Ui::Picture(ui.Node(side + "Eye", f, kCenter, {ex, 14}, {34, 34}), kWhite,
                    robot ? "rounded" : "circle")
            .SetRaycastTarget(false);
        Ui::Picture(ui.Node(side + "Pupil", f, kCenter, {ex + 3, 12}, {16, 16}), dark, "circle")
            .SetRaycastTarget(false);
    }
    Ui::Picture(ui.Node(side + "Mouth", f, kCenter, {0, -30}, {robot ? 56.0f : 44.0f, robot ? 12.0f : 18.0f}),
                dark, "rounded")
        .SetRaycastTarget(false);
    if (robot) {
        // The stalk is anchored to the top edge of the head and rises above it; the tip comes
        // after it so as to cover its upper end.
        Ui::Picture(ui.Node(side + "Antenna", f, kTop, {0, 14}, {8, 30}), color, "rect")
            .SetRaycastTarget(false);
        Ui::Picture(ui.Node(side + "AntennaTip", f, kTop, {0, 32}, {22, 22}), kWhite, "circle")
            .SetRaycastTarget(false);
    }

    ui.TextNode(side + "Name", c, {1, 0.5f}, {-90, 62}, {170, 60}, name, 40, color);
    out.score = &ui.TextNode(side + "ScoreText", c, {1, 0.5f}, {-90, -20}, {170, 110}, "0", 88, color);
    return out;
}

// A panel of the HUD that most matches never show (the pause menu, the advert offers, the
// extra-step tutorial): its content is made the first time it is shown, with the same objects in
// the same order as a panel made with the scene.
void BuildWhenShown(rb::GameObject& panel, std::function<void(UiKit&, rb::Transform*)> build) {
    // The stored function runs after HudBuilder::Build has returned, when that call's own UiKit is
    // gone, so a new one is made from the panel's scene. For the same reason `build` is moved into
    // the lambda, and the functions passed in may capture only values and pointers to scene
    // objects, not references to Build's locals.
    panel.AddComponent<rb::BuildOnShow>().build = [build = std::move(build)](rb::GameObject& root) {
        UiKit ui(root.scene());
        build(ui, &root.transform());
    };
}

}  // namespace

// Makes the canvas and its two components first, then the match HUD, the offers, the end panels,
// the flash and the start screen, from back to front, and last the two templates outside the
// canvas. `uiPool` is the pool name given to the score label, and `showRopeTutorial` decides
// whether the rope hint starts visible.
HudObjects HudBuilder::Build(rb::Scene& scene, const GameConfig& config, const GameLooks& looks,
                             const std::string& uiPool, bool showRopeTutorial) {
    Ui ui(scene);
    HudObjects out;

    rb::GameObject& canvasGo = scene.CreateGameObject("HUD");
    canvasGo.layer = GameLayers::UI;
    canvasGo.AddComponent<rb::Canvas>([](rb::Canvas& c) {
        // The positions and sizes below are in units of this 1080x1920 reference, not in screen
        // pixels. The score group, for one, is 1080 wide to span the full reference width.
        c.SetReferenceResolution({1080, 1920});
        c.SetScreenMatchMode(rb::Canvas::ScreenMatchMode::Expand);
    });
    rb::Transform* root = &canvasGo.transform();
    out.canvas = root;

    UIManager& hud = canvasGo.AddComponent<UIManager>();
    // The configuration is applied before any widget is made, because the code below reads fields
    // back from the hud, such as _OpponentName and _ProgressIndicatorExtent.
    config.Apply(hud);
    FakeLeaderboard& board = canvasGo.AddComponent<FakeLeaderboard>();
    config.Apply(board);
    out.hud = &hud;
    out.leaderboard = &board;

    // The in-match score group: a card for each side at the top corners (avatar, name, score), the
    // turn indicator between; the card of the side to move is lit.
    rb::GameObject& scores = ui.Node("ScoreParent", root, kTop, {0, -150}, {1080, 300});
    // The score group is held by its own field and is not part of _MatchHud, so code that walks
    // that list does not touch it.
    hud._ScoreParent = &scores;
    rb::Transform* s = &scores.transform();
    ScoreCard user = BuildScoreCard(ui, s, kTopLeft, 185, kPlayerColor, "User", "YOU", false);
    hud._UserFlag = user.avatar;
    hud._UserScoreText = user.score;
    hud._UserCard = user.card;
    hud._UserCardGlow = user.glow;
    ScoreCard enemy = BuildScoreCard(ui, s, kTopRight, -185, kEnemyColor, "Enemy", hud._OpponentName, true);
    hud._EnemyFlag = enemy.avatar;
    hud._EnemyScoreText = enemy.score;
    hud._EnemyCard = enemy.card;
    hud._EnemyCardGlow = enemy.glow;
    rb::GameObject& turn = ui.Node("TurnIndicator", s, kTop, {0, -110}, {360, 170});
    // Handed to the caller and not to the UIManager. It stays empty until somebody writes the turn
    // into it; the fixed word "TURN" below it is a separate label.
    out.turnIndicatorText =
        &ui.TextNode("TurnIndicatorText", &turn.transform(), kTop, {0, -50}, {360, 90}, "", 56);
    ui.TextNode("TurnLabel", &turn.transform(), kTop, {0, -125}, {360, 60}, "TURN", 40);

    // Level number and progress: "LEVEL 5" on a dark pill between the coins and the round buttons,
    // the progress bar under it on a rounded track, with the level's number in a badge at its end.
    std::vector<rb::GameObject*>& matchHud = hud._MatchHud;
    rb::GameObject& levelPill = ui.Node("LevelPill", root, kTop, {0, -335}, {330, 96});
    Ui::Picture(levelPill, {0.05f, 0.08f, 0.16f, 0.45f}, "pill").SetRaycastTarget(false);
    // matchHud refers to the UIManager's own list. A new widget of the match HUD has to be pushed
    // here as well, or it is missing from whatever is done to the list as a whole.
    matchHud.push_back(&levelPill);
    rb::Text& levelLabel = ui.TextNode("LevelLabel", root, kTop, {-62, -337}, {170, 70}, "LEVEL", 46);
    // The word is aligned right and the number left, so they meet at a fixed gap and a longer
    // number grows away from the word.
    levelLabel.SetAlignment(rb::TextAnchor::MiddleRight);
    matchHud.push_back(&levelLabel.gameObject());
    hud._LevelNumberText =
        &ui.TextNode("LevelNumberText", root, kTop, {86, -335}, {110, 80}, "1", 64, kButtonColor);
    hud._LevelNumberText->SetAlignment(rb::TextAnchor::MiddleLeft);
    matchHud.push_back(&hud._LevelNumberText->gameObject());
    rb::GameObject& bar = ui.Node("LevelProgress", root, kTop, {0, -450}, {800, 34});
    Ui::Picture(bar, {0.05f, 0.08f, 0.16f, 0.45f}, "pill");
    matchHud.push_back(&bar);
    rb::GameObject& fillArea = ui.Fill("LevelProgressFill", &bar.transform());
    rb::RectTransform* fillRt = fillArea.GetComponent<rb::RectTransform>();
    // Insets the fill by 5 units on each side, leaving 790x24 inside the 800x34 track, so the
    // track shows as a border.
    fillRt->SetOffsetMin({5, 5});
    fillRt->SetOffsetMax({-5, -5});
    rb::Image& fill = Ui::Picture(fillArea, kButtonColor, "bar");
    // The fill amount crops the picture only when the type is Filled; with 0 the bar starts empty.
    fill.SetType(rb::Image::Type::Filled);
    fill.SetFillMethod(rb::Image::FillMethod::Horizontal);
    fill.SetFillAmount(0);
    fill.SetRaycastTarget(false);
    hud._LevelProgressImg = &fill;
    // The marker starts at the low end of the configured extent, an x offset from the middle of
    // the bar, which matches the empty fill.
    rb::GameObject& marker = ui.Node("LevelProgressIndicator", &bar.transform(), kCenter,
                                     {hud._ProgressIndicatorExtent.min, 0}, {54, 54});
    Ui::Picture(marker, kWhite, "circle").SetRaycastTarget(false);
    Ui::Picture(ui.Node("MarkerDot", &marker.transform(), kCenter, {0, 0}, {26, 26}), kButtonColor, "circle")
        .SetRaycastTarget(false);
    hud._LevelProgressIndicator = marker.GetComponent<rb::RectTransform>();
    // The badge gets an empty text of its own; the number is a separate label, so the hud can keep
    // a direct pointer to it.
    rb::GameObject& goal = ui.Badge("LevelGoal", &bar.transform(), {1, 0.5f}, {50, 0}, 84, "", kButtonColor);
    hud._CurrentLevelInProgress = &ui.TextNode("CurrentLevelInProgress", &goal.transform(), kCenter, {0, 0},
                                               {62, 50}, "1", 40, kButtonTextColor);

    // Coins (top left, under the flag): a pill that opens the shop, and the pause button (top right).
    rb::Button& coinPill = ui.ButtonNode("ShopBtn", root, kTopLeft, {180, -335}, {300, 92}, "", nullptr,
                                         {0.05f, 0.08f, 0.16f, 0.45f});
    // Swaps the button's sprite for the pill. This needs ButtonNode to put its Image on the same
    // object as the Button.
    coinPill.gameObject().GetComponent<rb::Image>()->SetSprite("pill");
    // The button was made with a null handler, so it does nothing until the caller attaches the
    // action that opens the shop.
    out.shopButton = &coinPill;
    matchHud.push_back(&coinPill.gameObject());
    rb::GameObject& coinIcon = ui.Node("CoinsImg", &coinPill.transform(), {0, 0.5f}, {46, 0}, {68, 68});
    Ui::Picture(coinIcon, {1, 0.8f, 0.2f, 1}, "circle").SetRaycastTarget(false);
    Ui::Picture(ui.Fill("CoinRing", &coinIcon.transform()), {0.85f, 0.55f, 0.05f, 1}, "ring:0.14")
        .SetRaycastTarget(false);
    Ui::Picture(ui.Node("CoinStar", &coinIcon.transform(), kCenter, {0, 0}, {38, 38}),
                {0.85f, 0.55f, 0.05f, 1}, "icon:star")
        .SetRaycastTarget(false);
    hud._CoinsImg = coinIcon.GetComponent<rb::RectTransform>();
    hud._CoinsTxt = &ui.TextNode("CoinsTxt", &coinPill.transform(), kCenter, {0, 0}, {140, 64}, "0", 48);
    rb::GameObject& plus = ui.Node("ShopPlus", &coinPill.transform(), {1, 0.5f}, {-40, 0}, {60, 60});
    Ui::Picture(plus, {0.3f, 0.78f, 0.35f, 1}, "circle").SetRaycastTarget(false);
    Ui::Picture(ui.Node("ShopPlusIcon", &plus.transform(), kCenter, {0, 0}, {34, 34}), kWhite, "icon:plus")
        .SetRaycastTarget(false);

    // Button handlers run after Build has returned, so they capture this pointer by value. It
    // stays good as long as the canvas object does, which the buttons live under.
    UIManager* h = &hud;
    // Made before the pause button because the button's handler needs its pointer. That leaves it
    // behind the widgets made after it, so it is moved to the last place once the match HUD is
    // complete; match widgets added later than that move would lie over the pause menu.
    rb::GameObject& pausePanel = ui.Panel("PausePanel", root, kDimColor);
    rb::GameObject* pp = &pausePanel;
    matchHud.push_back(&ui.RoundIconButton("PauseBtn", root, kTopRight, {-80, -335}, 112, "pause", [h, pp] {
                              pp->SetActive(true);
                              h->OnGamePaused();
                          }).gameObject());
    // The `ui` parameter hides the outer one on purpose: this body runs on the first pause, with
    // the kit BuildWhenShown makes. RESUME hides the panel and then tells the UIManager, while
    // RESTART leaves the panel alone and only calls OnLevelReset.
    BuildWhenShown(pausePanel, [h, pp](UiKit& ui, rb::Transform* panel) {
        ui.TextNode("PausedText", panel, kCenter, {0, 300}, {800, 140}, "PAUSED", 110);
        ui.ButtonNode(
            "ResumeBtn", panel, kCenter, {0, 40}, {520, 150}, "RESUME",
            [h, pp] {
                pp->SetActive(false);
                h->OnGameResumed();
            },
            UiKit::kGoButtonColor);
        ui.ButtonNode("ResetBtn", panel, kCenter, {0, -160}, {520, 150}, "RESTART",
                      [h] { h->OnLevelReset(); });
    });

    // Bottom row: undo, extra steps, skip. Undo shows its free count in a badge on its corner, or
    // the advert mark there once an undo needs an advert; skip always needs one.
    const Vec2 bottomButton{290, 150};
    rb::Button& undo = ui.ButtonNode("UndoAdBtn", root, kBottomLeft, {185, 150}, bottomButton, "",
                                     [h] { h->OnUndoBtnClicked(); });
    hud._UndoAdBtn = &undo;
    matchHud.push_back(&undo.gameObject());
    rb::Transform* u = &undo.transform();
    rb::Transform* undoFace = &ui.Face("Face", undo, 22).transform();
    ui.Icon("UndoIcon", undoFace, {0, 0.5f}, {38, 0}, 76, "undo", kButtonTextColor);
    ui.TextNode("UndoLabel", undoFace, kCenter, {40, 0}, {160, 80}, "UNDO", 56, kButtonTextColor);
    // The free count as the game keeps it (": 1"), for the state and the scripts; the badge shows it.
    hud._UndoCountTxt =
        &ui.TextNode("UndoCountTxt", u, kBottom, {0, 34}, {250, 50}, "", 40, kButtonTextColor);
    // Turns off the Text component and not its object, so the label is not drawn but can still be
    // found and written.
    hud._UndoCountTxt->SetEnabled(false);
    // The grey cover comes after the face, so it dims the icon and the label, and before the
    // badges, so those stay bright.
    hud._UndoBtnOff = &ui.Fill("UndoBtnOff", u);
    Ui::Picture(*hud._UndoBtnOff, {0.32f, 0.34f, 0.4f, 0.62f}, "rounded:0.3");
    // The count badge and the advert mark share one corner, offset and size, so only one should be
    // visible at a time. From here the badge starts hidden and the mark is left as Badge made it.
    hud._UndoCountBadge = &ui.Badge("UndoCountBadge", u, kTopRight, {-14, -10}, 78, "1");
    hud._UndoCountBadge->SetActive(false);
    // Depends on UiKit::Badge naming its text child "BadgeText"; the result of Find is used
    // directly, so the two names must change together.
    hud._UndoCountBadgeText =
        hud._UndoCountBadge->transform().Find("BadgeText")->gameObject().GetComponent<rb::Text>();
    hud._UndoAdImg = &ui.Badge("UndoAdImg", u, kTopRight, {-14, -10}, 78, "");
    ui.Icon("AdMark", &hud._UndoAdImg->transform(), kCenter, {0, 0}, 44, "ad", kWhite);

    rb::Button& skip = ui.ButtonNode("SkipBtn", root, kBottomRight, {-185, 150}, bottomButton, "",
                                     [h] { h->SkipBtnClicked(); });
    hud._SkipBtn = &skip.gameObject();
    matchHud.push_back(hud._SkipBtn);
    rb::Transform* skipFace = &ui.Face("Face", skip, 22).transform();
    ui.TextNode("SkipLabel", skipFace, kCenter, {-36, 0}, {160, 80}, "SKIP", 56, kButtonTextColor);
    ui.Icon("SkipIcon", skipFace, {1, 0.5f}, {-38, 0}, 70, "skip", kButtonTextColor);
    // No pointer to this mark is kept: unlike the one on undo, it is never swapped for a count.
    rb::GameObject& skipAd = ui.Badge("SkipAdImg", &skip.transform(), kTopRight, {-14, -10}, 78, "");
    ui.Icon("AdMark", &skipAd.transform(), kCenter, {0, 0}, 44, "ad", kWhite);

    // A bare parent for the button and its badge, so that one SetActive shows or hides both. It
    // starts hidden.
    rb::GameObject& steps = ui.Node("ExtraStepsPanel", root, kBottom, {0, 150}, {230, 150});
    steps.SetActive(false);
    hud._ExtraStepsPanel = &steps;
    matchHud.push_back(&steps);
    hud._ExtraStepsBtn = &ui.ButtonNode(
        "ExtraStepsBtn", &steps.transform(), kCenter, {0, 0}, {230, 150}, "", [h] { h->ActivateExtraStep(); },
        UiKit::kGoButtonColor);
    rb::Transform* stepsFace = &ui.Face("Face", *hud._ExtraStepsBtn, 20).transform();
    ui.Icon("StepIcon", stepsFace, {0, 0.5f}, {40, 0}, 80, "step", kWhite);
    hud._ExtraStepsCount =
        &ui.TextNode("ExtraStepsCount", stepsFace, kCenter, {40, 0}, {100, 80}, "+0", 56, kWhite);
    rb::GameObject& stepsBadge =
        ui.Badge("ExtraStepsBadge", &steps.transform(), kTopRight, {-10, -8}, 78, "", UiKit::kButtonColor);
    hud._ExtraPointsText = &ui.TextNode("ExtraPointsText", &stepsBadge.transform(), kCenter, {0, 0}, {60, 48},
                                        "+0", 36, kButtonTextColor);

    // This banner, the rope hint and the capture hint all sit at {0, 330} from the bottom edge, so
    // two of them shown together would overlap.
    hud._ExtraStepTextParent = &ui.Node("ExtraStepTextParent", root, kBottom, {0, 330}, {900, 92});
    Ui::Picture(*hud._ExtraStepTextParent, {0.05f, 0.08f, 0.16f, 0.7f}, "pill");
    ui.Icon("StepIcon", &hud._ExtraStepTextParent->transform(), {0, 0.5f}, {60, 0}, 60, "step", kButtonColor);
    hud._ExtraStepText = &ui.TextNode("ExtraStepText", &hud._ExtraStepTextParent->transform(), kCenter,
                                      {30, 0}, {760, 70}, "", 44);
    hud._ExtraStepTextParent->SetActive(false);
    matchHud.push_back(hud._ExtraStepTextParent);

    // Tutorial overlays and the on-screen hand.
    const Color tipColor{0.05f, 0.08f, 0.16f, 0.72f};
    hud._CreateRopeTut = &ui.Node("CreateRopeTut", root, kBottom, {0, 330}, {960, 110});
    Ui::Picture(*hud._CreateRopeTut, tipColor, "pill").SetRaycastTarget(false);
    ui.TextNode("CreateRopeTutText", &hud._CreateRopeTut->transform(), kCenter, {0, 0}, {880, 80},
                "DRAG A ROPE FROM POLE TO POLE", 48);
    // The only tutorial overlay whose starting state comes from the caller; the capture hint, the
    // undo hint and the hand start hidden.
    hud._CreateRopeTut->SetActive(showRopeTutorial);
    hud._ConquerAreaTut = &ui.Node("ConquerAreaTut", root, kBottom, {0, 330}, {960, 110});
    Ui::Picture(*hud._ConquerAreaTut, tipColor, "pill").SetRaycastTarget(false);
    ui.TextNode("ConquerAreaTutText", &hud._ConquerAreaTut->transform(), kCenter, {0, 0}, {880, 80},
                "CLOSE A BOX TO CAPTURE IT", 48);
    hud._ConquerAreaTut->SetActive(false);
    hud._UndoTutBG = &ui.Panel("UndoTutBG", root, kDimColor);
    // The dim layer lies over the buttons, the undo button included. With its press test off, the
    // undo press the hint asks for still gets through.
    hud._UndoTutBG->GetComponent<rb::Image>()->SetRaycastTarget(false);
    hud._UndoTutorial = &ui.Node("UndoTutorial", root, kBottomLeft, {360, 340}, {660, 110});
    Ui::Picture(*hud._UndoTutorial, kPanelColor, "pill").SetRaycastTarget(false);
    ui.TextNode("UndoTutorialText", &hud._UndoTutorial->transform(), kCenter, {0, 0}, {600, 80},
                "TAP UNDO TO TAKE IT BACK", 44);
    hud._UndoTutorial->SetActive(false);
    rb::GameObject& hand = ui.Node("Hand", root, kCenter, {0, 0}, {120, 120});
    // The hand is drawn over the things it points at, so it too must let presses pass.
    Ui::Picture(hand, kWhite, "icon:hand").SetRaycastTarget(false);
    hand.SetActive(false);
    hud._Hand = &hand.transform();
    // The overlays join the list whether they are visible now or not, so the list says what
    // belongs to the match HUD, not what is on show.
    matchHud.insert(matchHud.end(),
                    {hud._CreateRopeTut, hud._ConquerAreaTut, hud._UndoTutBG, hud._UndoTutorial, &hand});

    // The pause panel covers the whole match HUD (its buttons included: none takes a press under it).
    pausePanel.transform().SetAsLastSibling();

    // The advert offer for a bonus area, the streak's advert offer of extra steps, and the
    // extra-steps tutorial panel: three panels, each with its own title and buttons.
    rb::GameObject& offer = ui.Panel("ExtraPointsADPanel", root, kDimColor);
    hud._ExtraPointsADPanel = &offer;
    rb::GameObject* offerPtr = &offer;
    // The two answers end differently: NO THANKS closes the panel and then grants the normal
    // points, while WATCH AD only calls GiveExtraPointsAfterVideo and leaves the panel open at
    // this point.
    BuildWhenShown(offer, [h, offerPtr](UiKit& ui, rb::Transform* panel) {
        ui.TextNode("ExtraPointsADText", panel, kCenter, {0, 260}, {900, 200}, "BONUS AREA!", 96);
        ui.ButtonNode("WatchAdBtn", panel, kCenter, {0, 0}, {600, 160}, "WATCH AD",
                      [h] { h->GiveExtraPointsAfterVideo(); });
        ui.ButtonNode(
            "NoThanksBtn", panel, kCenter, {0, -200}, {600, 140}, "NO THANKS",
            [h, offerPtr] {
                offerPtr->SetActive(false);
                h->GiveNormalPoints();
            },
            UiKit::kQuietButtonColor);
    });
    rb::GameObject& stepsOffer = ui.Panel("ExtraStepsADPanel", root, kDimColor);
    hud._ExtraStepsADPanel = &stepsOffer;
    rb::GameObject* stepsOfferPtr = &stepsOffer;
    // NO THANKS only closes this panel; unlike the bonus area offer, declining makes no call to
    // the UIManager.
    BuildWhenShown(stepsOffer, [h, stepsOfferPtr](UiKit& ui, rb::Transform* panel) {
        ui.Icon("StepsOfferIcon", panel, kCenter, {0, 470}, 200, "step", kButtonColor);
        ui.TextNode("ExtraStepsADTitle", panel, kCenter, {0, 300}, {900, 160}, "EXTRA STEPS!", 96,
                    kButtonColor);
        // The "+2" is fixed text and is not read from the configuration, so it has to be kept in
        // step with what DoubleExtraStepsWithVideo grants.
        ui.TextNode("ExtraStepsADText", panel, kCenter, {0, 170}, {900, 100}, "Watch an advert for +2 steps",
                    48);
        rb::Button& doubleSteps = ui.ButtonNode("DoubleExtraStepsBtn", panel, kCenter, {0, -20}, {600, 160},
                                                "WATCH AD", [h] { h->DoubleExtraStepsWithVideo(); });
        ui.Icon("AdMark",
                &ui.Badge("AdImg", &doubleSteps.transform(), kTopRight, {-14, -10}, 84, "").transform(),
                kCenter, {0, 0}, 48, "ad", kWhite);
        ui.ButtonNode(
            "ExtraStepsNoThanksBtn", panel, kCenter, {0, -220}, {600, 140}, "NO THANKS",
            [stepsOfferPtr] { stepsOfferPtr->SetActive(false); }, UiKit::kQuietButtonColor);
    });
    rb::GameObject& stepsTut = ui.Panel("ExtraPointsTutPanel", root, kDimColor);
    hud._ExtraPointsTutPanel = &stepsTut;
    rb::GameObject* stepsTutPtr = &stepsTut;
    // OK just hides the panel, so the lambdas need the panel's pointer and not the UIManager's.
    BuildWhenShown(stepsTut, [stepsTutPtr](UiKit& ui, rb::Transform* panel) {
        ui.Icon("ExtraStepIcon", panel, kCenter, {0, 420}, 200, "step", kButtonColor);
        ui.TextNode("ExtraPointsTutText", panel, kCenter, {0, 200}, {900, 240}, "YOU EARNED AN EXTRA STEP!",
                    64);
        ui.ButtonNode(
            "ExtraPointsTutOk", panel, kCenter, {0, -100}, {400, 150}, "OK",
            [stepsTutPtr] { stepsTutPtr->SetActive(false); }, UiKit::kGoButtonColor);
    });

    // Level won: headline, score, leaderboard, continue.
    rb::GameObject& won = ui.Panel("LevelCompletePanel", root, kPanelColor);
    hud._LevelCompletePanel = &won;
    // The end panels are filled at once and not through BuildWhenShown, because the hud keeps
    // pointers to their labels. With late building those pointers would be unset until the panel
    // was first shown, and a text written before that would have nowhere to go.
    hud._LevelCompleteText = &ui.TextNode("LevelCompleteText", &won.transform(), kCenter, {0, 720},
                                          {1000, 200}, "", 130, kButtonColor);
    hud._ScoreTxt = &ui.TextNode("ScoreTxt", &won.transform(), kCenter, {0, 440}, {600, 100}, "", 72);
    FinalScoreRow(ui, &won.transform(), 520, hud._OpponentName, hud._WonUserScoreText,
                  hud._WonEnemyScoreText);
    // The leaderboard is placed inside the won panel, and its board component already has its
    // configuration from the start of Build.
    LeaderboardBuilder::Build(scene, won.transform(), canvasGo, board, hud, config);
    ui.ButtonNode(
        "ContinueBtn", &won.transform(), kCenter, {0, -500}, {600, 170}, "CONTINUE",
        [h] { h->OnLevelContinue(); }, UiKit::kGoButtonColor);

    // Level lost: retry.
    rb::GameObject& lost = ui.Panel("LevelFailPanel", root, kPanelColor);
    hud._LevelFailPanel = &lost;
    ui.TextNode("LevelFailText", &lost.transform(), kCenter, {0, 400}, {1000, 200}, "LEVEL FAILED", 120,
                kEnemyColor);
    // Each end panel has its own pair of score labels, so the hud holds separate Won and Lost
    // pointers; writing one pair does not change the other panel.
    FinalScoreRow(ui, &lost.transform(), 120, hud._OpponentName, hud._LostUserScoreText,
                  hud._LostEnemyScoreText);
    ui.ButtonNode(
        "RetryBtn", &lost.transform(), kCenter, {0, -300}, {600, 170}, "RETRY", [h] { h->OnLevelRetry(); },
        UiKit::kGoButtonColor);

    // The wrong-colour flash: a red veil over the whole screen.
    rb::GameObject& flash = ui.Fill("WrongColorEffect", root);
    // The picture sits on a child, while the hud is given the empty parent, which is what gets
    // switched on and off. The veil takes no presses, so play goes on under it.
    Ui::Picture(ui.Fill("Flash", &flash.transform()), {1, 0.15f, 0.1f, 0.35f}, "rect")
        .SetRaycastTarget(false);
    flash.SetActive(false);
    hud._WrongColorEffect = &flash.transform();

    // The start screen covers everything until the level's advert step is over.
    rb::GameObject& start = ui.Panel("StartScreen", root, {0.16f, 0.22f, 0.36f, 1}, true);
    // Opaque and made last among the canvas's children, so it covers every widget and panel above.
    // Anything added to the canvas after it would show through on top.
    hud._StartScreen = &start;
    ui.TextNode("Title", &start.transform(), kCenter, {0, 200}, {1000, 220}, "ROPEBOX", 170, kButtonColor);
    // Returned to the caller, which can put a message such as a level-loading error here; it is
    // empty otherwise.
    out.startScreenMessage =
        &ui.TextNode("StartScreenMessage", &start.transform(), kCenter, {0, -100}, {1000, 300}, "", 44);

    // Templates of the flying labels.
    rb::GameObject& pop = scene.CreateTemplate("ScoreAnim");
    // Templates are not made under the canvas, so the layer and the RectTransform are set by hand.
    pop.layer = GameLayers::UI;
    pop.AddComponent<rb::RectTransform>([](rb::RectTransform& rt) { rt.SetSizeDelta({220, 110}); });
    // The lambda takes uiPool and looks by reference, so it relies on AddComponent running it
    // before Build returns. Both the pool name and the return time are copied into the component,
    // ready for each label made from the template.
    pop.AddComponent<ReturnToPool>([&](ReturnToPool& r) {
        r._Pool = uiPool;
        r._Time = looks.scoreAnim.returnTime;
    });
    rb::GameObject& popText = ui.Fill("Text", &pop.transform());
    // "+1" is only the starting text of the template.
    Ui::Label(popText, "+1", looks.scoreAnim.fontSize).SetRaycastTarget(false);
    hud._ScoreAnim = &pop;

    // Unlike the score label, this template has no ReturnToPool, so nothing set up here takes a
    // coin away when its flight is over.
    rb::GameObject& coin = scene.CreateTemplate("CoinAnimObj");
    coin.layer = GameLayers::UI;
    coin.AddComponent<rb::RectTransform>([](rb::RectTransform& rt) { rt.SetSizeDelta({72, 72}); });
    Ui::Picture(coin, {1, 0.8f, 0.2f, 1}, "circle").SetRaycastTarget(false);
    // The same gold coin as the counter's: a darker rim and a star.
    Ui::Picture(ui.Fill("Rim", &coin.transform()), {0.85f, 0.55f, 0.05f, 1}, "ring:0.14")
        .SetRaycastTarget(false);
    // The proportions follow the counter's coin: a 40 unit star on a 72 unit disc here, 38 on 68
    // there. Change the colours and sizes of both together to keep them alike.
    Ui::Picture(ui.Node("Star", &coin.transform(), kCenter, {0, 0}, {40, 40}), {0.85f, 0.55f, 0.05f, 1},
                "icon:star")
        .SetRaycastTarget(false);
    hud._CoinAnimObj = &coin;

    return out;
}
