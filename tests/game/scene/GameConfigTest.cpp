// data/game.json: the shipped file loads; a bad one fails with the file and the field named, and the
// game scene is then not registered. A bad level list builds a scene that does not start.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/Core.h"
#include "game/board/GameController.h"
#include "game/board/UserAppreciation.h"
#include "game/levels/LevelManager.h"
#include "game/scene/GameConfig.h"
#include "game/scene/GameScene.h"
#include "game/ui/UIManager.h"
#include "render/Material.h"
#include "services/Services.h"
#include "store/Settings.h"
#include "ui/Text.h"

namespace {

namespace fs = std::filesystem;

// Resolves against the source tree through the ROPEBOX_SOURCE_DIR macro, which the build must
// define, so the tests find the shipped files whatever the working directory is. The tests only
// read from here; those that break a file work on the copy made by DataFolderTest.
fs::path DataDir() {
    return fs::path(ROPEBOX_SOURCE_DIR) / "data";
}

TEST(GameConfigTest, ShippedFileLoads) {
    // Load reports a failure in the result instead of throwing, so the message is printed when the
    // assertion stops the test. Applying a config that did not load would prove nothing.
    GameConfigResult r = GameConfig::Load(DataDir() / "game.json");
    ASSERT_TRUE(r.Ok()) << r.error;
    // A bare controller outside any scene is enough, because Apply only writes fields into the
    // object it is given.
    GameController gc;
    r.config.Apply(gc);
    EXPECT_EQ(gc._UIPool, "UIPool");
    EXPECT_EQ(gc._3DPool, "3DPool");
    // Only the sign is checked, so the shipped time can be tuned without changing this test.
    EXPECT_GT(gc._SprayFillTime, 0);
    ASSERT_NE(gc._RopeMat, nullptr);
}

// Every scene load applies the same values: each field the file sets, none it leaves out, and a
// rope material of the load's own, so that one match's changes to it never reach the next.
TEST(GameConfigTest, ApplySetsTheFileFieldsOnlyAndGivesEachLoadItsOwnMaterial) {
    // The JSON is partial on purpose. It leaves out _SnapDistance, _UIPool and _XRange.max, and
    // the checks below show that those three keep the values they had before Apply.
    const GameConfigResult r = GameConfig::Parse(
        "game.json",
        "{\"GameController\": {\"_RopeWidth\": 3, \"_3DPool\": \"Props\", \"_RopeMat\": "
        "{\"color\": [1, 0, 0], \"strands\": 3}}, \"UserAppreciation\": {\"_XRange\": {\"min\": -2}, "
        "\"_AreaCompleteFeedbacks\": [{\"_AreasClosed\": 2}, {\"_AreasClosed\": 4}]}}");
    ASSERT_TRUE(r.Ok()) << r.error;
    GameController first;
    // Set before Apply so that an overwrite would show. Nothing recomputes the value, so the exact
    // float comparison below holds.
    first._SnapDistance = 0.9f;
    r.config.Apply(first);
    EXPECT_EQ(first._RopeWidth, 3);
    EXPECT_EQ(first._SnapDistance, 0.9f);
    EXPECT_EQ(first._3DPool, "Props");
    // Not in the JSON, so this is the name the controller already had; _3DPool, which the JSON
    // does set, changes to "Props".
    EXPECT_EQ(first._UIPool, "UIPool");
    ASSERT_NE(first._RopeMat, nullptr);
    // The JSON gives the material only a colour and a strand count; the name comes from applying
    // the config.
    EXPECT_EQ(first._RopeMat->name, "PlayerRope");
    EXPECT_EQ(first._RopeMat->strands, 3);
    // Spoils the first controller's material the way a match might. If both controllers shared one
    // material, or if Apply handed out the config's own, the second would read a red of 0 below
    // instead of the 1 from the file.
    first._RopeMat->color = rb::Color::Black();
    GameController second;
    r.config.Apply(second);
    ASSERT_NE(second._RopeMat, nullptr);
    // Compares the pointers, not the contents: two equal materials are fine, one shared material
    // is not.
    EXPECT_NE(second._RopeMat, first._RopeMat);
    EXPECT_EQ(second._RopeMat->color.r, 1);
    EXPECT_EQ(second._RopeMat->color.g, 0);

    UserAppreciation ua;
    // A range is merged end by end. The file gives only min, so a max of 5 set beforehand survives
    // and the range becomes -2 to 5.
    ua._XRange.max = 5;
    // A list, unlike a range, is replaced whole. Seven rungs are put in first and two must remain,
    // the file's own, with no old rungs left behind them.
    ua._AreaCompleteFeedbacks.resize(7);
    r.config.Apply(ua);
    EXPECT_EQ(ua._XRange.min, -2);
    EXPECT_EQ(ua._XRange.max, 5);
    ASSERT_EQ(ua._AreaCompleteFeedbacks.size(), 2u);
    EXPECT_EQ(ua._AreaCompleteFeedbacks[1]._AreasClosed, 4);
}

// One row of the tables below: a config text that must be refused and a piece of the message it
// must give. The piece may stop early, which leaves the rest of the wording free to change.
struct BadConfig {
    const char* json;
    const char* expected;  // the part of the message after the file name
};

// Carries only the row. Each table below is a separate instantiation of this one fixture, so a new
// rule is tested by adding a row and no new test body.
class BadConfigTest : public ::testing::TestWithParam<BadConfig> {};

TEST_P(BadConfigTest, NamesTheFileAndTheField) {
    const BadConfig c = GetParam();
    // The path is only the label that goes in front of the message; the text parsed is the row's
    // own, and the shipped file plays no part.
    GameConfigResult r = GameConfig::Parse("data/game.json", c.json);
    ASSERT_FALSE(r.Ok());
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" check and gives 0 only when the message opens with the file name.
    EXPECT_EQ(r.error.rfind("data/game.json: ", 0), 0u) << r.error;
    // Matches anywhere after the prefix, so a row that gives just a field path checks which field
    // is blamed and not the reason.
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
}

// The number rows fail at different limits: 1e400 is too large for a double, 1e300 fits a double
// but not a float, and 18446744073709551615 fits an unsigned 64-bit integer but not an int. Array
// elements are named by an index from 0, so the bad middle component of [0, -1e400, 0] is reported
// as [1]. The two pair rules differ as well: _DrawDelay accepts equal ends, while _RankupDecrease
// refuses 5 and 5 because max must be above min.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadConfigTest,
    ::testing::Values(
        BadConfig{"{\"GameController\": {", "not valid JSON"}, BadConfig{"[1, 2]", "expected an object"},
        BadConfig{"{\"GameControler\": {}}", "GameControler: unknown field"},
        BadConfig{"{\"GameController\": {\"_RopeWidht\": 2}}", "GameController._RopeWidht: unknown field"},
        BadConfig{"{\"GameController\": {\"_RopeWidth\": \"2\"}}",
                  "GameController._RopeWidth: expected a number, found a text"},
        BadConfig{"{\"GameController\": {\"_UIPool\": \"\"}}", "GameController._UIPool: must name a pool"},
        BadConfig{"{\"GameController\": {\"_RopeMat\": {\"strands\": -1}}}",
                  "GameController._RopeMat.strands"},
        BadConfig{"{\"GameController\": {\"_RopeMat\": {\"strandLay\": 0}}}",
                  "GameController._RopeMat.strandLay: must be a length above 0"},
        BadConfig{"{\"UIManager\": {\"_OpponentName\": \"\"}}",
                  "UIManager._OpponentName: must name the opponent"},
        BadConfig{"{\"GameController\": {\"_PlayerUIColor\": [1, 2, 0]}}",
                  "GameController._PlayerUIColor: colour components"},
        BadConfig{"{\"GameController\": {\"_ExtraRankForAd\": 1.5}}",
                  "GameController._ExtraRankForAd: expected a whole number"},
        // Numbers past what the reader, a float or an int can hold.
        BadConfig{"{\"GameController\": {\"_RopeWidth\": 1e400}}",
                  "GameController._RopeWidth: number out of range (1e400)"},
        BadConfig{"{\"GameController\": {\"_PlayerUIColor\": [0, -1e400, 0]}}",
                  "GameController._PlayerUIColor[1]: number out of range"},
        BadConfig{"{\"GameController\": {\"_RopeWidth\": 1e300}}",
                  "GameController._RopeWidth: number out of range"},
        BadConfig{"{\"GameController\": {\"_ExtraRankForAd\": 18446744073709551615}}",
                  "GameController._ExtraRankForAd: number out of range"},
        BadConfig{"{\"AIController\": {\"_DrawDelay\": {\"min\": 2, \"max\": 1}}}",
                  "AIController._DrawDelay: needs 0 <= min <= max"},
        BadConfig{"{\"AIController\": {\"_DrawDelay\": {\"min\": 0, \"mx\": 1}}}",
                  "AIController._DrawDelay.mx: unknown field"},
        BadConfig{"{\"FakeLeaderboard\": {\"_RankupDecrease\": {\"min\": 5, \"max\": 5}}}",
                  "FakeLeaderboard._RankupDecrease: needs max above min"},
        // The settings screen's links open only as web addresses; the loader loads the game.
        BadConfig{"{\"GUIManager\": {\"_PrivacyPolicyURL\": \"javascript:alert(1)\"}}",
                  "GUIManager._PrivacyPolicyURL: must be an http:// or https:// address"},
        BadConfig{"{\"GUIManager\": {\"_PlayStoreURL\": \"market://details?id=x\"}}",
                  "GUIManager._PlayStoreURL: must be an http:// or https:// address"},
        BadConfig{"{\"GUIManager\": {\"_InstagramPageURL\": 3}}",
                  "GUIManager._InstagramPageURL: expected a text"},
        BadConfig{"{\"SceneLoader\": {\"_SceneName\": \"Menu\"}}",
                  "SceneLoader._SceneName: must name the game scene \"Game\""},
        BadConfig{"{\"SceneLoader\": {\"loadFrames\": 0}}", "SceneLoader.loadFrames"},
        BadConfig{"{\"AdCard\": {\"title\": \"\"}}", "AdCard.title: must not be empty"},
        BadConfig{"{\"AdCard\": {\"subtitle\": \"x\"}}", "AdCard.subtitle: unknown field"},
        BadConfig{"{\"UserAppreciation\": {\"_AreaCompleteFeedbacks\": [{\"_AreasClosed\": 0}]}}",
                  "UserAppreciation._AreaCompleteFeedbacks[0]._AreasClosed: must be at least"},
        BadConfig{"{\"Templates\": {\"WinSpray\": {\"SprayMark\": {\"size\": true}}}}",
                  "Templates.WinSpray.SprayMark.size: expected a number"},
        BadConfig{"{\"Camera\": {\"position\": [0, 1]}}", "Camera.position: expected an array of 3"},
        BadConfig{"{\"UserAppreciation\": {\"_ZRange\": {\"max\": \"far\"}}}",
                  "UserAppreciation._ZRange.max: expected a number"},
        BadConfig{"{\"GameController\": {\"_3DPool\": \"\"}}", "GameController._3DPool: must name a pool"}));

