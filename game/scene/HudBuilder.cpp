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
#include "ui/Ui.h"

namespace {

using rb::Color;
using rb::Vec2;
using Ui = UiKit;

const Color kPanelColor = UiKit::kPanelColor;
const Color kDimColor = UiKit::kDimColor;
const Color kButtonColor = UiKit::kButtonColor;
const Color kButtonTextColor = UiKit::kButtonTextColor;
const Color kWhite = UiKit::kWhite;
const Color kPlayerColor = UiKit::kPlayerColor;
const Color kEnemyColor = UiKit::kEnemyColor;

constexpr Vec2 kTopLeft = UiKit::kTopLeft, kTop = UiKit::kTop, kTopRight = UiKit::kTopRight,
               kCenter = UiKit::kCenter, kBottomLeft = UiKit::kBottomLeft, kBottom = UiKit::kBottom,
               kBottomRight = UiKit::kBottomRight;

// The final score of both sides on an end panel: each side's number in its colour over its name.
void FinalScoreRow(UiKit& ui, rb::Transform* panel, float y, const std::string& opponent,
                   rb::Text*& userScore, rb::Text*& enemyScore) {
    rb::GameObject& row = ui.Node("FinalScore", panel, kCenter, {0, y}, {800, 170});
    rb::Transform* r = &row.transform();
    userScore = &ui.TextNode("FinalUserScore", r, {0.25f, 0.5f}, {0, 20}, {300, 120}, "0", 120, kPlayerColor);
    ui.TextNode("FinalUserName", r, {0.25f, 0.5f}, {0, -65}, {300, 50}, "YOU", 40, kPlayerColor);
    ui.TextNode("FinalScoreDash", r, kCenter, {0, 20}, {120, 120}, "-", 100);
    enemyScore =
        &ui.TextNode("FinalEnemyScore", r, {0.75f, 0.5f}, {0, 20}, {300, 120}, "0", 120, kEnemyColor);
    ui.TextNode("FinalEnemyName", r, {0.75f, 0.5f}, {0, -65}, {300, 50}, opponent, 40, kEnemyColor);
}

// A side's score card: a rounded face with a glow behind it for the side to move, the side's
// avatar drawn from discs (a round face for the player, a square robot head with an antenna for
// the opponent), its name and its score in the side's colour.
struct ScoreCard {
    rb::Image* avatar = nullptr;
    rb::Text* score = nullptr;
    rb::GameObject* card = nullptr;
    rb::GameObject* glow = nullptr;
};

ScoreCard BuildScoreCard(UiKit& ui, rb::Transform* parent, Vec2 anchor, float x, Color color,
                         const std::string& side, const std::string& name, bool robot) {
    ScoreCard out;
    rb::GameObject& card = ui.Node(side + "Card", parent, anchor, {x, -130}, {330, 230});
    out.card = &card;
    rb::Transform* c = &card.transform();
    out.glow = &ui.Node(side + "CardGlow", c, kCenter, {0, 0}, {356, 256});
    Ui::Picture(*out.glow, {color.r, color.g, color.b, 0.9f}).SetRaycastTarget(false);
    Ui::Picture(ui.Fill(side + "CardFace", c), UiKit::kCardColor).SetRaycastTarget(false);

    rb::GameObject& face = ui.Node(side + "Flag", c, {0, 0.5f}, {80, 20}, {120, 120});
    out.avatar = &Ui::Picture(face, color, robot ? "rounded" : "circle");
    out.avatar->SetRaycastTarget(false);
    rb::Transform* f = &face.transform();
    const Color dark{0.1f, 0.1f, 0.16f, 1};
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
        Ui::Picture(ui.Node(side + "Antenna", f, kTop, {0, 14}, {8, 30}), color, "rect")
            .SetRaycastTarget(false);
        Ui::Picture(ui.Node(side + "AntennaTip", f, kTop, {0, 32}, {22, 22}), kWhite, "circle")
            .SetRaycastTarget(false);
    }

    ui.TextNode(side + "Name", c, {1, 0.5f}, {-90, 62}, {170, 60}, name, 40, color);
    out.score = &ui.TextNode(side + "ScoreText", c, {1, 0.5f}, {-90, -20}, {170, 110}, "0", 88, color);
    return out;
}

}  // namespace

