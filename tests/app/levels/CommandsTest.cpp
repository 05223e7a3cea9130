// The command line: exit codes, messages that name the file and the field, JSON for scripts, and
// the files each command writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "levels/Commands.h"
#include "render/Png.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code;
    std::string out, err;
};

// Runs the command inside the test process with string streams in place of the console, so the
// exit code and both outputs can be compared directly.
Outcome Levels(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = levels::Main(args, out, err);
    return {code, out.str(), err.str()};
}

// Gives each test an empty directory of its own and quiets the log below warnings.
class Commands : public ::testing::Test {
  protected:
    void SetUp() override {
        previousLevel = rb::Log::MinLevel();
        rb::Log::SetMinLevel(rb::LogLevel::Warning);
        // The process id keeps test processes running side by side out of each other's files.
        // Tests within one process reuse the name, which works because TearDown removes the
        // directory.
        dir = fs::temp_directory_path() / ("ropebox-levels-test-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        fs::remove_all(dir);
        // The minimum level outlives the fixture, so it is put back for the tests that follow.
        rb::Log::SetMinLevel(previousLevel);
    }
    std::string Path(const std::string& name) const { return (dir / name).string(); }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // command reads it.
    void Write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
    fs::path dir;
    rb::LogLevel previousLevel = rb::LogLevel::Info;
};

TEST_F(Commands, EveryCommandHasHelpAndBadArgumentsExitWith2) {
    for (const char* cmd : {"generate", "check", "show", "judge"}) {
        const Outcome r = Levels({cmd, "--help"});
        EXPECT_EQ(r.code, 0) << cmd;
        EXPECT_NE(r.out.find(std::string("ropebox-levels ") + cmd), std::string::npos) << cmd;
    }
    EXPECT_EQ(Levels({"--help"}).code, 0);
    // Each row gives arguments and the start of the message expected for them; the messages name
    // the command and, where there is one, the option at fault.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } bad[] = {
        {{}, "usage: ropebox-levels"},
        {{"paint"}, "ropebox-levels: paint: unknown command"},
        {{"generate", "rectangle", "--columns", "2", "--rows", "2"}, "ropebox-levels: generate: -o: missing"},
        {{"judge"}, "ropebox-levels: judge: name a level file"},
        {{"judge", "x.json", "--matches", "0"}, "ropebox-levels: judge: --matches: expected a whole number"},
        {{"show", "x.json"}, "ropebox-levels: show: -o: missing"},
        {{"check"}, "ropebox-levels: check: name at least one"},
        {{"judge", "/nonexistent/l.json"}, "ropebox-levels: /nonexistent/l.json: cannot be read"},
    };
    for (const auto& b : bad) {
        const Outcome r = Levels(b.args);
        EXPECT_EQ(r.code, 2) << b.err;
        // rfind with position 0 can match only at the very start, which makes this a prefix test:
        // the usage text or the advice after the message may change freely.
        EXPECT_EQ(r.err.rfind(b.err, 0), 0u) << r.err;
    }
}

// Goes from a good file to a good and a bad one together, then to a list, and last to the shipped
// data.
TEST_F(Commands, CheckPrintsTheLoadersMessagesAndExits2OnAnyError) {
    ASSERT_EQ(
        Levels({"generate", "rectangle", "--columns", "2", "--rows", "2", "-o", Path("good.json")}).code, 0);
    Write("bad.json",
          R"({"_Name": "x", "_AIDifficulty": 1, "_RopeType": "Wire", "_AutoAssingPairsToArea": true,
        "_IsTriangularArea": false, "_DistanceBWPoints": 3, "poles": [[0,0,0]], "areas": [{"position": [0,0,0]}]})");
    Outcome r = Levels({"check", Path("good.json")});
    EXPECT_EQ(r.code, 0);
    // Two columns by two rows need 3 x 3 = 9 poles, and 3 x 2 lines each way make 12.
    EXPECT_EQ(r.out, Path("good.json") + ": ok (9 poles, 12 lines, 4 areas)\n");
    // One bad file is enough for exit code 2, even though the first file passes.
    r = Levels({"check", Path("good.json"), Path("bad.json")});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find(Path("bad.json") + ": _RopeType: expected \"Rope\", \"Chain\" or \"Rod\""),
              std::string::npos)
        << r.out;
    // A list whose first level is no tutorial: the list's own message.
    Write("levels.json", R"({"_AIDifficultyOnRepitition": 70, "levels": ["good.json"]})");
    // good.json is valid by itself but was generated without --tutorial, so the error can come
    // only from its place as first in the list.
    r = Levels({"check", Path("levels.json"), "--json"});
    EXPECT_EQ(r.code, 2);
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_FALSE(j[0]["ok"].get<bool>());
    EXPECT_NE(j[0]["error"].get<std::string>().find("levels[0]: good.json is not a tutorial layout"),
              std::string::npos);
    // The shipped list and every file in it.
    r = Levels({"check", std::string(ROPEBOX_SOURCE_DIR) + "/data/levels/levels.json"});
    EXPECT_EQ(r.code, 0) << r.out;
}