// The fade between levels, and the streak ladder's celebrations and the templates they name.
#define CELEBRATION(fields)                                                       \
    "{\"UserAppreciation\": {\"_AreaCompleteFeedbacks\": [{\"_AreasClosed\": 2, " \
    "\"_ParticleTemplate\": \"Nice\"}]}, \"Templates\": {\"Nice\": {" fields "}}}"
// CELEBRATION puts its fields into a template "Nice" that the first rung names. The naming
// matters: as the last row shows, a template no rung names is itself refused, and that would hide
// the error under test. Some rows break a rule between two values that are each fine alone: a hold
// of 0.2 s and a fade of 0.4 s already add up to 0.6 s, over the 0.5 s limit; a rung of 2 areas
// follows one of 3; and a return to the pool after 1 s would cut off a celebration lasting 2 s.
INSTANTIATE_TEST_SUITE_P(
    Effects, BadConfigTest,
    ::testing::Values(
        BadConfig{"{\"LevelTransition\": {\"_HoldSeconds\": 0.2, \"_FadeSeconds\": 0.4}}",
                  "LevelTransition._FadeSeconds: makes the transition longer than 0.5 s"},
        BadConfig{"{\"LevelTransition\": {\"_FadeSeconds\": -0.1}}",
                  "LevelTransition._FadeSeconds: must be at least 0"},
        BadConfig{"{\"UserAppreciation\": {\"_AreaCompleteFeedbacks\": [{\"_AreasClosed\": 3}, "
                  "{\"_AreasClosed\": 2}]}}",
                  "UserAppreciation._AreaCompleteFeedbacks[1]._AreasClosed: must not be below the rung"},
        BadConfig{"{\"UserAppreciation\": {\"_AreaCompleteFeedbacks\": [{\"_ParticleTemplate\": \"Nise\"}]}}",
                  "UserAppreciation._AreaCompleteFeedbacks[0]._ParticleTemplate: names no template of "
                  "Templates (\"Nise\")"},
        BadConfig{"{\"UserAppreciation\": {\"_AreaCompleteFeedbacks\": [{\"_ParticleTemplate\": 2}]}}",
                  "UserAppreciation._AreaCompleteFeedbacks[0]._ParticleTemplate: expected a text"},
        BadConfig{CELEBRATION("\"StreakCelebration\": {\"word\": \"\"}"),
                  "Templates.Nice.StreakCelebration.word: must be 1 to 16 printable ASCII characters"},
        BadConfig{CELEBRATION("\"StreakCelebration\": {\"word\": \"GR\u00c9AT\"}"),
                  "Templates.Nice.StreakCelebration.word: must be 1 to 16"},
        BadConfig{CELEBRATION("\"StreakCelebration\": {\"wordHeight\": 0.9}"),
                  "Templates.Nice.StreakCelebration.wordHeight: must be at most 0.5"},
        BadConfig{CELEBRATION("\"StreakCelebration\": {\"particles\": 65}"),
                  "Templates.Nice.StreakCelebration.particles: must be at most 64"},
        BadConfig{CELEBRATION("\"StreakCelebration\": {\"particleColors\": [[1, 0, 0], [1, 2, 0]]}"),
                  "Templates.Nice.StreakCelebration.particleColors[1]: colour components"},
        BadConfig{CELEBRATION("\"StreakCelebration\": {\"particleColors\": []}"),
                  "Templates.Nice.StreakCelebration.particleColors: needs at least one colour"},
        BadConfig{CELEBRATION("\"StreakCelebration\": {\"lifetime\": 2}, \"ReturnToPool\": {\"_Time\": 1}"),
                  "Templates.Nice.ReturnToPool._Time: must be at least StreakCelebration.lifetime"},
        BadConfig{CELEBRATION("\"CameraShakeSO\": {\"shakeDuration\": 0.3, \"decreaseFactor\": 0}"),
                  "Templates.Nice.CameraShakeSO.decreaseFactor: must be above 0"},
        BadConfig{CELEBRATION("\"CameraShakeSO\": {\"shakeDuration\": 5}"),
                  "Templates.Nice.CameraShakeSO.shakeDuration: must be at most 2 seconds"},
        BadConfig{CELEBRATION("\"StreakCelebration\": {\"wrd\": \"NICE!\"}"),
                  "Templates.Nice.StreakCelebration.wrd: unknown field"},
        // A celebration template no rung names is a misspelt name.
        BadConfig{"{\"Templates\": {\"Nice\": {\"StreakCelebration\": {}}}}",
                  "Templates.Nice: unknown field"}));
