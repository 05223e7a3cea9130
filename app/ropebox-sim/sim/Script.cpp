/*
 * Turns the text of a scenario script into a list of typed commands and runs none of them.
 * LoadScript reads the file and hands its text to ParseScript, which goes line by line: SplitWords
 * cuts the line into words, the first word is looked up in kCommands, and a switch checks the
 * arguments and fills a Command. The same table feeds the usage messages and CommandNames. Parsing
 * stops at the first bad line, and its ScriptError travels in the ParseResult, so callers must
 * test Ok() before they use the commands.
 */
#include "sim/Script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/Numbers.h"
#include "game/levels/DataStrings.h"
#include "services/AdService.h"
#include "store/DataFile.h"

namespace sim {
namespace {

// One row per command word: ParseScript finds the row by `name` and switches on `kind`. A new
// command needs a row here and a case in that switch.
struct CommandInfo {
    const char* name;
    CommandKind kind;
    // Quoted in the message for a wrong argument count; the counts themselves are checked by hand
    // in ParseScript, so the two must be changed together.
    const char* usage;
    // Needs the game to be running (a `start` before it).
    bool needsGame;
};

// The row order is the order in which CommandNames and the unknown-command message list the words.
// `state` and `expect` do not need a game, so a script may use them before `start`.
const CommandInfo kCommands[] = {
    {"seed", CommandKind::Seed, "seed N", false},
    {"pref", CommandKind::Pref, "pref KEY VALUE", false},
    {"screen", CommandKind::Screen, "screen W H", false},
    {"ads", CommandKind::Ads,
     "ads interstitial none|show, ads rewarded ready|unready, ads reward earned|declined", false},
    {"start", CommandKind::Start, "start", false},
    {"loader", CommandKind::Loader, "loader", false},
    {"rateprompt", CommandKind::RatePrompt, "rateprompt show|none", false},
    {"draw", CommandKind::Draw, "draw I J", true},
    {"down", CommandKind::Down, "down X Y", true},
    {"drag", CommandKind::Drag, "drag X Y", true},
    {"up", CommandKind::Up, "up X Y", true},
    {"wait", CommandKind::Wait, "wait S", true},
    {"until", CommandKind::Until, "until player|enemy|over [S]", true},
    {"press", CommandKind::Press, "press NAME", true},
    {"state", CommandKind::State, "state", false},
    {"expect", CommandKind::Expect, "expect PATH OP VALUE", false},
};

// Reads a whole word as a finite decimal number, such as "-2.5" or "1e3" (1000). `out` is written
// on success alone, so a failed read leaves the caller's value as it was.
bool ReadDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    // strtod by itself would also take leading blanks, "inf", "nan" and hexadecimal such as
    // "0x10"; this filter refuses them first.
    for (char c : s)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' || c == 'e' ||
              c == 'E'))
            return false;
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(s.c_str(), &end);
    // errno catches a value out of double's range such as "1e999", and the end pointer catches
    // leftovers: "1.2.3" passes the filter but strtod stops after "1.2".
    if (errno != 0 || end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

std::string KnownKeys() {
    std::string out;
    for (const char* k : DataStrings::All()) {
        if (!out.empty()) out += ", ";
        out += k;
    }
    return out;
}

// ASCII letters, digits and `_`, at least one of them; the cast to unsigned char is needed because
// isalnum is undefined for negative values.
bool IsIdentifier(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

}  // namespace

// Line numbers start at 1, so 0 marks an error that belongs to no line, as LoadScript reports for
// an unreadable file.
std::string ScriptError::Format() const {
    if (line <= 0) return file + ": " + message;
    return file + ":" + std::to_string(line) + ": " + message;
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const std::vector<std::string>& CommandNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const CommandInfo& s : kCommands) n.emplace_back(s.name);
        return n;
    }();
    return names;
}