TEST_F(Commands, GenerateRefusesATutorialMoveOffTheBoardWithTheLoadersMessage) {
    // Poles 0 and 4 lie diagonally across an area, so the second pair is not a line of the board.
    // The message has to name that step's field rather than the option.
    const Outcome r = Levels({"generate", "rectangle", "--columns", "2", "--rows", "2", "--tutorial",
                              "0-1,0-4,3-4", "-o", Path("t.json")});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find(Path("t.json") + ": _PlayerStepTwo"), std::string::npos) << r.err;
    // The layout is checked before anything is written, so a refusal leaves no file behind.
    EXPECT_FALSE(fs::exists(Path("t.json")));
}

// Uses two boards whose result under perfect play is known: the player wins on 2x2 and loses on
// 3x3.
TEST_F(Commands, JudgeRequireWinnableExits1OnAnUnwinnableBoard) {
    ASSERT_EQ(Levels({"generate", "rectangle", "--columns", "2", "--rows", "2", "-o", Path("two.json")}).code,
              0);
    ASSERT_EQ(
        Levels({"generate", "rectangle", "--columns", "3", "--rows", "3", "-o", Path("three.json")}).code, 0);
    Outcome r = Levels({"judge", Path("two.json"), "--no-policies", "--require-winnable", "--json"});
    EXPECT_EQ(r.code, 0);
    auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["lines"], 12);
    // Four areas with four sides each make 16 sides over 12 lines, so 4 lines are counted twice.
    EXPECT_EQ(j["sharedLines"], 4);
    EXPECT_EQ(j["perfectPlay"]["margin"], 2);
    EXPECT_TRUE(j["winnable"].get<bool>());
    r = Levels({"judge", Path("three.json"), "--no-policies", "--require-winnable"});
    EXPECT_EQ(r.code, 1);
    // The scores 3 and 6 add up to the nine areas of the 3x3 board.
    EXPECT_NE(r.out.find("the second mover (the opponent) wins by 3 (player 3, opponent 6)"),
              std::string::npos)
        << r.out;
    // Without --require-winnable the same lost board exits with 0: the verdict is then a report,
    // not a failure.
    EXPECT_EQ(Levels({"judge", Path("three.json"), "--no-policies"}).code, 0);
}

