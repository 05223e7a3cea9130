#pragma once
// Runner: plays a parsed scenario script on a Harness, command by command, and gives the exit status:
// 0 when the script ends, 1 at the first expectation that fails (an `expect`, or an `until` whose
// time runs out), 2 when the script cannot go on (a pole or button it names does not exist, the
// match does not start, the game cannot load its levels). Failures are written to `err` as
// "SCRIPT:LINE: message"; `state` writes its JSON line to `out`.
#include <iosfwd>

#include "sim/Script.h"

namespace sim {

class Harness;

enum ExitCode { kExitOk = 0, kExitFailed = 1, kExitBadScript = 2 };

struct RunOptions {
    // Writes a line per command (what it did) to `err`.
    bool trace = false;
    // Frames one command may run at most, whatever the time scale, so that a script can never hang
    // (two million: 33333 game seconds at the normal scale).
    long maxFramesPerCommand = 2'000'000;
};

// Limits of the waits that are not the script's own.
constexpr double kStartLimitSeconds = 30;
constexpr double kRopeSettleLimitSeconds = 5;
// Drag events between the touch-down on the first pole and the release on the second.
constexpr int kDragSteps = 8;

int RunScript(const Script& script, Harness& harness, const RunOptions& options, std::ostream& out,
              std::ostream& err);

}  // namespace sim
