// The scenario script parser: every command with its arguments, and every way a line can be wrong,
// with the line number the message names.
#include <gtest/gtest.h>

#include "sim/Script.h"

namespace sim {
namespace {

TEST(ScriptTest, ReadsEveryCommandWithItsArguments) {
    const std::string text =
        "# a comment line\n"
        "\n"
        "seed 42\n"
        "pref UndoMovesLeft -3   # a trailing comment\n"
        "screen 720 1280\n"
        "ads rewarded unready\n"
        "start\n"
        "draw 3 4\n"
        "down 10.5 20\n"
        "drag 11 -2\n"
        "up 12 22\n"
        "wait 1.5\n"
        "until enemy\n"
        "until over 30\n"
        "press OnUndoBtnClicked\n"
        "state\n"
        "expect hud._LevelCompleteText == \"YOU WIN! # not a comment\"\r\n";
    const ParseResult r = ParseScript("s.rbs", text);
    ASSERT_TRUE(r.Ok()) << r.error->Format();
    const std::vector<Command>& c = r.script.commands;
    // A wrong count has to end the test here, because the checks below index the list without
    // looking at its size.
    ASSERT_EQ(c.size(), 15u);

    EXPECT_EQ(c[0].kind, CommandKind::Seed);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[0].seed, 42u);
    EXPECT_EQ(c[1].kind, CommandKind::Pref);
    EXPECT_EQ(c[1].key, "UndoMovesLeft");
    EXPECT_EQ(c[1].value, -3);
    // The kept text is the script line without the trailing comment and without the spaces in
    // front of it.
    EXPECT_EQ(c[1].text, "pref UndoMovesLeft -3");
    EXPECT_EQ(c[2].width, 720);
    EXPECT_EQ(c[2].height, 1280);
    EXPECT_EQ(c[3].key, "rewarded");
    EXPECT_EQ(c[3].word, "unready");
    EXPECT_EQ(c[4].kind, CommandKind::Start);
    EXPECT_EQ(c[5].from, 3);
    EXPECT_EQ(c[5].to, 4);
    EXPECT_FLOAT_EQ(c[6].x, 10.5f);
    EXPECT_EQ(c[7].kind, CommandKind::Drag);
    EXPECT_FLOAT_EQ(c[7].y, -2);
    EXPECT_EQ(c[8].kind, CommandKind::Up);
    EXPECT_DOUBLE_EQ(c[9].seconds, 1.5);
    EXPECT_EQ(c[10].target, UntilTarget::Enemy);
    // `until enemy` names no time, so the parser fills in the default; `until over 30` below
    // carries its own.
    EXPECT_DOUBLE_EQ(c[10].seconds, kDefaultUntilSeconds);
    EXPECT_EQ(c[11].target, UntilTarget::Over);
    EXPECT_DOUBLE_EQ(c[11].seconds, 30);
    EXPECT_EQ(c[12].key, "OnUndoBtnClicked");
    EXPECT_EQ(c[13].kind, CommandKind::State);
    // Inside quotes a # is part of the text and does not begin a comment. The quotes themselves
    // are dropped, and the \r of the line ending is not taken as an extra argument.
    EXPECT_EQ(c[14].expectation.value.word, "YOU WIN! # not a comment");
    EXPECT_EQ(c[14].line, 17);
}

// One wrong script and what its error must say. `line` counts from 1 and includes blank and
// comment lines; `message` is a fragment that may stand anywhere in the formatted error, so a case
// needs to give only the part that tells it apart.
struct BadLine {
    const char* script;
    int line;
    const char* message;
};

class ScriptErrorTest : public testing::TestWithParam<BadLine> {};

TEST_P(ScriptErrorTest, NamesTheLineAndWhatIsWrong) {
    const BadLine& b = GetParam();
    const ParseResult r = ParseScript("bad.rbs", b.script);
    // The error is dereferenced on the next line, so a script that parses without one must stop
    // the test here.
    ASSERT_FALSE(r.Ok()) << b.script;
    EXPECT_EQ(r.error->line, b.line) << b.script;
    const std::string formatted = r.error->Format();
    EXPECT_NE(formatted.find(b.message), std::string::npos) << formatted;
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // that the message begins with the script name and the line, as in "bad.rbs:3: ".
    EXPECT_EQ(formatted.rfind("bad.rbs:" + std::to_string(b.line) + ": ", 0), 0u) << formatted;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptErrorTest,
    testing::Values(BadLine{"start\n\nfly\n", 3, "unknown command \"fly\""},
                    BadLine{"seed\n", 1, "seed: expected \"seed N\""},
                    BadLine{"seed 4294967296\n", 1, "is not a whole number from 0 to 4294967295"},
                    BadLine{"seed 0x10\n", 1, "is not a whole number"},
                    BadLine{"pref level 2\n", 1, "\"level\" is not a saved key"},
                    BadLine{"pref Level 2147483648\n", 1, "is not a whole number"},
                    BadLine{"pref Level\n", 1, "expected \"pref KEY VALUE\""},
                    BadLine{"start\nscreen 1 1\n", 2, "screen must come before start"},
                    BadLine{"screen 1080 0\n", 1, "from 1 to 16384"},
                    BadLine{"ads reward maybe\n", 1, "is not earned or declined"},
                    BadLine{"ads banner on\n", 1, "unknown advert option \"banner\""},
                    BadLine{"# only a comment\ndraw 0 1\n", 2, "draw needs a running game"},
                    BadLine{"down 1 1\n", 1, "down needs a running game"},
                    BadLine{"press OnGamePaused\n", 1, "press needs a running game"},
                    BadLine{"until player\n", 1, "until needs a running game"},
                    BadLine{"start\ndraw -1 2\n", 2, "pole indices are whole numbers from 0"},
                    BadLine{"start\ndraw 1\n", 2, "expected \"draw I J\""},
                    BadLine{"start\nup 1 nan\n", 2, "X and Y are numbers"},
                    BadLine{"start\nwait -1\n", 2, "is not a number of seconds"},
                    BadLine{"start\nwait 1 2\n", 2, "expected \"wait S\""},
                    BadLine{"start\nuntil nobody\n", 2, "is not player, enemy or over"},
                    BadLine{"start\nuntil over soon\n", 2, "is not a number of seconds above 0"},
                    BadLine{"start\npress a.b\n", 2, "is not an operation name"},
                    BadLine{"state now\n", 1, "expected \"state\""},
                    BadLine{"expect a == 1 2\n", 1, "expected \"expect PATH OP VALUE\""},
                    BadLine{"expect a = 1\n", 1, "unknown comparison \"=\""},
                    BadLine{"expect .a == 1\n", 1, "a step between dots is empty"},
                    BadLine{"expect a-b == 1\n", 1, "is not a key or an index"},
                    BadLine{"expect a <= true\n", 1, "needs a number to compare with"},
                    BadLine{"expect a > \"10\"\n", 1, "needs a number to compare with"},
                    BadLine{"expect a == \"open\n", 1, "a quoted text is not closed"},
                    BadLine{"expect a == x\"y\"\n", 1, "a quote inside a word"}));

TEST(ScriptTest, AnUnreadableFileIsAnErrorOfTheFileItself) {
    const ParseResult r = LoadScript("/nonexistent/folder/missing.rbs");
    ASSERT_FALSE(r.Ok());
    EXPECT_EQ(r.error->line, 0);
    EXPECT_EQ(r.error->Format(), "/nonexistent/folder/missing.rbs: cannot read the script: no such file");
    const ParseResult dir = LoadScript("/");
    ASSERT_FALSE(dir.Ok());
    EXPECT_EQ(dir.error->Format(), "/: cannot read the script: not a file");
}

TEST(ScriptTest, AnEmptyScriptHasNoCommands) {
    // The middle line holds only spaces and counts as blank. A script with nothing to do is valid,
    // not an error.
    const ParseResult r = ParseScript("e.rbs", "\n   \n# nothing\n");
    ASSERT_TRUE(r.Ok());
    EXPECT_TRUE(r.script.commands.empty());
}

}  // namespace
}  // namespace sim
