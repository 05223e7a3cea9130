/*
 * Builds one JSON snapshot of the running game from the harness's queries, the game's singletons
 * and the services. BuildState first makes the deferred screens, then numbers the poles of the
 * current layout, so that lines, areas, ropes and the tutorial can name a pole by its position in
 * the "poles" array. The helpers above it each turn one part of the game into a JSON value and
 * give null when the object they read is absent. Keys come out in the order they are inserted,
 * because the JSON type is the ordered one.
 */
#include "sim/StateDump.h"

#include <cmath>
#include <map>
#include <string>

#include "game/ai/AIController.h"
#include "game/audio/SoundManager.h"
#include "game/board/CaptureArea.h"
#include "game/board/ConnectorTip.h"
#include "game/board/GameController.h"
#include "game/board/LevelDetailScript.h"
#include "game/board/Multiplier.h"
#include "game/board/StatsManager.h"
#include "game/common/Utilities.h"
#include "game/levels/DataStrings.h"
#include "game/levels/LevelManager.h"
#include "game/rope/CustomRopeGeneratorBase.h"
#include "game/ui/CoinRewards.h"
#include "game/ui/DynamicScrollViewItem.h"
#include "game/ui/FakeLeaderboard.h"
#include "game/ui/GUIManager.h"
#include "game/ui/IncrementalSystem.h"
#include "game/ui/SceneLoader.h"
#include "game/ui/ShopScreen.h"
#include "game/ui/UIManager.h"
#include "services/AdCardView.h"
#include "services/AdService.h"
#include "services/GameServices.h"
#include "services/Links.h"
#include "services/RatePrompt.h"
#include "sim/Buttons.h"
#include "sim/Harness.h"
#include "store/Settings.h"
#include "ui/RectTransform.h"
#include "ui/RecyclingScrollView.h"
#include "ui/Text.h"
#include "ui/Ui.h"