TEST_F(Commands, JudgePlaysThePoliciesAgainstTheGamesOpponent) {
    ASSERT_EQ(Levels({"generate", "rectangle", "--columns", "2", "--rows", "2", "--ai", "1", "-o",
                      Path("two.json")})
                  .code,
              0);
    const Outcome r = Levels({"judge", Path("two.json"), "--matches", "3", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    for (const char* p : {"random", "greedy", "cautious"}) {
        const auto& s = j["policies"][p];
        EXPECT_EQ(s["matches"], 3) << p;
        // Who wins is left open, but each match must end in exactly one of the four results, so
        // they add up to the 3 matches asked for.
        EXPECT_EQ(
            s["wins"].get<int>() + s["losses"].get<int>() + s["ties"].get<int>() + s["stuck"].get<int>(), 3)
            << p;
    }
    // The value given with --ai has to travel through the level file into the report.
    EXPECT_EQ(j["difficulty"], 1);
    // A file of no list plays after the shipped tutorial; a shipped level plays as its own number.
    EXPECT_EQ(j["playedAsLevel"], 2);
    const Outcome shipped = Levels(
        {"judge", std::string(ROPEBOX_SOURCE_DIR) + "/data/levels/level03.json", "--matches", "1", "--json"});
    ASSERT_EQ(shipped.code, 0) << shipped.err;
    EXPECT_EQ(nlohmann::json::parse(shipped.out)["playedAsLevel"], 3);
}

// A board beyond the exact solver must still give a valid report that states the reason and the
// limit, not an error.
TEST_F(Commands, JudgeReportsALargeBoardTooLargeWithTheLimit) {
    ASSERT_EQ(Levels({"generate", "hexagon", "--side", "2", "-o", Path("hex.json")}).code, 0);
    const Outcome r = Levels({"judge", Path("hex.json"), "--no-policies", "--json"});
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_FALSE(j["perfectPlay"]["solved"].get<bool>());
    EXPECT_EQ(j["perfectPlay"]["limit"], 24);
    // The hexagon has 24 triangles with 72 sides, and 12 of its lines lie on the rim, so it has
    // (72 + 12) / 2 = 42 lines.
    EXPECT_EQ(j["perfectPlay"]["reason"], "too large for the exact solver: 42 lines, the limit is 24");
    // Neither solved nor played: not known to be unfair.
    EXPECT_TRUE(j["winnable"].is_null());
    // --require-winnable fails only on a board known to be lost, so an unknown result passes with
    // 0.
    EXPECT_EQ(Levels({"judge", Path("hex.json"), "--no-policies", "--require-winnable"}).code, 0);
}

TEST_F(Commands, ShowPlanWritesAPictureWithoutADisplay) {
    ASSERT_EQ(
        Levels({"generate", "hexagon", "--side", "1", "--multiplier", "0=2", "-o", Path("hex.json")}).code,
        0);
    const Outcome r =
        Levels({"show", Path("hex.json"), "--plan", "--size", "300", "-o", Path("hex.png"), "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["view"], "plan");
    rb::PixelImage img;
    std::string error;
    ASSERT_TRUE(rb::LoadPng(Path("hex.png"), img, error)) << error;
    // --size sets the longer side of the picture; the shorter one follows from the board's shape.
    EXPECT_EQ(std::max(img.width, img.height), 300);
    // Not a blank picture: the pole colour appears.
    bool blue = false;
    for (int y = 0; y < img.height && !blue; ++y)
        for (int x = 0; x < img.width && !blue; ++x) {
            const uint8_t* p = img.At(x, y);
            // Strong blue with little red rules out white and every grey, where the two channels
            // are equal, so a plain background cannot pass.
            blue = p[2] > 140 && p[0] < 80;
        }
    EXPECT_TRUE(blue);
}

// Generates from a recipe, proves that an untouched result compares equal, then damages one file
// and expects that file alone to be reported.
TEST_F(Commands, RecipeCompareFindsAChangedFile) {
    Write("r.recipe",
          "list levels.json --repeat-difficulty 50\n"
          "a.json rectangle --columns 2 --rows 2 --tutorial 0-1,0-3,3-4\n"
          "b.json triangle --side 2\n");
    // The files land beside the recipe, which is why the checks below find them in the test
    // directory.
    ASSERT_EQ(Levels({"generate", "--recipe", Path("r.recipe")}).code, 0);
    EXPECT_EQ(Levels({"check", Path("levels.json")}).code, 0);
    EXPECT_EQ(Levels({"generate", "--recipe", Path("r.recipe"), "--compare"}).code, 0);
    Write("b.json", "{}");
    const Outcome r = Levels({"generate", "--recipe", Path("r.recipe"), "--compare"});
    EXPECT_EQ(r.code, 1);
    // The plain output is compared whole, so a line about an unchanged file would fail the test.
    EXPECT_EQ(r.out, "differs: " + Path("b.json") + "\n");
    const Outcome j = Levels({"generate", "--recipe", Path("r.recipe"), "--compare", "--json"});
    EXPECT_EQ(j.code, 1);
    const auto report = nlohmann::json::parse(j.out);
    // The JSON report, unlike the plain one, also lists what is unchanged: two levels and the list
    // make three entries, with the levels in recipe order.
    ASSERT_EQ(report["files"].size(), 3u);
    EXPECT_EQ(report["files"][0]["state"], "same");
    EXPECT_EQ(report["files"][1]["state"], "differs");
}

}  // namespace
