/*
 * Turns the command words into an Options value: the first word picks the mode, and the rest are
 * read from left to right. The first error ends the parse, and so does a request for help, before
 * later words are looked at. The script and the level may appear anywhere after the command, so
 * their absence is reported only once the loop is done.
 */
#include "sim/Args.h"

#include "core/Numbers.h"

namespace sim {

const char* PolicyName(PolicyKind p) {
    switch (p) {
        case PolicyKind::Random:
            return "random";
        case PolicyKind::Greedy:
            return "greedy";
        case PolicyKind::Cautious:
            return "cautious";
    }
    // Reached only for a value outside the three policies, which a cast from an integer can
    // produce.
    return "random";
}

ArgsResult ParseArgs(const std::vector<std::string>& args) {
    ArgsResult r;
    Options& o = r.options;
    // Returns a copy of the result with the options read so far, so `error` has to be tested
    // before they are used.
    auto fail = [&](std::string message) {
        r.error = std::move(message);
        return r;
    };
    if (args.empty()) return fail("no command given (run, simulate, --help or --version)");

    const std::string& command = args[0];
    // Help and version return at once, so words after them are not checked.
    if (command == "--help" || command == "-h" || command == "help") {
        o.mode = Mode::Help;
        return r;
    }
    if (command == "--version" || command == "-V") {
        o.mode = Mode::Version;
        return r;
    }
    if (command == "run")
        o.mode = Mode::Run;
    else if (command == "simulate")
        o.mode = Mode::Simulate;
    else
        return fail("unknown command \"" + command + "\" (run, simulate, --help or --version)");

    bool levelGiven = false;
    for (size_t i = 1; i < args.size(); ++i) {
        std::string word = args[i];
        // Help does not override an error in an earlier word, and it is not seen here when it
        // stands where a value is due: in "--log --help" it is read as the log level and refused.
        if (word == "--help" || word == "-h") {
            o.mode = Mode::Help;
            return r;
        }
        // Words that do not start with two dashes count as bare, even "-x". Run takes the first
        // one as its script; a second one, or one given to simulate, is an error.
        if (word.size() < 2 || word.compare(0, 2, "--") != 0) {
            if (o.mode == Mode::Run && o.script.empty()) {
                o.script = word;
                continue;
            }
            return fail("unexpected argument \"" + word + "\"");
        }
        std::string name = word, value;
        bool hasValue = false;
        // Splits at the first equals sign only, so a value may contain more of them:
        // "--data-dir=a=b" gives "a=b".
        if (const size_t eq = word.find('='); eq != std::string::npos) {
            name = word.substr(0, eq);
            value = word.substr(eq + 1);
            hasValue = true;
        }
        // These flags are handled before a value is fetched, so they do not swallow the next word:
        // in "run --trace a.txt" the script is still a.txt.
        if (name == "--trace" || name == "--full-level-list") {
            if (hasValue) return fail(name + " takes no value");
            if (name == "--trace") {
                if (o.mode != Mode::Run) return fail(name + " is an option of run");
                o.trace = true;
            } else {
                if (o.mode != Mode::Simulate) return fail(name + " is an option of simulate");
                o.fullLevelList = true;
            }
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= args.size()) return fail(name + " needs a value");
            // Takes the next word as it stands, even if it starts with dashes, and moves `i` on so
            // that the loop does not read it again as an option.
            value = args[++i];
        }
        long long n = 0;
        if (name == "--data-dir") {
            if (value.empty()) return fail("--data-dir: the folder is empty");
            o.dataDir = std::filesystem::path(value);
        } else if (name == "--game-data") {
            if (value.empty()) return fail("--game-data: the folder is empty");
            o.gameData = std::filesystem::path(value);
        } else if (name == "--seed") {
            // The upper limit is the largest 32-bit unsigned number, so the cast below loses
            // nothing. `seedGiven` lets a seed of 0 be told from no seed at all.
            if (!rb::ReadWholeNumber(value, 0, 4294967295LL, n))
                return fail("--seed: \"" + value + "\" is not a whole number from 0 to 4294967295");
            o.seed = static_cast<uint32_t>(n);
            o.seedGiven = true;
        } else if (name == "--log") {
            if (value == "debug")
                o.logLevel = rb::LogLevel::Debug;
            else if (value == "info")
                o.logLevel = rb::LogLevel::Info;
            else if (value == "warning")
                o.logLevel = rb::LogLevel::Warning;
            else if (value == "error")
                o.logLevel = rb::LogLevel::Error;
            else
                return fail("--log: \"" + value + "\" is not debug, info, warning or error");
        } else if (o.mode == Mode::Simulate && name == "--level") {
            // The mode is part of the condition for this option and the two after it, so "run
            // --level 3" falls through to the unknown option error.
            if (!rb::ReadWholeNumber(value, 1, 1000000, n))
                return fail("--level: \"" + value + "\" is not a level number from 1");
            o.level = static_cast<int>(n);
            levelGiven = true;
        } else if (o.mode == Mode::Simulate && name == "--matches") {
            if (!rb::ReadWholeNumber(value, 1, 10000000, n))
                return fail("--matches: \"" + value + "\" is not a number of matches from 1 to 10000000");
            o.matches = static_cast<int>(n);
        } else if (o.mode == Mode::Simulate && name == "--policy") {
            if (value == "random")
                o.policy = PolicyKind::Random;
            else if (value == "greedy")
                o.policy = PolicyKind::Greedy;
            else if (value == "cautious")
                o.policy = PolicyKind::Cautious;
            else
                return fail("--policy: \"" + value + "\" is not random, greedy or cautious");
        } else {
            return fail("unknown option " + name + " for " + command);
        }
    }
    if (o.mode == Mode::Run && o.script.empty()) return fail("run: the script to run is missing");
    if (o.mode == Mode::Simulate && !levelGiven) return fail("simulate: --level N is required");
    return r;
}

}  // namespace sim