HudObjects HudBuilder::Build(rb::Scene& scene, const GameConfig& config, const GameLooks& looks,
                             const std::string& uiPool, bool showRopeTutorial) {
    Ui ui(scene);
    HudObjects out;

    rb::GameObject& canvasGo = scene.CreateGameObject("HUD");
    canvasGo.layer = GameLayers::UI;
    canvasGo.AddComponent<rb::Canvas>([](rb::Canvas& c) {
        c.SetReferenceResolution({1080, 1920});
        c.SetScreenMatchMode(rb::Canvas::ScreenMatchMode::Expand);
    });
    rb::Transform* root = &canvasGo.transform();
    out.canvas = root;

    UIManager& hud = canvasGo.AddComponent<UIManager>();
    config.Apply(hud);
    FakeLeaderboard& board = canvasGo.AddComponent<FakeLeaderboard>();
    config.Apply(board);
    out.hud = &hud;
    out.leaderboard = &board;

    // The in-match score group: a card for each side at the top corners (avatar, name, score), the
    // turn indicator between; the card of the side to move is lit.
    rb::GameObject& scores = ui.Node("ScoreParent", root, kTop, {0, -150}, {1080, 300});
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
    out.turnIndicatorText =
        &ui.TextNode("TurnIndicatorText", &turn.transform(), kTop, {0, -50}, {360, 90}, "", 56);
    ui.TextNode("TurnLabel", &turn.transform(), kTop, {0, -125}, {360, 60}, "TURN", 40);

    // Level number and progress bar.
    std::vector<rb::GameObject*>& matchHud = hud._MatchHud;
    matchHud.push_back(
        &ui.TextNode("LevelLabel", root, kTop, {0, -330}, {300, 50}, "LEVEL", 40).gameObject());
    hud._LevelNumberText = &ui.TextNode("LevelNumberText", root, kTop, {0, -385}, {300, 70}, "1", 64);
    matchHud.push_back(&hud._LevelNumberText->gameObject());
    rb::GameObject& bar = ui.Node("LevelProgress", root, kTop, {0, -460}, {800, 32});
    Ui::Picture(bar, {0, 0, 0, 0.35f});
    matchHud.push_back(&bar);
    rb::Image& fill = Ui::Picture(ui.Fill("LevelProgressImg", &bar.transform()), kButtonColor, "bar");
    fill.SetType(rb::Image::Type::Filled);
    fill.SetFillMethod(rb::Image::FillMethod::Horizontal);
    fill.SetFillAmount(0);
    fill.SetRaycastTarget(false);
    hud._LevelProgressImg = &fill;
    rb::GameObject& marker = ui.Node("LevelProgressIndicator", &bar.transform(), kCenter,
                                     {hud._ProgressIndicatorExtent.min, 0}, {48, 48});
    Ui::Picture(marker, kWhite, "circle").SetRaycastTarget(false);
    hud._LevelProgressIndicator = marker.GetComponent<rb::RectTransform>();
    hud._CurrentLevelInProgress =
        &ui.TextNode("CurrentLevelInProgress", &bar.transform(), {1, 0.5f}, {60, 0}, {100, 50}, "1", 36);

    // Coins (top left, under the flag): a pill that opens the shop, and the pause button (top right).
    rb::Button& coinPill =
        ui.ButtonNode("ShopBtn", root, kTopLeft, {180, -330}, {300, 92}, "", nullptr, {0, 0, 0, 0.3f});
    coinPill.gameObject().GetComponent<rb::Image>()->SetSprite("pill");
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
    hud._CoinsTxt = &ui.TextNode("CoinsTxt", &coinPill.transform(), kCenter, {0, 0}, {150, 64}, "0", 44);
    rb::GameObject& plus = ui.Node("ShopPlus", &coinPill.transform(), {1, 0.5f}, {-40, 0}, {60, 60});
    Ui::Picture(plus, {0.3f, 0.78f, 0.35f, 1}, "circle").SetRaycastTarget(false);
    Ui::Picture(ui.Node("ShopPlusIcon", &plus.transform(), kCenter, {0, 0}, {36, 36}), kWhite, "icon:plus")
        .SetRaycastTarget(false);

    UIManager* h = &hud;
    rb::GameObject& pausePanel = ui.Panel("PausePanel", root, kDimColor);
    rb::GameObject* pp = &pausePanel;
    matchHud.push_back(&ui.ButtonNode("PauseBtn", root, kTopRight, {-80, -330}, {100, 100}, "II", [h, pp] {
                              pp->SetActive(true);
                              h->OnGamePaused();
                          }).gameObject());
    ui.TextNode("PausedText", &pausePanel.transform(), kCenter, {0, 300}, {800, 140}, "PAUSED", 110);
    ui.ButtonNode("ResumeBtn", &pausePanel.transform(), kCenter, {0, 40}, {520, 150}, "RESUME", [h, pp] {
        pp->SetActive(false);
        h->OnGameResumed();
    });
    ui.ButtonNode("ResetBtn", &pausePanel.transform(), kCenter, {0, -160}, {520, 150}, "RESTART",
                  [h] { h->OnLevelReset(); });

    // Bottom row: undo, extra steps, skip.
    rb::Button& undo = ui.ButtonNode("UndoAdBtn", root, kBottomLeft, {180, 170}, {250, 200}, "UNDO",
                                     [h] { h->OnUndoBtnClicked(); });
    hud._UndoAdBtn = &undo;
    matchHud.push_back(&undo.gameObject());
    rb::Transform* u = &undo.transform();
    hud._UndoCountTxt =
        &ui.TextNode("UndoCountTxt", u, kBottom, {0, 34}, {250, 50}, "", 40, kButtonTextColor);
    hud._UndoAdImg = &ui.Node("UndoAdImg", u, kTopRight, {-10, -10}, {70, 70});
    Ui::Picture(*hud._UndoAdImg, kEnemyColor, "icon:ad").SetRaycastTarget(false);
    hud._UndoBtnOff = &ui.Fill("UndoBtnOff", u);
    Ui::Picture(*hud._UndoBtnOff, {0.3f, 0.3f, 0.3f, 0.6f});

    rb::Button& skip = ui.ButtonNode("SkipBtn", root, kBottomRight, {-180, 170}, {250, 200}, "SKIP",
                                     [h] { h->SkipBtnClicked(); });
    hud._SkipBtn = &skip.gameObject();
    matchHud.push_back(hud._SkipBtn);
    Ui::Picture(ui.Node("SkipAdImg", &skip.transform(), kTopRight, {-10, -10}, {70, 70}), kEnemyColor,
                "icon:ad")
        .SetRaycastTarget(false);

    rb::GameObject& steps = ui.Node("ExtraStepsPanel", root, kBottom, {0, 170}, {240, 200});
    steps.SetActive(false);
    hud._ExtraStepsPanel = &steps;
    matchHud.push_back(&steps);
    hud._ExtraStepsBtn = &ui.ButtonNode("ExtraStepsBtn", &steps.transform(), kCenter, {0, 0}, {240, 200}, "",
                                        [h] { h->ActivateExtraStep(); });
    ui.TextNode("ExtraStepsLabel", &hud._ExtraStepsBtn->transform(), kCenter, {0, 30}, {240, 60},
                "EXTRA STEP", 36, kButtonTextColor);
    hud._ExtraStepsCount = &ui.TextNode("ExtraStepsCount", &hud._ExtraStepsBtn->transform(), kCenter,
                                        {0, -40}, {240, 60}, "+0", 48, kButtonTextColor);
    hud._ExtraPointsText =
        &ui.TextNode("ExtraPointsText", &steps.transform(), kTopRight, {0, 0}, {110, 70}, "+0", 44);

    hud._ExtraStepTextParent = &ui.Node("ExtraStepTextParent", root, kBottom, {0, 340}, {900, 80});
    Ui::Picture(*hud._ExtraStepTextParent, kDimColor);
    hud._ExtraStepText = &ui.TextNode("ExtraStepText", &hud._ExtraStepTextParent->transform(), kCenter,
                                      {0, 0}, {880, 70}, "", 44);
    hud._ExtraStepTextParent->SetActive(false);
    matchHud.push_back(hud._ExtraStepTextParent);

    // Tutorial overlays and the on-screen hand.
    hud._CreateRopeTut = &ui.Node("CreateRopeTut", root, kBottom, {0, 460}, {960, 110});
    Ui::Picture(*hud._CreateRopeTut, kDimColor).SetRaycastTarget(false);
    ui.TextNode("CreateRopeTutText", &hud._CreateRopeTut->transform(), kCenter, {0, 0}, {940, 100},
                "DRAG A ROPE FROM POLE TO POLE", 48);
    hud._CreateRopeTut->SetActive(showRopeTutorial);
    hud._ConquerAreaTut = &ui.Node("ConquerAreaTut", root, kBottom, {0, 460}, {960, 110});
    Ui::Picture(*hud._ConquerAreaTut, kDimColor).SetRaycastTarget(false);
    ui.TextNode("ConquerAreaTutText", &hud._ConquerAreaTut->transform(), kCenter, {0, 0}, {940, 100},
                "CLOSE A BOX TO CAPTURE IT", 48);
    hud._ConquerAreaTut->SetActive(false);
    hud._UndoTutBG = &ui.Panel("UndoTutBG", root, kDimColor);
    hud._UndoTutBG->GetComponent<rb::Image>()->SetRaycastTarget(false);
    hud._UndoTutorial = &ui.Node("UndoTutorial", root, kBottomLeft, {330, 400}, {600, 120});
    Ui::Picture(*hud._UndoTutorial, kPanelColor).SetRaycastTarget(false);
    ui.TextNode("UndoTutorialText", &hud._UndoTutorial->transform(), kCenter, {0, 0}, {580, 110},
                "TAP UNDO TO TAKE IT BACK", 40);
    hud._UndoTutorial->SetActive(false);
    rb::GameObject& hand = ui.Node("Hand", root, kCenter, {0, 0}, {120, 120});
    Ui::Picture(hand, kWhite, "icon:hand").SetRaycastTarget(false);
    hand.SetActive(false);
    hud._Hand = &hand.transform();
    matchHud.insert(matchHud.end(),
                    {hud._CreateRopeTut, hud._ConquerAreaTut, hud._UndoTutBG, hud._UndoTutorial, &hand});

    // The advert offer for a bonus area, the streak's advert offer of extra steps, and the
    // extra-steps tutorial panel: three panels, each with its own title and buttons.
    rb::GameObject& offer = ui.Panel("ExtraPointsADPanel", root, kDimColor);
    hud._ExtraPointsADPanel = &offer;
    rb::GameObject* offerPtr = &offer;
    ui.TextNode("ExtraPointsADText", &offer.transform(), kCenter, {0, 260}, {900, 200}, "BONUS AREA!", 96);
    ui.ButtonNode("WatchAdBtn", &offer.transform(), kCenter, {0, 0}, {600, 160}, "WATCH AD",
                  [h] { h->GiveExtraPointsAfterVideo(); });
    ui.ButtonNode("NoThanksBtn", &offer.transform(), kCenter, {0, -200}, {600, 140}, "NO THANKS",
                  [h, offerPtr] {
                      offerPtr->SetActive(false);
                      h->GiveNormalPoints();
                  },
                  {0.8f, 0.8f, 0.8f, 1});
    rb::GameObject& stepsOffer = ui.Panel("ExtraStepsADPanel", root, kDimColor);
    hud._ExtraStepsADPanel = &stepsOffer;
    rb::GameObject* stepsOfferPtr = &stepsOffer;
    ui.TextNode("ExtraStepsADTitle", &stepsOffer.transform(), kCenter, {0, 300}, {900, 160}, "EXTRA STEPS!",
                96, kButtonColor);
    ui.TextNode("ExtraStepsADText", &stepsOffer.transform(), kCenter, {0, 170}, {900, 100},
                "Watch an advert for +2 steps", 48);
    rb::Button& doubleSteps = ui.ButtonNode("DoubleExtraStepsBtn", &stepsOffer.transform(), kCenter, {0, -20},
                                            {600, 160}, "WATCH AD", [h] { h->DoubleExtraStepsWithVideo(); });
    Ui::Picture(ui.Node("AdImg", &doubleSteps.transform(), kTopRight, {-10, -10}, {70, 70}), kEnemyColor,
                "icon:ad")
        .SetRaycastTarget(false);
    ui.ButtonNode("ExtraStepsNoThanksBtn", &stepsOffer.transform(), kCenter, {0, -220}, {600, 140},
                  "NO THANKS", [stepsOfferPtr] { stepsOfferPtr->SetActive(false); }, {0.8f, 0.8f, 0.8f, 1});
    rb::GameObject& stepsTut = ui.Panel("ExtraPointsTutPanel", root, kDimColor);
    hud._ExtraPointsTutPanel = &stepsTut;
    rb::GameObject* stepsTutPtr = &stepsTut;
    ui.TextNode("ExtraPointsTutText", &stepsTut.transform(), kCenter, {0, 200}, {900, 240},
                "YOU EARNED AN EXTRA STEP!", 64);
    ui.ButtonNode("ExtraPointsTutOk", &stepsTut.transform(), kCenter, {0, -100}, {400, 150}, "OK",
                  [stepsTutPtr] { stepsTutPtr->SetActive(false); });

    // Level won: headline, score, leaderboard, continue.
    rb::GameObject& won = ui.Panel("LevelCompletePanel", root, kPanelColor);
    hud._LevelCompletePanel = &won;
    hud._LevelCompleteText = &ui.TextNode("LevelCompleteText", &won.transform(), kCenter, {0, 720},
                                          {1000, 200}, "", 130, kButtonColor);
    hud._ScoreTxt = &ui.TextNode("ScoreTxt", &won.transform(), kCenter, {0, 440}, {600, 100}, "", 72);
    FinalScoreRow(ui, &won.transform(), 520, hud._OpponentName, hud._WonUserScoreText,
                  hud._WonEnemyScoreText);
    LeaderboardBuilder::Build(scene, won.transform(), canvasGo, board, hud, config);
    ui.ButtonNode("ContinueBtn", &won.transform(), kCenter, {0, -500}, {600, 170}, "CONTINUE",
                  [h] { h->OnLevelContinue(); });

    // Level lost: retry.
    rb::GameObject& lost = ui.Panel("LevelFailPanel", root, kPanelColor);
    hud._LevelFailPanel = &lost;
    ui.TextNode("LevelFailText", &lost.transform(), kCenter, {0, 400}, {1000, 200}, "LEVEL FAILED", 120,
                kEnemyColor);
    FinalScoreRow(ui, &lost.transform(), 120, hud._OpponentName, hud._LostUserScoreText,
                  hud._LostEnemyScoreText);
    ui.ButtonNode("RetryBtn", &lost.transform(), kCenter, {0, -300}, {600, 170}, "RETRY",
                  [h] { h->OnLevelRetry(); });

    // The wrong-colour flash: a red veil over the whole screen.
    rb::GameObject& flash = ui.Fill("WrongColorEffect", root);
    Ui::Picture(ui.Fill("Flash", &flash.transform()), {1, 0.15f, 0.1f, 0.35f}, "rect")
        .SetRaycastTarget(false);
    flash.SetActive(false);
    hud._WrongColorEffect = &flash.transform();

    // The start screen covers everything until the level's advert step is over.
    rb::GameObject& start = ui.Panel("StartScreen", root, {0.16f, 0.22f, 0.36f, 1}, true);
    hud._StartScreen = &start;
    ui.TextNode("Title", &start.transform(), kCenter, {0, 200}, {1000, 220}, "ROPEBOX", 170, kButtonColor);
    out.startScreenMessage =
        &ui.TextNode("StartScreenMessage", &start.transform(), kCenter, {0, -100}, {1000, 300}, "", 44);

    // Templates of the flying labels.
    rb::GameObject& pop = scene.CreateTemplate("ScoreAnim");
    pop.layer = GameLayers::UI;
    pop.AddComponent<rb::RectTransform>([](rb::RectTransform& rt) { rt.SetSizeDelta({220, 110}); });
    pop.AddComponent<ReturnToPool>([&](ReturnToPool& r) {
        r._Pool = uiPool;
        r._Time = looks.scoreAnim.returnTime;
    });
    rb::GameObject& popText = ui.Fill("Text", &pop.transform());
    Ui::Label(popText, "+1", looks.scoreAnim.fontSize).SetRaycastTarget(false);
    hud._ScoreAnim = &pop;

    rb::GameObject& coin = scene.CreateTemplate("CoinAnimObj");
    coin.layer = GameLayers::UI;
    coin.AddComponent<rb::RectTransform>([](rb::RectTransform& rt) { rt.SetSizeDelta({72, 72}); });
    Ui::Picture(coin, {1, 0.8f, 0.2f, 1}, "circle").SetRaycastTarget(false);
    // The same gold coin as the counter's: a darker rim and a star.
    Ui::Picture(ui.Fill("Rim", &coin.transform()), {0.85f, 0.55f, 0.05f, 1}, "ring:0.14")
        .SetRaycastTarget(false);
    Ui::Picture(ui.Node("Star", &coin.transform(), kCenter, {0, 0}, {40, 40}), {0.85f, 0.55f, 0.05f, 1},
                "icon:star")
        .SetRaycastTarget(false);
    hud._CoinAnimObj = &coin;

    return out;
}
