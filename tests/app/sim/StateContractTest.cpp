// The state JSON on the real game scene: every key of the contract that scripts and tools rely on,
// with its type, and the pole indices that tie poles, lines and areas together.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "core/Core.h"
#include "game/board/GameController.h"
#include "game/scene/GameScene.h"
#include "game/ui/FakeLeaderboard.h"
#include "game/ui/UIManager.h"
#include "sim/Harness.h"
#include "sim/Runner.h"
#include "sim/Script.h"
#include "sim/StateDump.h"
#include "store/Settings.h"

namespace sim {
namespace {

using Json = nlohmann::ordered_json;

// Gives each test a harness set up on the real game data. GoogleTest builds a new fixture object
// for every test, so no test sees the scene another one left; within one test the harness lives on
// between calls of Run.
class StateContractTest : public testing::Test {
  protected:
    void SetUp() override {
        HarnessOptions o;
        o.gameData = std::filesystem::path(ROPEBOX_SOURCE_DIR) / "data";
        ASSERT_EQ(harness.Init(o), "");
    }
    // Runs a piece of script on the fixture's harness and returns the runner's status; anything
    // written to the error stream fails the test. Calls add up: a later one goes on from the scene
    // and prefs the earlier one left. The function returns a value, so it has to use EXPECT, as
    // GoogleTest's ASSERT macros work only in functions returning void.
    int Run(const std::string& text) {
        const ParseResult p = ParseScript("test.rbs", text);
        EXPECT_TRUE(p.Ok());
        std::ostringstream out, err;
        const int status = RunScript(p.script, harness, {}, out, err);
        EXPECT_EQ(err.str(), "");
        return status;
    }
    Harness harness;
};

TEST_F(StateContractTest, BeforeStartOnlyTheGameFreeKeysHaveValues) {
    ASSERT_EQ(Run("pref Level 4\n"), 0);
    const Json s = BuildState(harness);
    // The script has no `start`, so there is no match to describe. The keys must still be there,
    // holding null: at() throws for a key that is missing.
    for (const char* key : {"level", "state", "turn", "scores", "undo", "extraSteps", "streak", "ai", "hud",
                            "coins", "shop", "leaderboard"})
        EXPECT_TRUE(s.at(key).is_null()) << key;
    EXPECT_TRUE(s.at("poles").empty());
    EXPECT_EQ(s.at("ropes"), 0);
    // The saved settings do not depend on the game scene, so the pref can be read back already.
    EXPECT_EQ(s.at("prefs").at("Level"), 4);
}

TEST_F(StateContractTest, SavedKeysThatAreNotUtf8PrintEscaped) {
    // The settings file allows any bytes in a key; the state must still print as JSON.
    rb::Settings::Current().SetInt("bad\xff\xc3(key", 1);
    // These two bytes are a valid UTF-8 sequence, so this key must come through unchanged. In the
    // key above, \xff can never occur in UTF-8, and \xc3 opens a two-byte sequence that "(" does
    // not continue.
    rb::Settings::Current().SetInt("caf\xc3\xa9", 2);
    rb::Settings::Current().SetInt("back\\slash", 3);
    std::string text;
    // With its default settings dump() throws on a string that is not valid UTF-8, so a raw key
    // would cost the caller the whole state.
    ASSERT_NO_THROW(text = BuildState(harness).dump());
    const Json prefs = Json::parse(text).at("prefs");
    EXPECT_EQ(prefs.at("bad\\xff\\xc3(key"), 1);
    EXPECT_EQ(prefs.at("caf\xc3\xa9"), 2);
    // A backslash in a key is printed doubled, so a key that really contains the characters \xff
    // cannot be mistaken for one with an escaped byte.
    EXPECT_EQ(prefs.at("back\\\\slash"), 3);
}

TEST_F(StateContractTest, EveryKeyOfTheContractOnARunningLevel) {
    // Level 11 has multiplier areas.
    ASSERT_EQ(Run("pref Level 11\nstart\n"), 0);
    const Json s = BuildState(harness);
    // This has to come before the checks below: on a const JSON object, operator[] with a missing
    // key is undefined behaviour, not a null.
    for (const char* key : {"time", "level", "state", "turn", "scores", "poles", "lines", "areas", "undo",
                            "extraSteps", "streak", "ai", "ropes", "hud", "prefs"})
        ASSERT_TRUE(s.contains(key)) << key;

    EXPECT_TRUE(s["time"].is_number());
    EXPECT_EQ(s["level"]["external"], 11);
    // The external level counts from 1 and the internal one from 0, so 11 goes with 10.
    EXPECT_EQ(s["level"]["internal"], 10);
    EXPECT_TRUE(s["level"]["count"].is_number_integer());
    EXPECT_EQ(s["state"], "Gameplay");
    EXPECT_EQ(s["turn"], "Player");
    EXPECT_EQ(s["scores"], Json({{"player", 0}, {"enemy", 0}}));
    EXPECT_EQ(s["undo"]["groups"], 1);
    EXPECT_EQ(s["undo"]["movesLeft"], 1);
    EXPECT_EQ(s["extraSteps"]["stock"], 0);
    EXPECT_EQ(s["extraSteps"]["armed"], false);
    EXPECT_EQ(s["extraSteps"]["toTake"], 0);
    EXPECT_EQ(s["streak"], 0);
    EXPECT_TRUE(s["ai"]["difficulty"].is_number());
    EXPECT_EQ(s["ai"]["consecutiveTurns"], 0);
    EXPECT_EQ(s["ropes"], 0);
    EXPECT_EQ(s["prefs"]["Level"], 11);

    const Json& poles = s["poles"];
    ASSERT_FALSE(poles.empty());
    const int n = static_cast<int>(poles.size());
    for (const Json& p : poles) {
        EXPECT_TRUE(p["name"].is_string());
        ASSERT_EQ(p["pos"].size(), 3u);
        ASSERT_EQ(p["screen"].size(), 2u);
        // The whole board is on the default portrait screen.
        EXPECT_GE(p["screen"][0].get<double>(), 0);
        EXPECT_LE(p["screen"][0].get<double>(), 1080);
        EXPECT_GE(p["screen"][1].get<double>(), 0);
        EXPECT_LE(p["screen"][1].get<double>(), 1920);
    }

    // Checks that two pole indices are in range and differ, and returns them smaller first. A line
    // given as [4, 1] and the same line given as [1, 4] both become (1, 4), so the sets below
    // compare lines whatever their direction.
    auto pairOf = [&](const Json& two) {
        EXPECT_EQ(two.size(), 2u);
        const int a = two[0].get<int>(), b = two[1].get<int>();
        EXPECT_TRUE(a >= 0 && a < n && b >= 0 && b < n && a != b) << two.dump();
        return std::make_pair(std::min(a, b), std::max(a, b));
    };
    std::set<std::pair<int, int>> lines;
    for (const Json& l : s["lines"]) {
        EXPECT_EQ(l["by"], "none");
        // insert() reports false for a pair already in the set, so a line listed again fails here
        // even with its ends swapped.
        EXPECT_TRUE(lines.insert(pairOf(l["poles"])).second) << "a line listed twice: " << l.dump();
    }

    bool multiplier = false;
    // Neighbouring areas may share a line, so repeats are expected here and the set simply merges
    // them.
    std::set<std::pair<int, int>> areaLines;
    for (const Json& a : s["areas"]) {
        EXPECT_GE(a["poles"].size(), 3u);
        for (const Json& p : a["poles"]) EXPECT_TRUE(p.is_number_integer()) << a.dump();
        for (const Json& l : a["lines"]) areaLines.insert(pairOf(l));
        EXPECT_TRUE(a["multiplier"].is_boolean());
        EXPECT_TRUE(a["adBased"].is_boolean());
        EXPECT_EQ(a["captured"], "none");
        EXPECT_EQ(a["ropesDrawn"], 0);
        // A multiplier area is worth at least 2 and a plain one exactly 1. The value of an area
        // that is ad-based but no multiplier is left unchecked.
        if (a["multiplier"] == true) {
            multiplier = true;
            EXPECT_GE(a["value"].get<int>(), 2);
        } else if (a["adBased"] == false) {
            EXPECT_EQ(a["value"], 1);
        }
    }
    // Without this check a level that lost its multiplier areas would pass, as the branch above
    // would never run.
    EXPECT_TRUE(multiplier);
    // Every line of the match's list is a line of some area, and the other way round.
    EXPECT_EQ(lines, areaLines);

    const Json& hud = s["hud"];
    EXPECT_EQ(hud["_UserScoreText"], "0");
    EXPECT_EQ(hud["_EnemyScoreText"], "0");
    EXPECT_EQ(hud["_LevelNumberText"], "11");
    EXPECT_EQ(hud["_TurnIndicatorText"], "YOUR");
    EXPECT_EQ(hud["visible"]["_StartScreen"], false);
    EXPECT_EQ(hud["visible"]["_LevelCompletePanel"], false);
    EXPECT_EQ(hud["visible"]["_UndoBtnOff"], true);
    // An entry may be null as well as true or false, so a reader of this table has to allow for
    // three values.
    for (const auto& [name, shown] : hud["visible"].items())
        EXPECT_TRUE(shown.is_boolean() || shown.is_null()) << name;

    // No win yet: an empty leaderboard.
    const Json& board = s["leaderboard"];
    EXPECT_EQ(board["totalEntries"], 0);
    EXPECT_EQ(board["names"], 0);
    EXPECT_TRUE(board["rows"].is_array() && board["rows"].empty());
    for (const char* key : {"position", "max", "first", "moving", "rowObjects"})
        EXPECT_TRUE(board["scroll"].contains(key)) << key;
}

TEST_F(StateContractTest, TheLeaderboardListsTheRowsInViewInOrder) {
    ASSERT_EQ(Run("seed 3\npref Level 2\nstart\n"), 0);
    GameController* gc = harness.Controller();
    ASSERT_NE(gc, nullptr);
    // The win panel and the leaderboard are called directly, which spares the test from playing a
    // match to its end.
    gc->_UIManager->OnLevelCompleted();
    gc->_FakeLeaderboard->FillScrollView();
    // These are 240 frames, or four seconds at 60 frames a second. The last two checks need the
    // list to have come to rest by then.
    for (int frame = 0; frame < 4 * 60; ++frame) harness.Frame();
    const Json board = BuildState(harness)["leaderboard"];
    // Seven rows are in view and the first has the starting rank, so the current rank, six further
    // on, is the last of them: a start at 40 would give "# 40" to "# 46". The rank in a row is
    // text with the "# " in front, while the two ranks of the board are numbers.
    EXPECT_EQ(board["currentRank"], board["startingRank"].get<int>() + 6);
    EXPECT_EQ(board["names"], board["totalEntries"]);
    const Json& rows = board["rows"];
    ASSERT_EQ(rows.size(), 7u);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]["index"], static_cast<int>(i));
        EXPECT_EQ(rows[i]["rank"],
                  "# " + std::to_string(board["startingRank"].get<int>() + static_cast<int>(i)));
        EXPECT_TRUE(rows[i]["name"].is_string() && !rows[i]["name"].get<std::string>().empty());
    }
    EXPECT_EQ(board["scroll"]["position"], 0);
    EXPECT_EQ(board["scroll"]["moving"], false);
}

