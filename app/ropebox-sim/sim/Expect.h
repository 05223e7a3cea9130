#pragma once
// Expectations of scenario scripts: `expect PATH OP VALUE` checks one value of the state JSON.
//
// PATH walks the state with dots: object keys by name, list elements by index (`lines.3.by`,
// `areas.0.poles.2`), and `length` gives the size of a list (`lines.length`). OP is one of
// == != < <= > >=. VALUE is a number, true, false, a word (Gameplay, player) or a "quoted text" for
// texts with blanks. Numbers compare as numbers; a text that reads as a number (a HUD score "3")
// compares as that number too; words and texts compare by equality only; true and false only with
// == and !=; the word null matches a missing reference (null in the state).
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sim {

enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge };

struct ExpectValue {
    enum class Kind { Number, Bool, Word };
    Kind kind = Kind::Word;
    double number = 0;
    bool boolean = false;
    // The word, or the quoted text without its quotes.
    std::string word;
    // As written in the script.
    std::string text;
};

struct Expectation {
    std::string path;
    std::vector<std::string> segments;
    CompareOp op = CompareOp::Eq;
    std::string opText;
    ExpectValue value;
};

// Parses the three words after `expect`. False with `error` (a message for the script line).
bool ParseExpectation(const std::string& path, const std::string& op, const std::string& value,
                      Expectation& out, std::string& error);

struct CheckResult {
    bool ok = false;
    // The value found, as JSON text ("missing" when the path leads nowhere).
    std::string actual;
    // Why the comparison could not be made (a path that leads nowhere, a type that does not compare).
    std::string problem;
};

CheckResult Check(const nlohmann::ordered_json& state, const Expectation& e);

// The value at `segments`, or nullptr; `problem` says where the walk stopped.
const nlohmann::ordered_json* Lookup(const nlohmann::ordered_json& state,
                                     const std::vector<std::string>& segments,
                                     nlohmann::ordered_json& scratch, std::string& problem);

}  // namespace sim
