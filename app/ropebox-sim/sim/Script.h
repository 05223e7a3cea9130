#pragma once
// Scenario scripts: one command per line, `#` starts a comment, blank lines are ignored. The parser
// checks everything it can before anything runs (command names, argument counts and types, the
// saved keys, the advert options, the expectation syntax, commands that need a running game before
// the first `start`), so a bad script fails at once with "SCRIPT:LINE: message" and never half-runs.
//
//   seed 7
//   pref Level 3
//   start
//   draw 0 1
//   until player
//   expect lines.0.by == player
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/Expect.h"

namespace sim {

enum class CommandKind {
    Seed,
    Pref,
    Screen,
    Ads,
    Start,
    Loader,
    RatePrompt,
    Draw,
    Down,
    Drag,
    Up,
    Wait,
    Until,
    Press,
    State,
    Expect,
};

enum class UntilTarget { Player, Enemy, Over };

struct Command {
    CommandKind kind = CommandKind::State;
    int line = 0;
    // The line as written, without its comment.
    std::string text;

    uint32_t seed = 0;   // seed
    std::string key;     // pref (a saved key), ads (an advert option), press (an operation)
    std::string word;    // ads: the option's value; rateprompt: show or none
    int value = 0;       // pref
    int width = 0;       // screen
    int height = 0;      // screen
    int from = 0;        // draw: pole index
    int to = 0;          // draw: pole index
    float x = 0;         // down, drag, up: screen pixels
    float y = 0;         // down, drag, up
    double seconds = 0;  // wait; until (its limit)
    UntilTarget target = UntilTarget::Player;  // until
    Expectation expectation;                   // expect
};

struct Script {
    std::string file;
    std::vector<Command> commands;
};

struct ScriptError {
    std::string file;
    int line = 0;  // 0: the file itself (it cannot be read)
    std::string message;
    // "SCRIPT:LINE: message", or "SCRIPT: message" for the file itself.
    std::string Format() const;
};

struct ParseResult {
    Script script;
    std::optional<ScriptError> error;
    bool Ok() const { return !error; }
};

// The default limit of `until`, in game seconds.
constexpr double kDefaultUntilSeconds = 120;

// `fileName` names the script in messages.
ParseResult ParseScript(const std::string& fileName, const std::string& text);
// Reads and parses a file; an unreadable file is an error on line 0.
ParseResult LoadScript(const std::string& path);

// Splits a line into words: blanks separate them, `#` outside quotes starts a comment, "a quoted
// text" is one word (kept with its quotes). False with `error` for an unterminated quote.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error);

// Every command word, in the order the help lists them.
const std::vector<std::string>& CommandNames();

}  // namespace sim
