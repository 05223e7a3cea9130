#pragma once
// ParseJsonText: parses the text of a data file, turning every failure of the JSON reader (bad
// syntax, a number too large for a double, nesting too deep) into one message that names the file
// and, where the reader stopped inside a field, that field:
//   "data/game.json: GameController._RopeWidth: number out of range (1e400)"
//   "data/levels/level03.json: not valid JSON (byte 120, in areas[2].position)"
// It never throws.
#include <string>

#include <nlohmann/json.hpp>

// What a data file's value is, for messages that say what was found instead of what was expected:
// "null", "a true/false value", "a number", "a text", "an array" or "an object".
const char* JsonTypeName(const nlohmann::json& v);

// Returns false with `error` set when the text is not a JSON document the game can read.
bool ParseJsonText(const std::string& fileName, const std::string& text, nlohmann::json& out,
                   std::string& error);
