// The command line: every option of both commands, and each kind of bad argument with its message.
#include <gtest/gtest.h>

#include <sstream>

#include "sim/Args.h"
#include "sim/Main.h"

namespace sim {
namespace {

// Checks the command line at two levels. ParseArgs is called directly with a list that starts at
// the command, with no program name, and gives back either filled options or an error text. Main
// is then run through RunMain on string streams, which shows what becomes of such a result: the
// exit status, and which stream gets the text. The cases are independent of each other, and the
// bad argument lists are table rows run by one parameterised test.
TEST(ArgsTest, ReadsRunAndSimulate) {
    // Values are given in both spellings, as the next argument and after "=", so one call covers
    // the two ways of reading them.
    ArgsResult r =
        ParseArgs({"run", "a.rbs", "--data-dir", "/tmp/x", "--seed=9", "--trace", "--log", "debug"});
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.options.mode, Mode::Run);
    EXPECT_EQ(r.options.script, "a.rbs");
    EXPECT_EQ(r.options.dataDir->string(), "/tmp/x");
    EXPECT_EQ(r.options.seed, 9u);
    EXPECT_TRUE(r.options.trace);
    EXPECT_EQ(r.options.logLevel, rb::LogLevel::Debug);

    r = ParseArgs({"simulate", "--level", "12", "--matches=250", "--policy", "cautious", "--seed", "3"});
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.options.mode, Mode::Simulate);
    EXPECT_EQ(r.options.level, 12);
    EXPECT_EQ(r.options.matches, 250);
    EXPECT_EQ(r.options.policy, PolicyKind::Cautious);
    EXPECT_EQ(r.options.seed, 3u);

    // Only the required level is given, so the other values must come from the defaults.
    r = ParseArgs({"simulate", "--level", "1"});
    ASSERT_TRUE(r.Ok());
    EXPECT_EQ(r.options.matches, kDefaultMatches);
    EXPECT_EQ(r.options.policy, PolicyKind::Random);
    EXPECT_EQ(r.options.seed, kDefaultSeed);

    EXPECT_EQ(ParseArgs({"--help"}).options.mode, Mode::Help);
    // Help wins over the missing script: "run" alone is an error, as the table below shows.
    EXPECT_EQ(ParseArgs({"run", "--help"}).options.mode, Mode::Help);
    EXPECT_EQ(ParseArgs({"--version"}).options.mode, Mode::Version);
}

struct BadArgs {
    std::vector<std::string> args;
    // A fragment looked for anywhere in the error, so the wording around it may change freely.
    const char* message;
};

class ArgsErrorTest : public testing::TestWithParam<BadArgs> {};

TEST_P(ArgsErrorTest, SaysWhatIsWrong) {
    const ArgsResult r = ParseArgs(GetParam().args);
    ASSERT_FALSE(r.Ok());
    EXPECT_NE(r.error.find(GetParam().message), std::string::npos) << r.error;
}

// Each row should hold a single fault, or another message could be reported first: the bad
// --matches row still gives a valid --level.
INSTANTIATE_TEST_SUITE_P(
    Cases, ArgsErrorTest,
    testing::Values(BadArgs{{}, "no command given"}, BadArgs{{"play"}, "unknown command \"play\""},
                    BadArgs{{"run"}, "the script to run is missing"},
                    BadArgs{{"run", "a.rbs", "b.rbs"}, "unexpected argument \"b.rbs\""},
                    BadArgs{{"run", "a.rbs", "--seed"}, "--seed needs a value"},
                    BadArgs{{"run", "a.rbs", "--seed", "-2"}, "--seed: \"-2\" is not a whole number"},
                    BadArgs{{"run", "a.rbs", "--trace=yes"}, "--trace takes no value"},
                    BadArgs{{"run", "a.rbs", "--level", "3"}, "unknown option --level for run"},
                    BadArgs{{"run", "a.rbs", "--log", "loud"}, "--log: \"loud\" is not debug"},
                    BadArgs{{"run", "a.rbs", "--data-dir="}, "--data-dir: the folder is empty"},
                    BadArgs{{"simulate"}, "--level N is required"},
                    BadArgs{{"simulate", "--level", "0"}, "--level: \"0\" is not a level number"},
                    BadArgs{{"simulate", "--level", "2", "--matches", "0"}, "--matches: \"0\""},
                    BadArgs{{"simulate", "--level", "2", "--policy", "smart"},
                            "is not random, greedy or cautious"},
                    BadArgs{{"simulate", "--level", "2", "--trace"}, "--trace is an option of run"},
                    BadArgs{{"simulate", "--level", "2", "x"}, "unexpected argument \"x\""}));

// Both strings are overwritten on each call, so a test can reuse them without clearing.
int RunMain(const std::vector<std::string>& args, std::string& out, std::string& err) {
    std::ostringstream o, e;
    const int status = Main(args, o, e);
    out = o.str();
    err = e.str();
    return status;
}

TEST(MainTest, HelpAndVersionGoToStdoutWithStatus0) {
    std::string out, err;
    EXPECT_EQ(RunMain({"--help"}, out, err), 0);
    EXPECT_NE(out.find("ropebox-sim run SCRIPT"), std::string::npos);
    EXPECT_NE(out.find("expect PATH OP VALUE"), std::string::npos);
    EXPECT_TRUE(err.empty());
    EXPECT_EQ(RunMain({"--version"}, out, err), 0);
    // rfind from position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(out.rfind("ropebox-sim ", 0), 0u);
}

TEST(MainTest, BadArgumentsAndMissingFilesExitWith2) {
    std::string out, err;
    EXPECT_EQ(RunMain({"simulate"}, out, err), 2);
    EXPECT_NE(err.find("ropebox-sim: simulate: --level N is required"), std::string::npos) << err;
    // These arguments parse; the failure comes from reading the script, yet the status is the same
    // 2.
    EXPECT_EQ(RunMain({"run", "/nonexistent/s.rbs"}, out, err), 2);
    EXPECT_NE(err.find("/nonexistent/s.rbs: cannot read the script: no such file"), std::string::npos) << err;
}

TEST(MainTest, AGameDataFolderWithoutTheGameIsABadArgument) {
    // The script must really exist, since a missing one also exits with 2 and would hide the
    // folder's error.
    const std::string script = testing::TempDir() + "/sim_main_test.rbs";
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("state\n", f);
    // Closing flushes the buffered text, so Main finds the whole script on disk.
    std::fclose(f);
    std::string out, err;
    EXPECT_EQ(RunMain({"run", script, "--game-data", "/nonexistent/data"}, out, err), 2);
    EXPECT_NE(err.find("the game data folder /nonexistent/data has no game.json"), std::string::npos) << err;
}

}  // namespace
}  // namespace sim