namespace sim {
namespace {

using Json = nlohmann::ordered_json;

// The length of the well-formed UTF-8 sequence at s[i], or 0 when the byte there starts none.
size_t Utf8Length(const std::string& s, size_t i) {
    // The cast matters: char may be signed, and then bytes from 0x80 up would compare as negative
    // numbers.
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    // The lead byte gives the length. 0xc0 and 0xc1 are left out because they could only begin
    // overlong forms, and bytes above 0xf4 would lead past U+10FFFF.
    size_t n = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    // The size test also covers a sequence cut off by the end of the string, and it must come
    // before the loop reads the following bytes.
    if (n == 0 || i + n > s.size()) return 0;
    // Each continuation byte has the bits 10xxxxxx. For c3 a9 the lead gives n = 2, and a9 & c0 is
    // 80, so the length is 2; for c3 28 the test fails and the result is 0.
    for (size_t k = 1; k < n; ++k)
        if ((b(i + k) & 0xc0) != 0x80) return 0;
    // No overlong forms, no surrogates, nothing past U+10FFFF.
    if (n == 3 && ((c == 0xe0 && b(i + 1) < 0xa0) || (c == 0xed && b(i + 1) > 0x9f))) return 0;
    if (n == 4 && ((c == 0xf0 && b(i + 1) < 0x90) || (c == 0xf4 && b(i + 1) > 0x8f))) return 0;
    return n;
}

// A saved key as JSON text can hold it: the settings file allows any bytes in a key, JSON only
// UTF-8, so every byte outside a well-formed sequence is written as \xNN (and a backslash as \\).
std::string PrintableKey(const std::string& key) {
    // Doubling the backslash keeps distinct keys distinct: the single byte ff becomes \xff, while
    // a key that already holds those four characters becomes \\xff.
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < key.size();) {
        const size_t n = Utf8Length(key, i);
        if (n == 0) {
            // Step over one byte only, not the length its lead byte promised, so that a valid
            // character right after a bad byte is still kept as text.
            const auto c = static_cast<unsigned char>(key[i++]);
            out += "\\x";
            // High half first, then the low half: byte e9 gives 'e' and '9'.
            out += hex[c >> 4];
            out += hex[c & 0xf];
        } else if (key[i] == '\\') {
            out += "\\\\";
            ++i;
        } else {
            out.append(key, i, n);
            i += n;
        }
    }
    return out;
}

// Four decimals: enough for positions and times, and short to read.
double Round(double v) {
    // For example 1.23456 becomes 12345.6, rounds to 12346 and comes back as 1.2346. Exact halves
    // round away from zero.
    return std::round(v * 1e4) / 1e4;
}

Json Vec(rb::Vec3 v) {
    return Json::array({Round(v.x), Round(v.y), Round(v.z)});
}

const char* StateName(GameState s) {
    switch (s) {
        case GameState::Idle:
            return "Idle";
        case GameState::Gameplay:
            return "Gameplay";
        case GameState::Completed:
            return "Completed";
        case GameState::Failed:
            return "Failed";
    }
    // Reached only when the value is none of the cases above; the function then still returns a
    // valid string.
    return "Idle";
}

const char* TurnName(DrawTurn t) {
    return t == DrawTurn::Enemy ? "Enemy" : "Player";
}

// The player's flag is tested first, so "player" is the answer if both flags are set.
const char* Side(bool byPlayer, bool byEnemy) {
    return byPlayer ? "player" : byEnemy ? "enemy" : "none";
}

// Pole index by transform: the poles themselves, and the holders a listed layout names as corners.
class PoleIndex {
  public:
    explicit PoleIndex(const std::vector<ConnectorTip*>& poles) {
        // Empty slots get no entry but still use up their number, so an index here matches the
        // position in the state's "poles" array, where such a slot is written as null.
        for (size_t i = 0; i < poles.size(); ++i)
            if (poles[i]) index[&poles[i]->transform()] = static_cast<int>(i);
    }
    // Tries the transform itself first, then the first ConnectorTip found beneath it, hidden ones
    // included. The result is null for a null transform and for one that leads to no listed pole.
    Json Of(const rb::Transform* t) const {
        if (!t) return nullptr;
        auto it = index.find(t);
        if (it != index.end()) return it->second;
        if (const ConnectorTip* inside = t->gameObject().GetComponentInChildren<ConnectorTip>(true)) {
            it = index.find(&inside->transform());
            if (it != index.end()) return it->second;
        }
        return nullptr;
    }
    Json Pair(const AdjacentLines& line) const { return Json::array({Of(line._Pair[0]), Of(line._Pair[1])}); }

