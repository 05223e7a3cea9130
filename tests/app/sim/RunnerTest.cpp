// What the runner says when a command reaches its frame limit: a wait longer than the limit, at
// the normal time scale and paused, and time that does not advance at all.
#include <gtest/gtest.h>

#include <sstream>

#include "core/Core.h"
#include "sim/Harness.h"
#include "sim/Runner.h"
#include "sim/Script.h"

namespace sim {
namespace {

struct LimitCase {
    const char* script;
    int status;
    const char* message;
};

TEST(RunnerTest, ACommandAtItsFrameLimitSaysWhatHappened) {
    const LimitCase cases[] = {
        {"start\nwait 20\n", kExitBadScript,
         "test.rbs:2: wait: stopped after 600 frames, 10 of the 20 game seconds asked for (time scale 1): "
         "one command runs at most 600 frames\n"},
        {"start\npress OnGamePaused\nwait 5\n", kExitBadScript,
         "test.rbs:3: wait: stopped after 600 frames, 0.1 of the 5 game seconds asked for (time scale 0.01): "
         "one command runs at most 600 frames\n"},
        {"start\nuntil enemy 100\n", kExitFailed,
         "test.rbs:2: until enemy: stopped after 600 frames, 10 of the 100 game seconds asked for (time "
         "scale "
         "1): one command runs at most 600 frames (state Gameplay, turn Player)\n"},
    };
    for (const LimitCase& c : cases) {
        Harness harness;
        HarnessOptions o;
        o.gameData = std::filesystem::path(ROPEBOX_SOURCE_DIR) / "data";
        ASSERT_EQ(harness.Init(o), "");
        const ParseResult p = ParseScript("test.rbs", c.script);
        ASSERT_TRUE(p.Ok());
        RunOptions options;
        options.maxFramesPerCommand = 600;
        std::ostringstream out, err;
        EXPECT_EQ(RunScript(p.script, harness, options, out, err), c.status) << c.script;
        EXPECT_EQ(err.str(), c.message) << c.script;
    }
}

}  // namespace
}  // namespace sim