#undef CELEBRATION

// The coin economy and the vibrator's presets.
INSTANTIATE_TEST_SUITE_P(
    Economy, BadConfigTest,
    ::testing::Values(
        BadConfig{"{\"IncrementalSystem\": {\"_SpeedBaseCoinReq\": -1}}",
                  "IncrementalSystem._SpeedBaseCoinReq: must be at least 0"},
        BadConfig{"{\"IncrementalSystem\": {\"_MultiplierBaseCoinReq\": 1000000000}}",
                  "IncrementalSystem._MultiplierBaseCoinReq: must be at most 999999999"},
        // 998 steps of two million pass the counter's limit.
        BadConfig{"{\"IncrementalSystem\": {\"_SpeedCoinIncrement\": 2000000}}",
                  "IncrementalSystem._SpeedCoinIncrement: makes the top speed price larger"},
        BadConfig{"{\"IncrementalSystem\": {\"_SpeedIncrements\": -0.1}}",
                  "IncrementalSystem._SpeedIncrements: must be at least 0"},
        BadConfig{"{\"CoinRewards\": {\"_CoinsPerPoint\": 0, \"_CoinsForWin\": 0}}",
                  "CoinRewards: pays no coins, so the shop's upgrades could never be bought"},
        BadConfig{"{\"CoinRewards\": {\"_CoinsForWin\": 1.5}}", "CoinRewards._CoinsForWin: expected a whole"},
        BadConfig{"{\"Vibrator\": {\"_CarTouchVibration\": {\"duration\": 20, \"amplitude\": 0}}}",
                  "Vibrator._CarTouchVibration.amplitude: must be 1 to 255, or -1"},
        BadConfig{"{\"Vibrator\": {\"_CrossingVibration\": {\"duration\": 9000, \"amplitude\": 9}}}",
                  "Vibrator._CrossingVibration.duration: must be 1 to 5000 ms"},
        BadConfig{"{\"Vibrator\": {\"_CrossingVibration\": {\"ms\": 20}}}",
                  "Vibrator._CrossingVibration.ms: unknown field"}));

