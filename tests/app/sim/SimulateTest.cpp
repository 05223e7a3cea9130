// simulate on the real game: results that add up, that repeat with the seed, and that do not depend
// on the trimmed level list simulate loads for speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "core/Log.h"
#include "sim/Harness.h"
#include "sim/LevelList.h"
#include "sim/Main.h"
#include "sim/Simulate.h"

namespace sim {
namespace {

const std::filesystem::path kData = std::filesystem::path(ROPEBOX_SOURCE_DIR) / "data";

SimulateResult RunSimulate(int level, int matches, PolicyKind policy, uint32_t seed, bool trimmed) {
    rb::Log::SetMinLevel(rb::LogLevel::Warning);
    TrimmedGameData data;
    HarnessOptions o;
    o.gameData = kData;
    o.readOnlySettings = true;
    if (trimmed) {
        EXPECT_EQ(data.Make(kData, level), "");
        o.gameData = data.dir();
    }
    Harness harness;
    EXPECT_EQ(harness.Init(o), "");
    SimulateOptions so;
    so.level = level;
    so.matches = matches;
    so.policy = policy;
    so.seed = seed;
    SimulateResult r = Simulate(harness, so);
    EXPECT_EQ(r.error, "");
    return r;
}

// Everything but the wall-clock fields.
nlohmann::ordered_json Outcome(const SimulateResult& r) {
    nlohmann::ordered_json j = ToJson(r);
    j.erase("seconds");
    j.erase("matchesPerSecond");
    return j;
}

TEST(SimulateTest, ResultsAddUpOnAPlainBoard) {
    // Level 2: six plain squares and 17 lines; every match draws them all.
    const SimulateResult r = RunSimulate(2, 4, PolicyKind::Greedy, 3, true);
    EXPECT_EQ(r.matches, 4);
    EXPECT_EQ(r.wins + r.losses + r.ties + r.stuck, 4);
    EXPECT_DOUBLE_EQ(r.meanPlayerScore + r.meanEnemyScore, 6);
    EXPECT_DOUBLE_EQ(r.meanMoves, 17);
    EXPECT_GT(r.meanPlayerMoves, 0);
    EXPECT_GT(r.meanEnemyMoves, 0);
    EXPECT_GT(r.meanGameSeconds, 0);
    EXPECT_EQ(ToJson(r)["policy"], "greedy");
}

TEST(SimulateTest, TheSameSeedGivesTheSameResults) {
    const SimulateResult a = RunSimulate(3, 3, PolicyKind::Random, 11, true);
    const SimulateResult b = RunSimulate(3, 3, PolicyKind::Random, 11, true);
    EXPECT_EQ(Outcome(a), Outcome(b));
}

TEST(SimulateTest, TheTrimmedLevelListPlaysTheSameMatches) {
    // Level 5 is neither the tutorial nor the first layout; the stand-ins replace the others.
    const SimulateResult trimmed = RunSimulate(5, 3, PolicyKind::Cautious, 2, true);
    const SimulateResult full = RunSimulate(5, 3, PolicyKind::Cautious, 2, false);
    EXPECT_EQ(Outcome(trimmed), Outcome(full));
}

TEST(SimulateTest, TheTutorialLevelIsPlayedThrough) {
    // The tutorials bind the player's first ropes; the policy follows them.
    const SimulateResult r = RunSimulate(1, 2, PolicyKind::Random, 5, true);
    EXPECT_EQ(r.matches, 2);
    EXPECT_DOUBLE_EQ(r.meanMoves, 12);
}

// The results of fixed seeds on several layouts, as the game played them before simulate was made
// faster: a shortcut that changes a rule, a timing or the order of random draws shows here. (The
// game seconds of three moved by a frame or so when captures began to pay coins that fly to the
// counter, and the tutorial level's when the tutorial hand began to tap: their routines and tweens
// add frames to a simulated match.)
struct Figures {
    int level;
    PolicyKind policy;
    uint32_t seed;
    int matches, wins, losses, ties, stuck;
    double player, enemy, playerMoves, enemyMoves, gameSeconds;
};

TEST(SimulateTest, KnownSeedsKeepTheirResults) {
    const Figures known[] = {
        {12, PolicyKind::Random, 1, 60, 2, 58, 0, 0, 3.1333, 22.0667, 21.4167, 38.5833, 61.1639},
        {12, PolicyKind::Greedy, 2, 30, 27, 3, 0, 0, 20.3667, 6.3667, 36.2333, 23.7667, 41.2845},
        {12, PolicyKind::Cautious, 3, 30, 30, 0, 0, 0, 23.1667, 3.5667, 38.9, 21.1, 37.5657},
        {5, PolicyKind::Random, 7, 40, 4, 35, 1, 0, 3.525, 12.475, 16.175, 23.825, 38.1572},
        {1, PolicyKind::Random, 3, 10, 8, 2, 0, 0, 3.2, 0.8, 7.2, 4.8, 8.5094},
        {30, PolicyKind::Cautious, 4, 10, 8, 2, 0, 0, 37.5, 17.1, 64.7, 47.3, 80.4930},
        {20, PolicyKind::Random, 9, 20, 0, 20, 0, 0, 1.9, 24.1, 12.95, 32.05, 50.2008},
    };
    for (const Figures& f : known) {
        SCOPED_TRACE("level " + std::to_string(f.level) + " " + PolicyName(f.policy) + " seed " +
                     std::to_string(f.seed));
        const SimulateResult r = RunSimulate(f.level, f.matches, f.policy, f.seed, true);
        EXPECT_EQ(r.matches, f.matches);
        EXPECT_EQ(r.wins, f.wins);
        EXPECT_EQ(r.losses, f.losses);
        EXPECT_EQ(r.ties, f.ties);
        EXPECT_EQ(r.stuck, f.stuck);
        EXPECT_NEAR(r.meanPlayerScore, f.player, 1e-3);
        EXPECT_NEAR(r.meanEnemyScore, f.enemy, 1e-3);
        EXPECT_NEAR(r.meanPlayerMoves, f.playerMoves, 1e-3);
        EXPECT_NEAR(r.meanEnemyMoves, f.enemyMoves, 1e-3);
        EXPECT_NEAR(r.meanGameSeconds, f.gameSeconds, 1e-3);
    }
}

TEST(SimulateTest, TheTrimmedListKeepsTheCountAndThePlayedLayout) {
    TrimmedGameData data;
    ASSERT_EQ(data.Make(kData, 31), "");
    const std::filesystem::path list = data.dir() / "levels" / "levels.json";
    ASSERT_TRUE(std::filesystem::exists(list));
    std::ifstream in(list);
    const nlohmann::json j = nlohmann::json::parse(in);
    std::ifstream original(kData / "levels" / "levels.json");
    const nlohmann::json o = nlohmann::json::parse(original);
    ASSERT_EQ(j["levels"].size(), o["levels"].size());
    EXPECT_EQ(j["_AIDifficultyOnRepitition"], o["_AIDifficultyOnRepitition"]);
    // Level 31 wraps onto the first layout, which is kept anyway; every other entry is a stand-in.
    EXPECT_EQ(j["levels"][0], o["levels"][0]);
    for (size_t i = 1; i < j["levels"].size(); ++i) EXPECT_NE(j["levels"][i], o["levels"][i]) << i;
    // The folder goes with its object.
    std::filesystem::path dir;
    {
        TrimmedGameData gone;
        ASSERT_EQ(gone.Make(kData, 2), "");
        dir = gone.dir();
        EXPECT_TRUE(std::filesystem::exists(dir / "game.json"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir));
}

std::vector<std::string> FolderEntries(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SimulateTest, TheDataFolderIsOnlyRead) {
    // A damaged settings file stays where it is, under its own name: simulate reads the folder only.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ropebox-sim-ro-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "settings.json") << "{\"Level\": ";
    std::ostringstream out, err;
    EXPECT_EQ(Main({"simulate", "--level", "2", "--matches", "1", "--data-dir", dir.string(), "--game-data",
                    kData.string()},
                   out, err),
              0)
        << err.str();
    EXPECT_EQ(FolderEntries(dir), std::vector<std::string>{"settings.json"});
    std::ifstream in(dir / "settings.json");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "{\"Level\": ");
    std::filesystem::remove_all(dir);
}

TEST(SimulateTest, ALevelListEntryOutsideItsFolderIsRefusedBeforeAnythingIsMade) {
    // A temporary folder of this test's own, so that other runs making and removing their trimmed data
    // folders at the same time cannot change the count.
    const std::filesystem::path tmp =
        std::filesystem::temp_directory_path() / ("ropebox-sim-list-tmp-" + std::to_string(::getpid()));
    std::filesystem::remove_all(tmp);
    std::filesystem::create_directories(tmp);
    const char* oldTmp = std::getenv("TMPDIR");
    const std::string savedTmp = oldTmp ? oldTmp : "";
    ::setenv("TMPDIR", tmp.c_str(), 1);
    const std::filesystem::path data = tmp / "data";
    std::filesystem::create_directories(data / "levels");
    std::filesystem::copy_file(kData / "game.json", data / "game.json");
    std::filesystem::copy_file(kData / "levels" / "level01.json", data / "levels" / "level01.json");
    auto trimmedFolders = [&] {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(tmp))
            n += e.path().filename().string().rfind("ropebox-sim-data-", 0) == 0;
        return n;
    };
    for (const char* entry : {"../../escaped/x.json", "/tmp/ropebox-sim-abs/x.json"}) {
        SCOPED_TRACE(entry);
        std::ofstream(data / "levels" / "levels.json")
            << nlohmann::json{{"_AIDifficultyOnRepitition", 1}, {"levels", {"level01.json", entry}}}.dump();
        const int before = trimmedFolders();
        std::ostringstream out, err;
        EXPECT_EQ(
            Main({"simulate", "--level", "2", "--matches", "1", "--game-data", data.string()}, out, err), 2);
        EXPECT_NE(err.str().find("levels.json: levels[1]: \"" + std::string(entry) +
                                 "\" must name a file inside the list's folder"),
                  std::string::npos)
            << err.str();
        EXPECT_EQ(trimmedFolders(), before);
    }
    EXPECT_FALSE(std::filesystem::exists("/tmp/ropebox-sim-abs"));
    EXPECT_FALSE(std::filesystem::exists(tmp / "escaped"));
    if (oldTmp)
        ::setenv("TMPDIR", savedTmp.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    std::filesystem::remove_all(tmp);
}

}  // namespace
}  // namespace sim