TEST_F(StateContractTest, TheScreensAroundTheMatch) {
    // The loader first: its progress, text and fill while the game scene loads.
    ASSERT_EQ(Run("loader\nwait 0.1\n"), 0);
    Json s = BuildState(harness);
    EXPECT_EQ(s["scene"], "Loader");
    EXPECT_EQ(s["loader"]["text"], "30%");
    EXPECT_DOUBLE_EQ(s["loader"]["progress"].get<double>(), 0.3);
    EXPECT_DOUBLE_EQ(s["loader"]["fill"].get<double>(), 0.3);
    EXPECT_TRUE(s["settings"].is_null());

    // Goes on with the same harness, from the loader into the game scene. Now the loader is null
    // and the settings are filled, the reverse of the check above.
    ASSERT_EQ(Run("pref Level 5\nstart\npress SkipBtnClicked\n"), 0);
    s = BuildState(harness);
    EXPECT_EQ(s["scene"], "Game");
    EXPECT_TRUE(s["loader"].is_null());
    const Json& card = s["advertCard"];
    EXPECT_EQ(card["visible"], true);
    EXPECT_EQ(card["kind"], "rewarded");
    EXPECT_EQ(card["rewardLine"], true);
    // No wait follows the press, so the card is read with its countdown at 5. A wait added to the
    // script would let time pass before this check.
    EXPECT_EQ(card["countdown"], "Reward in 5");
    EXPECT_TRUE(card["closeLabel"].is_string());

    const Json& settings = s["settings"];
    for (const char* key : {"visible", "confirm", "consent", "music", "sfx", "vibration", "musicMuteIcon",
                            "sfxMuteIcon", "vibrationMuteIcon"})
        EXPECT_TRUE(settings[key].is_boolean()) << key;
    EXPECT_EQ(settings["music"], true);
    // The mute icon shows the opposite of the switch: music on means no icon.
    EXPECT_EQ(settings["musicMuteIcon"], false);
    EXPECT_TRUE(settings["consentChoices"]["personalisedAds"].is_boolean());
    EXPECT_TRUE(settings["linksOpened"].is_array());
    EXPECT_EQ(s["ratePrompt"]["visible"], false);
    EXPECT_EQ(s["ratePrompt"]["requests"], 0);
    for (const char* op : {"PauseGame", "ResumeGame", "SwitchMusicVolume", "SwitchSFXVolume",
                           "SwitchVibration", "AnimateConfirmPanel", "ResetEverything", "OpenPrivacyPolicy",
                           "ShowGDPR", "RateUs", "OpenInstagramPage", "CloseAdvert"})
        EXPECT_TRUE(s["buttons"].contains(op)) << op;
}