// The counterpart of the "pays no coins" row above. With base prices and increments all 0, every
// price is 0 plus some number of steps of 0, so upgrades can be bought without earning anything
// and rewards of 0 are accepted.
TEST(GameConfigTest, AShopOfFreeUpgradesNeedsNoCoins) {
    const GameConfigResult r = GameConfig::Parse(
        "game.json",
        "{\"CoinRewards\": {\"_CoinsPerPoint\": 0, \"_CoinsForWin\": 0}, \"IncrementalSystem\": "
        "{\"_SpeedBaseCoinReq\": 0, \"_SpeedCoinIncrement\": 0, \"_MultiplierBaseCoinReq\": 0, "
        "\"_MultiplierCoinIncrement\": 0}}");
    EXPECT_TRUE(r.Ok()) << r.error;
}

// A scratch data folder with a copy of the shipped files that a test may break.
class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep test runs that overlap in time out of each other's
        // folders.
        dir = fs::temp_directory_path() / ("ropebox-config-test-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run that ended before TearDown may have left under the same name.
        // A folder that does not exist is not an error here.
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Has to be recursive, or subfolders such as levels would not be filled and the test that
        // replaces a level file could not write it.
        fs::copy(DataDir(), dir, fs::copy_options::recursive);
        // Services and settings are shared by the whole process, so both start afresh here; a
        // level number stored by one test must not choose the level of the next.
        rb::ResetServicesForTests();
        rb::Settings::Install(std::make_unique<rb::MemorySettingsBackend>());
    }
    void TearDown() override {
        // Comes before the folder is deleted, because one test points the analytics output at it
        // and later tests in the same process must not keep writing there.
        rb::Analytics::SetOutputDir({});
        fs::remove_all(dir);
    }
    // Replaces the whole file. The temporary stream closes at the end of the statement, so the
    // text is on disk before the next Register reads it. A failed write is not reported, and the
    // parent folder must already exist.
    void Write(const fs::path& file, const std::string& text) { std::ofstream(dir / file) << text; }

    fs::path dir;
    // Built before SetUp runs and destroyed after TearDown, so the engine and its loaded scene
    // outlive the scratch folder.
    rb::Engine engine;
};

