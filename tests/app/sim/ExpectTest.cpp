// Expectations against a state: paths through objects and lists, every comparison, and the values
// that do not compare (which fail with a reason rather than pass by accident).
#include <gtest/gtest.h>

#include "sim/Expect.h"

namespace sim {
namespace {

using Json = nlohmann::ordered_json;

const Json& State() {
    static const Json s = Json::parse(R"({
        "time": 2.5,
        "state": "Gameplay",
        "scores": {"player": 3, "enemy": 2},
        "lines": [{"poles": [0, 1], "by": "player"}, {"poles": [1, 2], "by": "none"}],
        "hud": {"_UserScoreText": "3", "_LevelCompleteText": "YOU WIN!", "_TurnIndicatorText": "",
                "visible": {"_StartScreen": false}, "_LevelScoreTxt": null},
        "extraSteps": {"armed": true}
    })");
    return s;
}

struct Case {
    const char* path;
    const char* op;
    const char* value;
    bool ok;
    // A part of the reason when the comparison cannot be made ("" when it can).
    const char* problem;
};

class ExpectCheckTest : public testing::TestWithParam<Case> {};

TEST_P(ExpectCheckTest, ComparesTheValueFound) {
    const Case& c = GetParam();
    Expectation e;
    std::string error;
    ASSERT_TRUE(ParseExpectation(c.path, c.op, c.value, e, error)) << error;
    const CheckResult r = Check(State(), e);
    EXPECT_EQ(r.ok, c.ok) << c.path << " " << c.op << " " << c.value << " (actual " << r.actual << ")";
    if (*c.problem)
        EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
    else
        EXPECT_TRUE(r.problem.empty()) << r.problem;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpectCheckTest,
    testing::Values(
        // Numbers, every operator, and the tolerance of float noise.
        Case{"scores.player", "==", "3", true, ""}, Case{"scores.player", "!=", "3", false, ""},
        Case{"scores.player", "<", "3", false, ""}, Case{"scores.player", "<=", "3", true, ""},
        Case{"scores.enemy", ">", "1.5", true, ""}, Case{"scores.enemy", ">=", "2.0", true, ""},
        Case{"time", "==", "2.5000000001", true, ""}, Case{"time", "<", "2.5000000001", false, ""},
        // Lists by index and by length.
        Case{"lines.0.by", "==", "player", true, ""}, Case{"lines.1.poles.1", "==", "2", true, ""},
        Case{"lines.length", "==", "2", true, ""}, Case{"lines.2.by", "==", "none", false, "no element 2"},
        Case{"lines.first", "==", "1", false, "use an index or length"},
        // Words and quoted texts, by equality.
        Case{"state", "==", "Gameplay", true, ""}, Case{"state", "!=", "Completed", true, ""},
        Case{"hud._LevelCompleteText", "==", "\"YOU WIN!\"", true, ""},
        Case{"hud._TurnIndicatorText", "==", "\"\"", true, ""},
        // A text that shows a number compares as that number.
        Case{"hud._UserScoreText", "==", "3", true, ""}, Case{"hud._UserScoreText", ">", "2", true, ""},
        Case{"hud._LevelCompleteText", "==", "3", false, "not a number"},
        // true and false, and null references.
        Case{"extraSteps.armed", "==", "true", true, ""},
        Case{"hud.visible._StartScreen", "!=", "false", false, ""},
        Case{"hud._LevelScoreTxt", "==", "null", true, ""},
        Case{"hud._LevelScoreTxt", "!=", "null", false, ""},
        // Types that do not compare never pass.
        Case{"state", "==", "true", false, "not true or false"},
        Case{"scores.player", "==", "three", false, "not a text"},
        Case{"scores", "==", "3", false, "an object"}, Case{"lines", "!=", "x", false, "a list"},
        Case{"scores.player.max", "==", "1", false, "has no \"max\""},
        Case{"score.player", "==", "3", false, "there is no \"score\" in the state"}));

TEST(ExpectTest, TheActualValueIsReportedAsJson) {
    Expectation e;
    std::string error;
    ASSERT_TRUE(ParseExpectation("state", "==", "Completed", e, error));
    EXPECT_EQ(Check(State(), e).actual, "\"Gameplay\"");
    ASSERT_TRUE(ParseExpectation("lines.9", "==", "none", e, error));
    EXPECT_EQ(Check(State(), e).actual, "missing");
}

TEST(ExpectTest, ValuesAreTypedAsWritten) {
    Expectation e;
    std::string error;
    ASSERT_TRUE(ParseExpectation("a", "==", "-1.25e1", e, error));
    EXPECT_EQ(e.value.kind, ExpectValue::Kind::Number);
    EXPECT_DOUBLE_EQ(e.value.number, -12.5);
    ASSERT_TRUE(ParseExpectation("a", "==", "false", e, error));
    EXPECT_EQ(e.value.kind, ExpectValue::Kind::Bool);
    ASSERT_TRUE(ParseExpectation("a", "==", "\"3\"", e, error));
    EXPECT_EQ(e.value.kind, ExpectValue::Kind::Word);
    EXPECT_EQ(e.value.word, "3");
    ASSERT_TRUE(ParseExpectation("a", "==", "inf", e, error));
    EXPECT_EQ(e.value.kind, ExpectValue::Kind::Word);
}

}  // namespace
}  // namespace sim