TEST_F(StateContractTest, CoinsAndTheShop) {
    // The prefs come before `start`, so the scene finds the money and the speed level already
    // saved when it loads.
    ASSERT_EQ(Run("pref Level 3\npref Money 45\npref SpeedLevel 2\nstart\n"), 0);
    const Json s = BuildState(harness);
    const Json& coins = s.at("coins");
    // The counter is the text on the screen, while `saved` is the number in the settings. With no
    // coins flying or owed, the two agree.
    EXPECT_EQ(coins.at("counter"), "45");
    EXPECT_EQ(coins.at("saved"), 45);
    EXPECT_EQ(coins.at("flying"), 0);
    EXPECT_EQ(coins.at("owed"), 0);
    EXPECT_TRUE(coins.at("winReward").is_number_integer());
    EXPECT_EQ(coins.at("flash"), false);

    const Json& shop = s.at("shop");
    EXPECT_EQ(shop.at("open"), false);
    EXPECT_EQ(shop.at("coins"), 45);
    ASSERT_EQ(shop.at("items").size(), 2u);
    const Json& speed = shop["items"][0];
    EXPECT_EQ(speed.at("name"), "speed");
    EXPECT_EQ(speed.at("level"), 2);
    EXPECT_TRUE(speed.at("price").is_number_integer());
    // Speed level 2 gives a bonus of about 0.2, compared with a tolerance because it is a
    // fraction. The multiplier at level 0 gives exactly 0.
    EXPECT_NEAR(speed.at("bonus").get<double>(), 0.2, 1e-4);
    EXPECT_TRUE(speed.at("interactable").is_boolean());
    const Json& multiplier = shop["items"][1];
    EXPECT_EQ(multiplier.at("name"), "multiplier");
    EXPECT_EQ(multiplier.at("level"), 0);
    EXPECT_EQ(multiplier.at("bonus"), 0);
    // The shop's buttons are in the button table.
    for (const char* op : {"OpenShop", "CloseShop", "IncrementSpeed", "IncrementMultiplier"})
        EXPECT_TRUE(s.at("buttons").contains(op)) << op;
    EXPECT_EQ(s["buttons"]["OpenShop"]["visible"], true);
    // The shop is closed, so its buttons are listed but not visible. A script has to look at
    // `visible`, not just at whether the name is there.
    EXPECT_EQ(s["buttons"]["IncrementSpeed"]["visible"], false);
}

