// The one reader of typed whole numbers: what it takes, what it refuses, and that a refusal leaves
// the target as it was.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/Numbers.h"

namespace {

struct Case {
    std::string text;
    long long lo, hi;
    bool ok;
    long long value;
};

TEST(WholeNumber, TakesSignedDigitsWithinTheRangeAndNothingElse) {
    const Case cases[] = {
        {"0", 0, 10, true, 0},
        {"42", 0, 100, true, 42},
        {"-7", -10, 10, true, -7},
        {"+7", -10, 10, true, 7},
        {"007", 0, 10, true, 7},
        {"10", 0, 10, true, 10},  // the bounds are inside the range
        {"-10", -10, 10, true, -10},
        {"11", 0, 10, false, 0},  // outside the range
        {"-1", 0, 10, false, 0},
        {"", 0, 10, false, 0},  // not a number at all
        {"+", 0, 10, false, 0},
        {"-", 0, 10, false, 0},
        {"+-1", -10, 10, false, 0},
        {"--1", -10, 10, false, 0},
        {" 5", 0, 10, false, 0},  // blanks, trailing characters, other notations
        {"5 ", 0, 10, false, 0},
        {"5x", 0, 10, false, 0},
        {"1.5", 0, 10, false, 0},
        {"1e3", 0, 10000, false, 0},
        {"0x10", 0, 100, false, 0},
        {"99999999999999999999", 0, LLONG_MAX, false, 0},  // too large for long long
        {"4294967295", 0, 4294967295LL, true, 4294967295LL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        long long out = -12345;
        EXPECT_EQ(rb::ReadWholeNumber(c.text, c.lo, c.hi, out), c.ok);
        EXPECT_EQ(out, c.ok ? c.value : -12345);
    }
}

TEST(WholeNumber, TheIntReaderHasTheSameRuleAndKeepsItsTargetOnARefusal) {
    int out = 3;
    EXPECT_TRUE(rb::ReadWholeNumber("+16", 0, 16, out));
    EXPECT_EQ(out, 16);
    EXPECT_FALSE(rb::ReadWholeNumber("17", 0, 16, out));
    EXPECT_FALSE(rb::ReadWholeNumber(" 8", 0, 16, out));
    EXPECT_FALSE(rb::ReadWholeNumber("2147483648", INT_MIN, INT_MAX, out));
    EXPECT_EQ(out, 16);
    EXPECT_TRUE(rb::ReadWholeNumber("-2147483648", INT_MIN, INT_MAX, out));
    EXPECT_EQ(out, INT_MIN);
}

}  // namespace
