/*
 * Checks the text format of the settings, a flat JSON object of integers, from both sides. Damaged
 * texts go through ParseSettings and must come back with an error and no values; maps go through
 * FormatSettings and back and must come out equal. A standard JSON library then serves as an
 * independent judge, so that a mistake shared by our writer and our reader would still show.
 */
#include "store/SettingsFormat.h"

#include <gtest/gtest.h>

#include <climits>
#include <nlohmann/json.hpp>
#include <string>

namespace rb {
namespace {

struct DamagedCase {
    const char* text;
    const char* error;  // the start of the error, or a part of it
};

TEST(SettingsFormat, DamagedTextIsRejectedWithPlaceAndReason) {
    // Lines and columns count from 1. The text {"a": 1 has seven characters, so its end is
    // reported at column 8. An unterminated string is reported at its opening quote (column 2),
    // not where the text ends, and a repeated key at the quote of its second use (column 10). The
    // last case wants the line break in the key escaped in the message.
    const DamagedCase cases[] = {
        {"", "line 1, column 1: the file is empty"},
        {"  \n", "the file holds only blanks"},
        {"[1, 2]", "line 1, column 1: expected '{' to open the object of settings"},
        {"{\"a\": 1", "line 1, column 8: unexpected end of the file, expected ',' or '}'"},
        {"{\"a\": 1,}", "line 1, column 9: expected a key in double quotes"},
        {"{a: 1}", "line 1, column 2: expected a key in double quotes"},
        {"{\"a\" 1}", "line 1, column 6: expected ':' after the key \"a\""},
        {"{\"a\": 1 \"b\": 2}", "line 1, column 9: expected ',' or '}' after the value of \"a\""},
        {"{\"a\": \"1\"}", "line 1, column 7: the value of \"a\" is not an integer"},
        {"{\"a\": 1.5}", "the value of \"a\" is not an integer"},
        {"{\"a\": 1e3}", "the value of \"a\" is not an integer"},
        {"{\"a\": true}", "the value of \"a\" is not an integer"},
        {"{\"a\": null}", "the value of \"a\" is not an integer"},
        {"{\"a\": [1]}", "the value of \"a\" is not an integer"},
        {"{\"a\": -}", "the value of \"a\" is not an integer"},
        {"{\"a\": 012}", "the value of \"a\" has a leading zero"},
        {"{\"a\": 2147483648}", "the value of \"a\" (2147483648) is out of the int range"},
        {"{\"a\": -2147483649}", "the value of \"a\" (-2147483649) is out of the int range"},
        {"{\"a\": 99999999999999999999999999999}", "(999999999999999999999999...) is out of the int range"},
        {"{\"a\": 1, \"a\": 2}", "line 1, column 10: the key \"a\" appears twice"},
        {"{\"a\": 1} x", "line 1, column 10: unexpected text after the closing '}'"},
        {"{\"a\": 1}{}", "unexpected text after the closing '}'"},
        {"{\"a", "line 1, column 2: unterminated string"},
        {"{\"a\nb\": 1}", "line 1, column 4: unescaped control character in a string"},
        {"{\"a\\q\": 1}", "unknown escape in a string"},
        {"{\"\\u12g4\": 1}", "bad hex digit in a \\u escape"},
        {"{\"\\u12", "incomplete \\u escape"},
        {"{\"\\ud800\": 1}", "unpaired surrogate in a \\u escape"},
        {"{\"\\udc00\": 1}", "unpaired surrogate in a \\u escape"},
        {"{\n  \"level\": 3,\n  \"music\": x\n}",
         "line 3, column 12: the value of \"music\" is not an integer"},
        {"{\"line\\nbreak\": x}", "the value of \"line\\nbreak\" is not an integer"},
    };
    for (const auto& c : cases) {
        SettingsParseResult result = ParseSettings(c.text);
        EXPECT_FALSE(result.Ok()) << c.text;
        // Values read before the error must be dropped too: {"a": 1 "b": 2} fails after a good
        // "a", and still gives an empty map.
        EXPECT_TRUE(result.values.empty()) << c.text;
        EXPECT_NE(result.error.find(c.error), std::string::npos) << c.text << "\n  gave: " << result.error;
    }
}

TEST(SettingsFormat, EveryTornPrefixOfAFileIsRejected) {
    const std::string text = FormatSettings({{"coins", 123456}, {"level", 42}, {"music", 1}});
    const size_t closing = text.rfind('}');
    // Cuts the text at each length up to, but without, the closing brace. A cut inside 123456 can
    // leave 123, a valid number, so the missing brace is what gives the damage away.
    for (size_t length = 0; length <= closing; ++length)
        EXPECT_FALSE(ParseSettings(text.substr(0, length)).Ok()) << text.substr(0, length);
    EXPECT_TRUE(ParseSettings(text.substr(0, closing + 1)).Ok());
}

TEST(SettingsFormat, RoundTripsAnyKeyAndMatchesStandardJson) {
    // The key with a NUL is built with an explicit length of 7, since a plain literal would end at
    // the NUL. The key of raw bytes below it holds UTF-8 sequences of two, three and four bytes.
    const SettingsMap utf8Keys = {
        {"", 0},
        {"level", INT_MAX},
        {"coins", INT_MIN},
        {"quote \" back \\ slash /", -1},
        {"line\nbreak\ttab\rret\bbs\fff", 2},
        {std::string("nul\0\x01\x1f\x7f", 7), 3},
        {"\xc3\xbc\xe2\x98\x83\xf0\x9f\x98\x80", 4},
        {std::string(1000, 'k'), 5},
    };
    SettingsMap anyKeys = utf8Keys;
    // Kept out of utf8Keys because the JSON library throws on text that is not valid UTF-8.
    anyKeys["\xff\xfe\x80 not utf-8"] = 6;

    SettingsParseResult back = ParseSettings(FormatSettings(anyKeys));
    ASSERT_TRUE(back.Ok()) << back.error;
    EXPECT_EQ(back.values, anyKeys);
    EXPECT_EQ(ParseSettings(FormatSettings({})).values, SettingsMap{});

    // A standard JSON reader sees the same object in what we write, and we read what it writes,
    // including \u escapes and surrogate pairs.
    nlohmann::json theirs = nlohmann::json::parse(FormatSettings(utf8Keys));
    EXPECT_EQ(theirs.get<SettingsMap>(), utf8Keys);
    nlohmann::json ours = utf8Keys;
    for (int indent : {-1, 4}) {
        for (bool asciiOnly : {false, true}) {
            SettingsParseResult parsed = ParseSettings(ours.dump(indent, ' ', asciiOnly));
            ASSERT_TRUE(parsed.Ok()) << parsed.error;
            EXPECT_EQ(parsed.values, utf8Keys);
        }
    }
    EXPECT_EQ(ParseSettings(" {\"\\/\": -0 ,\r\n\t\"\\u00e9\":1} \n").values,
              (SettingsMap{{"/", 0}, {"\xc3\xa9", 1}}));
}

}  // namespace
}  // namespace rb