// Plays the same script on two harnesses, one after the other, and compares all they print. The
// seed stands before `start`, so it is set before the level loads.
TEST(StateRepeatTest, TheStateIsOneLineAndRepeatsWithTheSeed) {
    std::string runs[2];
    for (std::string& run : runs) {
        Harness harness;
        HarnessOptions o;
        o.gameData = std::filesystem::path(ROPEBOX_SOURCE_DIR) / "data";
        ASSERT_EQ(harness.Init(o), "");
        const ParseResult p = ParseScript("t.rbs", "seed 5\npref Level 3\nstart\nwait 1\nstate\n");
        ASSERT_TRUE(p.Ok());
        std::ostringstream out, err;
        ASSERT_EQ(RunScript(p.script, harness, {}, out, err), 0) << err.str();
        run = out.str();
    }
    // The next check relies on this one: for an empty string find() gives npos, and size() - 1
    // wraps round to the same value, so the two would compare equal.
    ASSERT_FALSE(runs[0].empty());
    // The first line break must be the last character, which proves that the whole state is on one
    // line.
    EXPECT_EQ(runs[0].find('\n'), runs[0].size() - 1);
    EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

using Json = nlohmann::ordered_json;

// The game in a browser reads its state through a harness made on its own running engine: the same
// JSON as ropebox-sim's, and the harness leaves the engine and the saved settings alone when it goes.
TEST(AttachedHarnessTest, ReadsTheRunningGameLikeTheRunnerAndLeavesItRunning) {
    // The settings live in memory with level 2 already in them, so the test touches no settings
    // file.
    auto memory = std::make_unique<rb::MemorySettingsBackend>(rb::SettingsMap{{"Level", 2}});
    rb::Settings::Install(std::move(memory));
    rb::Engine engine;
    ASSERT_EQ(GameScene::Register(engine, std::filesystem::path(ROPEBOX_SOURCE_DIR) / "data"), "");
    // This harness is given an engine instead of making one with Init. It is created before the
    // scene loads, so GameLoaded() has to turn from false to true as the engine changes. The
    // engine is declared first and so outlives it.
    auto view = std::make_unique<Harness>(engine);
    EXPECT_FALSE(view->GameLoaded());
    engine.LoadScene(GameScene::kName);
    ASSERT_TRUE(view->GameLoaded());
    // The test steps the engine itself, as the harness only looks on here. The loop ends when the
    // player can move or after 1800 frames, and the ASSERT below tells the two apart.
    for (int i = 0; i < 60 * 30 && !view->PlayerReady(); ++i) engine.Frame(kFrameDt);
    ASSERT_TRUE(view->PlayerReady());
    Json s = BuildState(*view);
    EXPECT_EQ(s.at("level").at("external"), 2);
    EXPECT_EQ(s.at("turn"), "Player");
    EXPECT_TRUE(s.at("matchStarted").get<bool>());
    ASSERT_FALSE(s.at("poles").empty());
    EXPECT_TRUE(s.at("poles").at(0).at("screen").is_array());

    // Destroying the harness is the step under test. Afterwards the same memory settings must
    // still be installed with level 2, and the engine must still run a frame with the game scene
    // active.
    view.reset();
    EXPECT_EQ(rb::Settings::Current().Backend().Location(), "memory");
    EXPECT_EQ(rb::Settings::Current().GetInt("Level", 0), 2);
    engine.Frame(kFrameDt);
    EXPECT_EQ(engine.ActiveScene().name(), GameScene::kName);
    // The settings are reached through the static Current() and not through a local of this test,
    // so they do not go away with it and are replaced here.
    rb::Settings::Install(nullptr);
}

}  // namespace
}  // namespace sim