// One pass with `i` at the next unread character. For example `expect a == "x y"#c` gives four
// words, the last being "x y" with its quotes. On failure `words` keeps what was split before the
// error; on success `error` is left untouched.
bool SplitWords(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '#') break;
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        if (c == '"') {
            // The next quote closes the text whatever stands before it: there is no escape, so a
            // quoted text cannot contain a quote. A `#` between the quotes is plain text.
            const size_t close = line.find('"', i + 1);
            if (close == std::string::npos) {
                error = "a quoted text is not closed (a \" is missing)";
                return false;
            }
            // Both quotes are included: for `"a b"` at 0 the closing quote is at 4, so 5
            // characters are taken.
            words.push_back(line.substr(i, close - i + 1));
            i = close + 1;
            // `"a"b` is refused instead of being split into two words; the end of the line or a
            // `#` may follow directly.
            if (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])) && line[i] != '#') {
                error = "a quoted text must be followed by a blank";
                return false;
            }
            continue;
        }
        size_t j = i;
        // A `#` ends a word even without a blank before it, so `seed 7#x` reads as `seed 7`.
        while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j])) && line[j] != '#') {
            if (line[j] == '"') {
                error = "a quote inside a word: put the whole text in quotes";
                return false;
            }
            ++j;
        }
        words.push_back(line.substr(i, j - i));
        i = j;
    }
    return true;
}