TEST_F(DataFolderTest, BadConfigRegistersNoScene) {
    // Well-formed JSON with a known field and the right type, so only the range check can refuse
    // it.
    Write("game.json", "{\"GameController\": {\"_RopeWidth\": -1}}");
    // Register returns the error message, and an empty string means success.
    const std::string error = GameScene::Register(engine, dir);
    EXPECT_NE(error.find("game.json: GameController._RopeWidth: must be at least"), std::string::npos)
        << error;
    EXPECT_FALSE(engine.HasScene(GameScene::kName));
}

TEST_F(DataFolderTest, MissingConfigIsNamed) {
    // All other files stay in place, so the message can only be about this one.
    fs::remove(dir / "game.json");
    const std::string error = GameScene::Register(engine, dir);
    EXPECT_NE(error.find("game.json: cannot be read"), std::string::npos) << error;
}

TEST_F(DataFolderTest, AMissingOrBadNamesFileStopsTheGameAndIsNamed) {
    fs::remove(dir / "names.json");
    std::string error = GameScene::Register(engine, dir);
    EXPECT_NE(error.find("names.json: cannot be read"), std::string::npos) << error;
    EXPECT_FALSE(engine.HasScene(GameScene::kName));
    // The file is back but holds a number at index 1 of "girls". The message writes that place as
    // girls.1, with a dot, where game.json's messages use brackets.
    Write("names.json", "{\"boys\": [\"Tom\"], \"girls\": [\"Ann\", 3], \"last\": [\"Lee\"]}");
    // The same engine tries again after the first refusal; a failed Register must leave no scene
    // behind either time.
    error = GameScene::Register(engine, dir);
    EXPECT_NE(error.find("names.json: girls.1: expected a text, found a number"), std::string::npos) << error;
    EXPECT_FALSE(engine.HasScene(GameScene::kName));
}

