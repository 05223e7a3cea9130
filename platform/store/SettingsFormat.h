#pragma once
// The text form of saved settings: one JSON object whose members are integers,
//   {
//     "level": 12,
//     "music": 1
//   }
// written one key per line in key order. Keys are arbitrary byte strings: quotes, backslashes and
// control characters are escaped, other bytes are written as they are, so every key reads back
// exactly (a key that is valid UTF-8 gives standard JSON).
#include <string>
#include <string_view>

#include "store/Settings.h"

namespace rb {

struct SettingsParseResult {
    SettingsMap values;
    // Empty when the text was read; otherwise "line L, column C: what is wrong".
    std::string error;
    bool Ok() const { return error.empty(); }
};

std::string FormatSettings(const SettingsMap& values);
// Reads what FormatSettings writes, and any JSON object of integers within the int range. Anything
// else (other JSON values, fractions, duplicate keys, trailing text) is an error.
SettingsParseResult ParseSettings(std::string_view text);

// A key in double quotes with the escapes of the text form, shortened for log lines.
std::string QuoteSettingsKey(std::string_view key);

}  // namespace rb
