// Settings switched on the settings screen hold across a restart of the program: a second engine
// reads them back from the settings file in the same data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

#include "sim/Harness.h"
#include "sim/Runner.h"
#include "sim/Script.h"

namespace sim {
namespace {

namespace fs = std::filesystem;

// Plays one script from start to end on a harness of its own, with `dir` as the save folder, and
// returns the runner's status with its error text in `err`. The harness is a local, so it is
// destroyed on return, and a second call with the same folder stands for the next run of the
// program. A failed Init gives -1, which the callers' comparison with 0 turns into a failure that
// prints the reason.
int RunIn(const fs::path& dir, const std::string& text, std::string& err) {
    Harness harness;
    HarnessOptions o;
    o.gameData = fs::path(ROPEBOX_SOURCE_DIR) / "data";
    o.saveDir = dir;
    if (std::string e = harness.Init(o); !e.empty()) {
        err = e;
        return -1;
    }
    const ParseResult p = ParseScript("restart.rbs", text);
    EXPECT_TRUE(p.Ok());
    std::ostringstream out, errs;
    const int status = RunScript(p.script, harness, {}, out, errs);
    err = errs.str();
    return status;
}

TEST(RestartTest, SoundSwitchesStayAsTheyWereLeft) {
    const fs::path dir = fs::temp_directory_path() / ("ropebox-restart-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string err;
    ASSERT_EQ(RunIn(dir,
                    "pref Level 2\nstart\npress PauseGame\npress SwitchMusicVolume\npress SwitchVibration\n"
                    "press ResumeGame\nexpect settings.music == false\n",
                    err),
              0)
        << err;
    // This script sets no pref, so level 2 and the switched-off music and vibration must come from
    // what the first run saved. Sound effects were never pressed and must still be on.
    EXPECT_EQ(RunIn(dir,
                    "start\nexpect settings.music == false\nexpect settings.musicMuteIcon == true\n"
                    "expect settings.sfx == true\nexpect settings.vibration == false\n"
                    "expect settings.vibrationMuteIcon == true\nexpect level.external == 2\n",
                    err),
              0)
        << err;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sim
