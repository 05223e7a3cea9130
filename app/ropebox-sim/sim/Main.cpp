/*
 * Connects the command line to the script runner and to the match simulator, and turns each
 * outcome into an exit status. Arguments are parsed first, and help and version return before the
 * log level or the game is touched. A run loads its script, starts the harness and hands over to
 * RunScript; a simulation first prepares its data folder and then prints one JSON line.
 */
#include "sim/Main.h"

#include <cstdlib>
#include <ostream>

#include "core/Core.h"
#include "sim/Args.h"
#include "sim/Harness.h"
#include "sim/Help.h"
#include "sim/LevelList.h"
#include "sim/Runner.h"
#include "sim/Script.h"
#include "sim/Simulate.h"

#ifndef ROPEBOX_DATA_DIR_DEFAULT
#define ROPEBOX_DATA_DIR_DEFAULT "data"
#endif

namespace sim {
namespace {

// The game's own log is quiet unless asked for: warnings and errors only.
class LogLevelScope {
  public:
    // An explicit option wins; otherwise a set ROPEBOX_LOG leaves the current level alone, and
    // without it the level becomes Warning.
    explicit LogLevelScope(const Options& o) : previous(rb::Log::MinLevel()) {
        if (o.logLevel)
            rb::Log::SetMinLevel(*o.logLevel);
        else if (!std::getenv("ROPEBOX_LOG"))
            rb::Log::SetMinLevel(rb::LogLevel::Warning);
    }
    // Main can be called in-process, so the caller gets its own level back on every return path.
    ~LogLevelScope() { rb::Log::SetMinLevel(previous); }
    LogLevelScope(const LogLevelScope&) = delete;
    LogLevelScope& operator=(const LogLevelScope&) = delete;

  private:
    rb::LogLevel previous;
};

}  // namespace

int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const ArgsResult parsed = ParseArgs(args);
    if (!parsed.Ok()) {
        err << "ropebox-sim: " << parsed.error << "\n"
            << "Try 'ropebox-sim --help'.\n";
        return kExitBadScript;
    }
    const Options& o = parsed.options;
    if (o.mode == Mode::Help) {
        out << HelpText();
        return kExitOk;
    }
    if (o.mode == Mode::Version) {
        out << VersionText();
        return kExitOk;
    }

    LogLevelScope logLevel(o);
    HarnessOptions ho;
    ho.gameData = o.gameData ? *o.gameData : std::filesystem::path(ROPEBOX_DATA_DIR_DEFAULT);
    ho.saveDir = o.dataDir;

    if (o.mode == Mode::Run) {
        // The whole script is checked before the game is built.
        const ParseResult script = LoadScript(o.script);
        if (!script.Ok()) {
            err << script.error->Format() << "\n";
            return kExitBadScript;
        }
        Harness harness;
        if (std::string error = harness.Init(ho); !error.empty()) {
            err << "ropebox-sim: " << error << "\n";
            return kExitBadScript;
        }
        // Seeded after Init, so the script starts from this state whatever Init drew. A `seed`
        // command can replace it later.
        rb::Random::InitState(o.seed);
        RunOptions ro;
        ro.trace = o.trace;
        return RunScript(script.script, harness, ro, out, err);
    }

    ho.readOnlySettings = true;
    // Declared before the harness and so destroyed after it: the folder lasts as long as the
    // harness that was given its path.
    TrimmedGameData trimmed;
    if (!o.fullLevelList) {
        if (std::string error = trimmed.Make(ho.gameData, o.level); !error.empty()) {
            err << "ropebox-sim: " << error << "\n";
            return kExitBadScript;
        }
        // Make can succeed without a folder; the full data folder is used then.
        if (!trimmed.dir().empty()) ho.gameData = trimmed.dir();
    }
    Harness harness;
    if (std::string error = harness.Init(ho); !error.empty()) {
        err << "ropebox-sim: " << error << "\n";
        return kExitBadScript;
    }
    SimulateOptions so;
    so.level = o.level;
    so.matches = o.matches;
    so.policy = o.policy;
    so.seed = o.seed;
    const SimulateResult result = Simulate(harness, so);
    if (!result.error.empty()) {
        err << "ropebox-sim: simulate: " << result.error << "\n";
        return kExitBadScript;
    }
    out << ToJson(result).dump() << "\n";
    return kExitOk;
}

}  // namespace sim