  private:
    // Keyed by address without owning the transforms, so an index is good only while the poles it
    // was built from exist. BuildState makes a new one for each snapshot.
    std::map<const rb::Transform*, int> index;
};

// Depth first, testing the object before its children, so the first match in hierarchy order wins.
// Hidden objects are found too. The transform must not be null.
const rb::GameObject* FindBelow(const rb::Transform* t, const char* name) {
    if (t->gameObject().name == name) return &t->gameObject();
    for (const rb::Transform* c : t->Children())
        if (const rb::GameObject* go = FindBelow(c, name)) return go;
    return nullptr;
}

// A missing text object gives null, which keeps it apart from an existing one whose text is empty.
Json Text(const rb::Text* t) {
    if (!t) return nullptr;
    return t->text();
}

Json Shown(const rb::GameObject* go) {
    if (!go) return nullptr;
    // This asks about the whole chain of parents: an object that is switched on under a hidden
    // panel counts as not shown.
    return go->activeInHierarchy();
}

Json Shown(const rb::Component* c) {
    if (!c) return nullptr;
    return c->gameObject().activeInHierarchy();
}

// The order decides: an ad-based area takes the value held by its Multiplier object, and without
// that object it falls through to the plain multiplier test. An area with neither is worth 1.
int AreaValue(const CaptureArea& a) {
    if (a._AdBasedMulti && a._Multiplier) return a._Multiplier->value;
    if (a._HasMultiplier) return a._MultiVal;
    return 1;
}

// The keys are the field names of the objects read, so a script can refer to a text by the field
// that holds it. The controller may be null while the HUD exists; the entries read through it are
// then null.
Json Hud(const UIManager* hud, const GameController* gc) {
    if (!hud) return nullptr;
    const FakeLeaderboard* lb = gc ? gc->_FakeLeaderboard : nullptr;
    Json h = Json::object();
    h["_LevelNumberText"] = Text(hud->_LevelNumberText);
    h["_ScoreTxt"] = Text(hud->_ScoreTxt);
    h["_UserScoreText"] = Text(hud->_UserScoreText);
    h["_EnemyScoreText"] = Text(hud->_EnemyScoreText);
    h["_TurnIndicatorText"] = Text(gc ? gc->_TurnIndicatorText : nullptr);
    h["_LevelCompleteText"] = Text(hud->_LevelCompleteText);
    h["_WonUserScoreText"] = Text(hud->_WonUserScoreText);
    h["_WonEnemyScoreText"] = Text(hud->_WonEnemyScoreText);
    h["_LostUserScoreText"] = Text(hud->_LostUserScoreText);
    h["_LostEnemyScoreText"] = Text(hud->_LostEnemyScoreText);
    h["_CurrentLevelInProgress"] = Text(hud->_CurrentLevelInProgress);
    h["_UndoCountTxt"] = Text(hud->_UndoCountTxt);
    h["_ExtraPointsText"] = Text(hud->_ExtraPointsText);
    h["_ExtraStepText"] = Text(hud->_ExtraStepText);
    h["_ExtraStepsCount"] = Text(hud->_ExtraStepsCount);
    h["_CoinsTxt"] = Text(hud->_CoinsTxt);
    h["_LevelScoreTxt"] = Text(hud->_LevelScoreTxt);
    h["_MultiplierTxt"] = Text(hud->_MultiplierTxt);
    h["_TotalLevelScoreText"] = Text(hud->_TotalLevelScoreText);
    h["_Rank"] = Text(lb ? lb->_Rank : nullptr);
    h["_Name"] = Text(lb ? lb->_Name : nullptr);

    // Visibility is kept apart from the texts above, because a text keeps its content while its
    // panel is hidden.
    Json v = Json::object();
    v["_StartScreen"] = Shown(hud->_StartScreen);
    v["_LevelCompletePanel"] = Shown(hud->_LevelCompletePanel);
    v["_LevelFailPanel"] = Shown(hud->_LevelFailPanel);
    v["_ScoreParent"] = Shown(hud->_ScoreParent);
    v["_UndoAdBtn"] = Shown(hud->_UndoAdBtn);
    v["_UndoAdImg"] = Shown(hud->_UndoAdImg);
    v["_UndoBtnOff"] = Shown(hud->_UndoBtnOff);
    v["_SkipBtn"] = Shown(hud->_SkipBtn);
    v["_ExtraPointsTutPanel"] = Shown(hud->_ExtraPointsTutPanel);
    v["_ExtraPointsADPanel"] = Shown(hud->_ExtraPointsADPanel);
    v["_ExtraStepsADPanel"] = Shown(hud->_ExtraStepsADPanel);
    v["_ExtraStepsPanel"] = Shown(hud->_ExtraStepsPanel);
    v["_ExtraStepsBtn"] = Shown(hud->_ExtraStepsBtn);
    v["_ExtraStepTextParent"] = Shown(hud->_ExtraStepTextParent);
    v["_CreateRopeTut"] = Shown(hud->_CreateRopeTut);
    v["_ConquerAreaTut"] = Shown(hud->_ConquerAreaTut);
    v["_UndoTutorial"] = Shown(hud->_UndoTutorial);
    v["_UndoTutBG"] = Shown(hud->_UndoTutBG);
    v["_ExtraStepsTutPanel"] = Shown(hud->_ExtraStepsTutPanel);
    v["_Hand"] = Shown(hud->_Hand ? &hud->_Hand->gameObject() : nullptr);
    v["_TutorialHand"] = Shown(gc && gc->_TutorialHand ? &gc->_TutorialHand->gameObject() : nullptr);
    v["_Leaderboard"] = Shown(lb ? lb->_Leaderboard : nullptr);
    h["visible"] = std::move(v);

    // A button can be on screen and still refuse presses, so this is reported separately from
    // "visible".
    Json in = Json::object();
    in["_UndoAdBtn"] = hud->_UndoAdBtn ? Json(hud->_UndoAdBtn->IsInteractable()) : Json(nullptr);
    in["_ExtraStepsBtn"] = hud->_ExtraStepsBtn ? Json(hud->_ExtraStepsBtn->IsInteractable()) : Json(nullptr);
    h["interactable"] = std::move(in);
    return h;
}

// The coin economy: the counter, the saved total, coins in flight, and the shop with its two
// upgrades.
Json Coins(const UIManager* hud) {
    if (!hud) return nullptr;
    Json c = Json::object();
    c["counter"] = Text(hud->_CoinsTxt);
    // Read from the settings, not from the HUD, so it can differ from the counter's text above. A
    // key that was never saved reads as 0.
    c["saved"] = rb::Settings::Current().GetInt(DataStrings::_Money, 0);
    // Flying coins are active copies of the coin template under the HUD canvas (the UI pool's group).
    int flying = 0;
    // Copies are recognised by having exactly the template's name, so giving them another name
    // would make this count drop to 0. Inactive children are left out, and without a template the
    // count stays 0.
    if (hud->_CoinAnimObj)
        for (const rb::Transform* child : hud->transform().Children())
            if (child->gameObject().name == hud->_CoinAnimObj->name && child->gameObject().activeSelf())
                ++flying;
    c["flying"] = flying;
    const CoinRewards* rewards = CoinRewards::Instance();
    c["owed"] = rewards ? Json(rewards->CoinsOwed()) : Json(nullptr);
    c["winReward"] = rewards ? Json(rewards->WinReward()) : Json(nullptr);
    c["flash"] = hud->FlashRunning();
    return c;
}

Json ShopItem(const char* name, int level, float price, float bonus, const rb::GameObject* group) {
    Json i = Json::object();
    i["name"] = name;
    i["level"] = level;
    // The cast drops any fraction: a price of 149.9 is written as 149.
    i["price"] = static_cast<int64_t>(price);
    i["bonus"] = Round(bonus);
    // One button that can be pressed anywhere under the group is enough, hidden ones included. It
    // stays false when there is no group or the group holds no button.
    bool on = false;
    if (group)
        for (const rb::Button* b : group->GetComponentsInChildren<rb::Button>(true))
            on = on || b->IsInteractable();
    i["interactable"] = on;
    return i;
}

Json Shop() {
    const IncrementalSystem* shop = IncrementalSystem::Instance();
    if (!shop) return nullptr;
    const ShopScreen* screen = ShopScreen::Instance();
    Json s = Json::object();
    // Without a shop screen the shop counts as closed, while its coins and items are still
    // reported from IncrementalSystem.
    s["open"] = screen ? screen->IsOpen() : false;
    s["coins"] = IncrementalSystem::SavedCoins();
    s["items"] = Json::array({ShopItem("speed", shop->SpeedLevel(), shop->SpeedPrice(),
                                       shop->CurrentSpeedIncrease(), shop->_SpeedBtn),
                              ShopItem("multiplier", shop->MultiplierLevel(), shop->MultiplierPrice(),
                                       shop->CurrentMultiplier(), shop->_MultiplierBtn)});
    return s;
}

Json Adverts() {
    const rb::AdService& ads = rb::AdService::Get();
    Json a = Json::object();
    // The card tells what is on screen now. The "interstitial", "rewarded" and "reward" entries
    // below come from the configuration, which decides how coming requests are answered, and the
    // remaining numbers are running counts.
    const rb::AdCard& card = ads.Card();
    a["showing"] = card.kind == rb::AdKind::Interstitial ? "interstitial"
                   : card.kind == rb::AdKind::Rewarded   ? "rewarded"
                                                         : "none";
    a["secondsLeft"] = Round(card.secondsLeft);
    a["interstitial"] = ads.config.interstitialMode == rb::InterstitialMode::Show ? "show" : "none";
    a["rewarded"] = ads.config.rewardedReady ? "ready" : "unready";
    a["reward"] = ads.config.rewardEarned ? "earned" : "declined";
    const rb::AdStats& s = ads.stats();
    a["interstitialRequests"] = s.interstitialRequests;
    a["interstitialsShown"] = s.interstitialsShown;
    a["rewardedRequests"] = s.rewardedRequests;
    a["rewardedShown"] = s.rewardedShown;
    a["rewardsEarned"] = s.rewardsEarned;
    return a;
}

// An object of the active scene by name, or nullptr.
const rb::GameObject* Named(const char* name) {
    // Template roots are skipped with everything below them, so a match is never taken from a
    // template's tree. The first root that contains the name wins.
    for (const rb::GameObject* root : rb::ActiveScene().Roots())
        if (!root->isTemplate())
            if (const rb::GameObject* go = FindBelow(&root->transform(), name)) return go;
    return nullptr;
}

Json AdvertCard() {
    // The search includes inactive views, so the card is described even while it is hidden;
    // "visible" then tells which of the two it is.
    const rb::AdCardView* view = rb::ActiveScene().FindObjectOfType<rb::AdCardView>(true);
    if (!view) return nullptr;
    const rb::AdCard& card = rb::AdService::Get().Card();
    Json a = Json::object();
    a["visible"] = Shown(view->card.get());
    a["kind"] = card.kind == rb::AdKind::Interstitial ? "interstitial"
                : card.kind == rb::AdKind::Rewarded   ? "rewarded"
                                                      : "none";
    a["rewardLine"] = Shown(view->rewardLine.get());
    a["countdown"] = Text(view->countdown.get());
    a["closeLabel"] = Text(view->closeButtonLabel.get());
    return a;
}

Json SettingsScreen() {
    const GUIManager* gui = GUIManager::Instance();
    const SoundManager* sound = SoundManager::Instance();
    // Both are needed: the panels are reported for the GUI, while the switches and their icons are
    // read from SoundManager.
    if (!gui || !sound) return nullptr;
    Json s = Json::object();
    // The panels are found by object name, so renaming one in the scene turns its entry into null,
    // which is not the same as false for a hidden panel.
    s["visible"] = Shown(Named("SettingsPanel"));
    s["confirm"] = Shown(Named("ConfirmPanel"));
    s["consent"] = Shown(Named("ConsentPanel"));
    // A volume is reduced to on or off: any value other than 0 counts as on.
    s["music"] = sound->_MusicVolume != 0;
    s["sfx"] = sound->_SFXVolume != 0;
    s["vibration"] = sound->_Vibration;
    // The icons are set on or off by the switches whether or not the screen is open.
    auto set = [](const rb::GameObject* go) { return go ? Json(go->activeSelf()) : Json(nullptr); };
    s["musicMuteIcon"] = set(sound->_MusicMuteObj.get());
    s["sfxMuteIcon"] = set(sound->_SFXMuteObj.get());
    s["vibrationMuteIcon"] = set(sound->_VibratibeMuteObj.get());
    const rb::ConsentChoices& consent = rb::GameServices::Consent();
    s["consentChoices"] = {{"personalisedAds", consent.personalisedAds}, {"analytics", consent.analytics}};
    Json links = Json::array();
    for (const std::string& url : rb::Links::Opened()) links.push_back(url);
    s["linksOpened"] = std::move(links);
    return s;
}

Json Loader() {
    // The result is null in a scene without a SceneLoader, so a script can tell from this entry
    // whether loading is still under way.
    const SceneLoader* loader = rb::ActiveScene().FindObjectOfType<SceneLoader>();
    if (!loader) return nullptr;
    Json l = Json::object();
    l["progress"] = Round(loader->Progress());
    l["text"] = Text(loader->_ProgressTxt);
    l["fill"] = loader->_Fill ? Json(Round(loader->_Fill->fillAmount())) : Json(nullptr);
    return l;
}

// The leaderboard: the rank the rows are labelled from, the list's size and scroll, and the rows
// that are in view, in index order, as the player reads them.
Json Leaderboard(const GameController* gc) {
    const FakeLeaderboard* lb = gc ? gc->_FakeLeaderboard : nullptr;
    if (!lb) return nullptr;
    Json l = Json::object();
    l["currentRank"] = lb->CurrentRank();
    l["startingRank"] = lb->GetStartingRank();
    l["totalEntries"] = lb->TotalEntries();
    l["names"] = lb->names.size();
    const rb::RecyclingScrollView* view = lb->scrollView;
    // Without a view the two keys are still written, so a reader finds "scroll" and "rows"
    // whenever there is a leaderboard.
    if (!view) {
        l["scroll"] = nullptr;
        l["rows"] = Json::array();
        return l;
    }
    l["scroll"] = {{"position", Round(view->scrollPosition())},
                   {"max", Round(view->maxScroll())},
                   {"first", view->firstVisibleIndex()},
                   {"moving", view->isScrolling() || view->isGliding() || view->isDragging()},
                   {"rowObjects", view->rowObjects().size()}};
    // The map puts the rows in index order, whatever order the view keeps its row objects in. A
    // row object is reused for different entries, so its place in that list says nothing about its
    // rank.
    std::map<int, Json> rows;
    for (const rb::GameObject* row : view->rowObjects()) {
        const int index = view->IndexOf(*row);
        // The range is half open: with first 5 and end 9, rows 5 to 8 are kept. Row objects
        // outside it, or switched off, are not what the player sees.
        if (index < view->firstVisibleIndex() || index >= view->endVisibleIndex() ||
            !row->activeInHierarchy())
            continue;
        const DynamicScrollViewItem* item = row->GetComponent<DynamicScrollViewItem>();
        rows[index] = {{"index", index},
                       {"rank", item ? Text(item->rank) : Json(nullptr)},
                       {"name", item ? Text(item->title) : Json(nullptr)}};
    }
    Json inView = Json::array();
    // Each row is moved out of the map, which is not used again afterwards.
    for (auto& [index, row] : rows) inView.push_back(std::move(row));
    l["rows"] = std::move(inView);
    return l;
}

}  // namespace