TEST_F(DataFolderTest, BadLevelFileKeepsTheGameFromStarting) {
    // Valid JSON, but a level without poles. The name of the file is what the checks below look
    // for in the messages.
    Write("levels/level03.json", "{\"_Name\": \"Broken\", \"poles\": []}");
    // Registering succeeds even so: a bad level does not show here but when the scene is built,
    // through LastBuildError.
    ASSERT_EQ(GameScene::Register(engine, dir), "");
    rb::AdService::Get().config.interstitialMode = rb::InterstitialMode::None;
    engine.LoadScene(GameScene::kName);
    // One frame gives the built objects their chance to start, so the checks below show that no
    // level begins even then.
    engine.Frame(1.0f / 60);
    const std::string& error = GameScene::LastBuildError();
    EXPECT_NE(error.find("level03.json"), std::string::npos) << error;
    EXPECT_EQ(LevelManager::Instance(), nullptr);
    // Unlike the level manager, the controller does exist. This is an assertion because the lines
    // below dereference it.
    ASSERT_NE(GameController::Instance(), nullptr);
    EXPECT_EQ(GameController::Instance()->_CurrentLevelInfo, nullptr);
    EXPECT_TRUE(rb::GameServices::Reports().empty());
    // The start screen stays up and says why.
    UIManager* hud = GameController::Instance()->_UIManager;
    EXPECT_TRUE(hud->_StartScreen->activeSelf());
    rb::Text* message = nullptr;
    // Looks through all texts under the start screen, since the test does not depend on which
    // label carries the message, only on one of them naming the broken file.
    for (rb::Text* t : hud->_StartScreen->GetComponentsInChildren<rb::Text>())
        if (t->text().find("level03.json") != std::string::npos) message = t;
    EXPECT_NE(message, nullptr);
}

TEST_F(DataFolderTest, ProgressionEventsAreJsonLinesInTheDataFolder) {
    ASSERT_EQ(GameScene::Register(engine, dir), "");
    // Has to come after SetUp has reset the services and before the scene loads, or the first
    // event would miss the folder.
    rb::Analytics::SetOutputDir(dir);
    rb::AdService::Get().config.interstitialMode = rb::InterstitialMode::None;
    // Stored before the load, because the scene picks its level from the settings; both events are
    // then expected to carry level 7.
    rb::Settings::Current().SetInt("Level", 7);
    engine.LoadScene(GameScene::kName);
    engine.Frame(1.0f / 60);
    // A retry starts the same level again, so it adds a second "Start" line and the level number
    // stays 7. The two frames after it let the restart happen before the file is read.
    GameController::Instance()->OnLevelRetry();
    engine.Frame(1.0f / 60);
    engine.Frame(1.0f / 60);
    // Read while the analytics output is still set to this folder, so each line must reach the
    // file as its event is logged and not only at shutdown.
    std::ifstream in(dir / "analytics.jsonl");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    // Exactly two: one start from the load and one from the retry. A third line would mean that a
    // start was reported twice.
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        // These are plain text searches, so they also fix the form of the line: no space after the
        // colon, and the level written as the text "7", not as a number.
        EXPECT_NE(line.find("\"event\":\"progression\""), std::string::npos) << line;
        EXPECT_NE(line.find("\"status\":\"Start\""), std::string::npos) << line;
        EXPECT_NE(line.find("\"level\":\"7\""), std::string::npos) << line;
    }
}

}  // namespace
