// Quoting a text for the services' JSON events: the escapes JSON needs, UTF-8 kept, broken UTF-8
// replaced, so that an event line is always valid JSON.
#include <gtest/gtest.h>

#include <string>

#include "services/Json.h"

namespace {

TEST(JsonQuote, EscapesWhatJsonNeedsKeepsUtf8AndReplacesBrokenBytes) {
    const struct {
        std::string text, quoted;
    } cases[] = {
        {"", "\"\""},
        {"level 5", "\"level 5\""},
        {"say \"hi\" \\ bye", "\"say \\\"hi\\\" \\\\ bye\""},
        {"a\nb\rc\td\be\ff", "\"a\\nb\\rc\\td\\be\\ff\""},
        {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
        {std::string("nul\0x", 5), "\"nul\\u0000x\""},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x89", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\x89\""},
        {"bad \xff end", "\"bad \\ufffd end\""},
        {"cut \xc3", "\"cut \\ufffd\""},
        {"overlong \xc0\xaf", "\"overlong \\ufffd\\ufffd\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quoted);
        EXPECT_EQ(rb::JsonQuote(c.text), c.quoted);
    }
}

}  // namespace