// Taking the snapshot can change the scene, although the harness is const: deferred screens are
// built here. This has to come first, so that the lookups by name and the button search below find
// what those screens hold.
Json BuildState(const Harness& harness) {
    // The screens nobody opened yet are made (hidden, as they stay) so that the state lists what
    // is on them, as it does for the screens already shown.
    if (harness.GameLoaded()) rb::BuildOnShow::BuildAll(rb::ActiveScene());
    Json s = Json::object();
    const rb::TimeState& clock = harness.engine().Clock();
    s["time"] = Round(clock.time);

    // Each of these is null outside the game scene, and the sections below then write null or an
    // empty array, so the top-level keys are the same in every scene.
    GameController* gc = harness.Controller();
    LevelManager* lm = harness.Levels();
    UIManager* hud = harness.Hud();
    LevelDetailScript* layout = harness.Layout();
    const std::vector<ConnectorTip*> poles = harness.Poles();
    // Built from the same list that is written out as "poles" below; the two must stay in step,
    // since each pole number in the snapshot is a position in that array.
    const PoleIndex index(poles);

    if (lm)
        s["level"] = {
            {"external", lm->_ExternalLevel}, {"internal", lm->_InternalLevel}, {"count", lm->_MaxLevel}};
    else
        s["level"] = nullptr;
    s["state"] = gc ? Json(StateName(gc->_State)) : Json(nullptr);
    s["turn"] = gc ? Json(TurnName(gc->_Turn)) : Json(nullptr);
    if (gc)
        s["scores"] = {{"player", gc->userAcquiredArea}, {"enemy", gc->enemyAcquiredArea}};
    else
        s["scores"] = nullptr;

    Json p = Json::array();
    for (const ConnectorTip* tip : poles) {
        if (!tip) {
            // Keep the empty slot. Dropping it would shift every later pole away from the number
            // the index gives it.
            p.push_back(nullptr);
            continue;
        }
        const rb::Vec3 pos = tip->transform().position();
        Json e = Json::object();
        e["name"] = tip->gameObject().name;
        e["pos"] = Vec(pos);
        if (std::optional<rb::Vec2> sp = harness.ScreenPoint(pos))
            e["screen"] = Json::array({Round(sp->x), Round(sp->y)});
        else
            e["screen"] = nullptr;
        // Its size: grown as a hint or pulsing for the tutorial.
        e["scale"] = Round(tip->transform().localScale().x);
        p.push_back(std::move(e));
    }
    s["poles"] = std::move(p);

    Json lines = Json::array();
    if (gc)
        for (const AdjacentLines* line : gc->_AllPairsInLevel) {
            // Missing lines are dropped rather than written as null, so a position in "lines" need
            // not match the one in _AllPairsInLevel. Lines are identified by their pair of poles
            // instead.
            if (!line) continue;
            Json e = Json::object();
            e["poles"] = index.Pair(*line);
            e["by"] = Side(line->claimedByUser, line->claimedByEnemy);
            lines.push_back(std::move(e));
        }
    s["lines"] = std::move(lines);

    Json areas = Json::array();
    if (layout)
        for (const CaptureArea* a : layout->_Areas) {
            if (!a) continue;
            Json e = Json::object();
            Json corners = Json::array();
            // A corner may be a holder around the pole rather than the pole itself, which the
            // index resolves. One that leads to no pole is written as null, so the number of
            // corners stays true.
            for (const rb::Transform* t : a->_AdjacentPoles) corners.push_back(index.Of(t));
            e["poles"] = std::move(corners);
            Json ls = Json::array();
            for (const AdjacentLines& l : a->_AdjacentLines) ls.push_back(index.Pair(l));
            e["lines"] = std::move(ls);
            e["value"] = AreaValue(*a);
            e["multiplier"] = a->_HasMultiplier;
            e["adBased"] = a->_AdBasedMulti;
            e["captured"] = Side(a->userWon, a->enemyWon);
            e["ropesDrawn"] = a->_RopesDrawn;
            areas.push_back(std::move(e));
        }
    s["areas"] = std::move(areas);

    if (gc)
        s["undo"] = {{"groups", gc->_UndoGroupsCount}, {"movesLeft", gc->_UndoMovesLeft}};
    else
        s["undo"] = nullptr;
    if (gc) {
        const StatsManager* stats = StatsManager::Instance();
        s["extraSteps"] = {{"stock", stats ? Json(stats->_ExtraSteps) : Json(nullptr)},
                           {"armed", gc->_ExtraTurnActive},
                           {"toTake", gc->_ExtraTurnsToTake}};
        s["streak"] = gc->_AreaWinStreak;
    } else {
        s["extraSteps"] = nullptr;
        s["streak"] = nullptr;
    }
    // AIController is asked for only while the game scene is loaded; in other scenes the pointer
    // is null and the entry is too.
    if (const AIController* ai = harness.GameLoaded() ? AIController::Instance() : nullptr)
        s["ai"] = {{"difficulty", Round(ai->_AIDifficulty)}, {"consecutiveTurns", ai->consecutiveTurns}};
    else
        s["ai"] = nullptr;

    Json ropeObjects = Json::array();
    int ropes = 0;
    if (harness.GameLoaded())
        for (const CustomRopeGeneratorBase* r :
             rb::ActiveScene().FindObjectsOfType<CustomRopeGeneratorBase>()) {
            ++ropes;
            // A rope is counted once the controller lists it in ropesGenerated. A rope still being
            // dragged or waiting to be counted therefore shows up here with false.
            bool counted = false;
            if (gc)
                for (const rb::Ref<CustomRopeGeneratorBase>& known : gc->ropesGenerated)
                    if (known.get() == r) counted = true;
            Json e = Json::object();
            e["name"] = r->gameObject().name;
            // An end that is not attached to a listed pole gives null, such as the loose end of a
            // rope in progress.
            e["start"] = index.Of(r->start);
            e["end"] = index.Of(r->end);
            e["counted"] = counted;
            ropeObjects.push_back(std::move(e));
        }
    s["ropes"] = ropes;
    s["hud"] = Hud(hud, gc);
    {
        Json prefs = Json::object();
        // Keys are escaped because the settings may hold bytes that JSON text cannot.
        for (const auto& [key, value] : rb::Settings::Current().Entries()) prefs[PrintableKey(key)] = value;
        s["prefs"] = std::move(prefs);
    }

    // Extras.
    s["frame"] = clock.frameCount;
    s["timeScale"] = Round(clock.timeScale);
    s["matchStarted"] = harness.MatchStarted();
    // "choice" is true while the controller holds a completed area, and "rope" while a rope is
    // being drawn or has not been counted yet.
    if (gc)
        s["pending"] = {{"rope", harness.PlayerRopePending()}, {"choice", gc->completedArea != nullptr}};
    else
        s["pending"] = nullptr;
    s["ropeObjects"] = std::move(ropeObjects);
    // "line" gives the two poles of the tutorial's line, and "hand" a world position only while
    // the hand is shown, so a hidden hand's old place is not reported.
    if (gc)
        s["tutorial"] = {{"on", gc->tutorialOn},
                         {"line", gc->tutorialLine ? index.Pair(*gc->tutorialLine) : Json(nullptr)},
                         {"ropeCreateTutCount", hud ? Json(hud->ropeCreateTutCount) : Json(nullptr)},
                         {"hand", gc->_TutorialHand && gc->_TutorialHand->gameObject().activeInHierarchy()
                                      ? Vec(gc->_TutorialHand->position())
                                      : Json(nullptr)}};
    else
        s["tutorial"] = nullptr;
    // Operations whose button is not found are left out altogether, so a missing key means no such
    // button, while "visible" false means it exists but is hidden.
    Json buttons = Json::object();
    if (harness.GameLoaded())
        for (const ButtonOperation& op : ButtonOperations())
            if (const rb::Button* b = FindButton(op.operation)) {
                buttons[op.operation] = {{"visible", b->gameObject().activeInHierarchy()},
                                         {"interactable", b->IsInteractable()}};
                // Where a finger taps it: [xMin, yMin, xMax, yMax] in screen pixels.
                if (const rb::RectTransform* rt = b->gameObject().GetComponent<rb::RectTransform>()) {
                    // Taken whether or not the button is visible, so check "visible" before
                    // tapping at these coordinates.
                    const rb::Rect r = Utilities::RectTransformToScreenSpace(*rt);
                    buttons[op.operation]["screen"] =
                        Json::array({Round(r.xMin()), Round(r.yMin()), Round(r.xMax()), Round(r.yMax())});
                }
            }
    s["buttons"] = std::move(buttons);
    s["adverts"] = Adverts();
    // The screens around the match.
    s["scene"] = std::string(rb::ActiveScene().name());
    s["advertCard"] = AdvertCard();
    s["settings"] = harness.GameLoaded() ? SettingsScreen() : Json(nullptr);
    // "visible" is null both outside the game scene and when the scene has no object of that name;
    // the request count is given in every scene.
    s["ratePrompt"] = {{"visible", harness.GameLoaded() ? Shown(Named("RatePrompt")) : Json(nullptr)},
                       {"requests", rb::RatePrompt::RequestCount()}};
    // Not tied to GameLoaded, unlike its neighbours, because the loader runs in a scene of its own
    // before the game scene is there.
    s["loader"] = Loader();
    s["leaderboard"] = Leaderboard(gc);
    s["coins"] = harness.GameLoaded() ? Coins(hud) : Json(nullptr);
    s["shop"] = harness.GameLoaded() ? Shop() : Json(nullptr);
    return s;
}

}  // namespace sim