ParseResult ParseScript(const std::string& fileName, const std::string& text) {
    ParseResult result;
    result.script.file = fileName;
    // Tracks the order of lines in the script: set by `start` or `loader` and never cleared.
    bool started = false;
    int lineNo = 0;
    std::istringstream in(text);
    std::string raw;

    // Captures by reference, so the error carries the line being parsed at the time. It returns a
    // copy of `result`, which still holds the commands accepted before that line.
    auto fail = [&](const std::string& message) {
        result.error = ScriptError{fileName, lineNo, message};
        return result;
    };

    while (std::getline(in, raw)) {
        ++lineNo;
        // getline removes just the "\n", so a file with Windows line endings leaves a "\r" here.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        std::vector<std::string> w;
        std::string splitError;
        if (!SplitWords(raw, w, splitError)) return fail(splitError);
        // Blank and comment lines produce no command but were counted above, which keeps line
        // numbers in messages equal to those in the file.
        if (w.empty()) continue;

        const CommandInfo* info = nullptr;
        for (const CommandInfo& s : kCommands)
            if (w[0] == s.name) info = &s;
        if (!info) {
            std::string known;
            for (const CommandInfo& s : kCommands) known += (known.empty() ? "" : ", ") + std::string(s.name);
            return fail("unknown command \"" + w[0] + "\" (commands: " + known + ")");
        }

        Command cmd;
        cmd.kind = info->kind;
        cmd.line = lineNo;
        {
            // Words are joined again with single blanks, so `draw  0   1 # x` becomes `draw 0 1`;
            // blanks inside quotes survive because a quoted text is one word.
            std::string joined;
            for (const std::string& s : w) joined += (joined.empty() ? "" : " ") + s;
            cmd.text = joined;
        }
        const size_t args = w.size() - 1;
        auto wrongCount = [&]() {
            return fail(std::string(info->name) + ": expected \"" + info->usage + "\"");
        };

        // Comes before the argument checks, so a misplaced command is reported as such even when
        // its arguments are wrong too.
        if (info->needsGame && !started)
            return fail(std::string(info->name) + " needs a running game: put \"start\" before it");

        // Every failing case returns before the push_back below, so a rejected command never
        // enters the script.
        switch (info->kind) {
            case CommandKind::Seed: {
                if (args != 1) return wrongCount();
                long long v = 0;
                // The upper limit is the largest uint32_t, so the cast below loses nothing.
                if (!rb::ReadWholeNumber(w[1], 0, 4294967295LL, v))
                    return fail("seed: \"" + w[1] + "\" is not a whole number from 0 to 4294967295");
                cmd.seed = static_cast<uint32_t>(v);
                break;
            }
            case CommandKind::Pref: {
                if (args != 2) return wrongCount();
                const auto keys = DataStrings::All();
                if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return w[1] == k; }) ==
                    keys.end())
                    return fail("pref: \"" + w[1] + "\" is not a saved key (keys: " + KnownKeys() + ")");
                long long v = 0;
                if (!rb::ReadWholeNumber(w[2], -2147483648LL, 2147483647LL, v))
                    return fail("pref: \"" + w[2] + "\" is not a whole number (saved values are integers)");
                cmd.key = w[1];
                cmd.value = static_cast<int>(v);
                break;
            }
            case CommandKind::Screen: {
                if (args != 2) return wrongCount();
                if (started)
                    return fail(
                        "screen must come before start (the screen size is fixed once the game runs)");
                long long wv = 0, hv = 0;
                if (!rb::ReadWholeNumber(w[1], 1, 16384, wv) || !rb::ReadWholeNumber(w[2], 1, 16384, hv))
                    return fail("screen: width and height must be whole numbers of pixels from 1 to 16384");
                cmd.width = static_cast<int>(wv);
                cmd.height = static_cast<int>(hv);
                break;
            }
            case CommandKind::Ads: {
                if (args != 2) return wrongCount();
                // The option is applied to a throwaway AdConfig just to have it checked; the
                // command keeps the two words, not the result.
                rb::AdConfig scratch;
                std::string error;
                if (!rb::ApplyAdOption(scratch, w[1], w[2], error)) return fail("ads: " + error);
                cmd.key = w[1];
                cmd.word = w[2];
                break;
            }
            case CommandKind::Start:
            case CommandKind::Loader:
                if (args != 0) return wrongCount();
                started = true;
                break;
            case CommandKind::RatePrompt:
                if (args != 1) return wrongCount();
                if (w[1] != "show" && w[1] != "none")
                    return fail("rateprompt: \"" + w[1] + "\" is not show or none");
                cmd.word = w[1];
                break;
            case CommandKind::Draw: {
                if (args != 2) return wrongCount();
                long long a = 0, b = 0;
                // The limit merely keeps the indices well inside an int. Whether the level has
                // such a pole cannot be known here and is left to the run.
                if (!rb::ReadWholeNumber(w[1], 0, 1000000, a) || !rb::ReadWholeNumber(w[2], 0, 1000000, b))
                    return fail(
                        "draw: pole indices are whole numbers from 0 (the order of the level's poles)");
                cmd.from = static_cast<int>(a);
                cmd.to = static_cast<int>(b);
                break;
            }
            case CommandKind::Down:
            case CommandKind::Drag:
            case CommandKind::Up: {
                if (args != 2) return wrongCount();
                double x = 0, y = 0;
                if (!ReadDouble(w[1], x) || !ReadDouble(w[2], y))
                    return fail(std::string(info->name) +
                                ": X and Y are numbers (screen pixels, origin bottom-left)");
                cmd.x = static_cast<float>(x);
                cmd.y = static_cast<float>(y);
                break;
            }
            case CommandKind::Wait: {
                if (args != 1) return wrongCount();
                double s = 0;
                // Zero is accepted, and so are fractions and exponents: "0.5" or "1e3".
                if (!ReadDouble(w[1], s) || s < 0 || s > 1e6)
                    return fail("wait: \"" + w[1] + "\" is not a number of seconds from 0 to 1000000");
                cmd.seconds = s;
                break;
            }
            case CommandKind::Until: {
                if (args < 1 || args > 2) return wrongCount();
                if (w[1] == "player")
                    cmd.target = UntilTarget::Player;
                else if (w[1] == "enemy")
                    cmd.target = UntilTarget::Enemy;
                else if (w[1] == "over")
                    cmd.target = UntilTarget::Over;
                else
                    return fail("until: \"" + w[1] + "\" is not player, enemy or over");
                // Set first, then replaced if the script gives its own limit.
                cmd.seconds = kDefaultUntilSeconds;
                if (args == 2) {
                    double s = 0;
                    // Unlike `wait`, zero is refused; the upper limit is the same 1000000 seconds.
                    if (!ReadDouble(w[2], s) || s <= 0 || s > 1e6)
                        return fail("until: \"" + w[2] + "\" is not a number of seconds above 0");
                    cmd.seconds = s;
                }
                break;
            }
            case CommandKind::Press:
                if (args != 1) return wrongCount();
                // Checks the form of the name alone; a button that does not exist shows up when
                // the script runs.
                if (!IsIdentifier(w[1]))
                    return fail("press: \"" + w[1] + "\" is not an operation name (letters, digits and _)");
                cmd.key = w[1];
                break;
            case CommandKind::State:
                if (args != 0) return wrongCount();
                break;
            case CommandKind::Expect: {
                if (args != 3) return wrongCount();
                std::string error;
                // A quoted VALUE arrives with its quotes still on. The error text is passed on
                // without a prefix.
                if (!ParseExpectation(w[1], w[2], w[3], cmd.expectation, error)) return fail(error);
                break;
            }
        }
        result.script.commands.push_back(std::move(cmd));
    }
    // A script with no commands, even an empty text, is a success.
    return result;
}

// The path doubles as the script's name in messages, both for a failed read and for parse errors.
ParseResult LoadScript(const std::string& path) {
    std::string text;
    const rb::DataFileResult read = rb::ReadDataFile(path, text);
    if (!read.Ok()) {
        ParseResult r;
        r.script.file = path;
        r.error = ScriptError{path, 0, "cannot read the script: " + read.Reason()};
        return r;
    }
    return ParseScript(path, text);
}

}  // namespace sim
