// The shared desktop options, and what happens where there is no display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "core/Core.h"
#include "window/DesktopApp.h"
#include "window/DesktopOptions.h"
#include "window/Window.h"

namespace {

// The braces pick the vector's iterator-range constructor, which turns each C string into a
// std::string.
std::vector<std::string> Args(std::initializer_list<const char*> a) {
    return {a.begin(), a.end()};
}

TEST(DesktopOptionsTest, KnownOptionsAreTakenOutAndTheRestIsLeft) {
    rb::DesktopOptions o;
    // Not const, because the parser removes what it recognises from this list. Values come both as
    // the next argument and after an equals sign.
    auto args =
        Args({"--level", "3", "--size", "720x1280", "--fullscreen", "--screenshot=shot.png", "--frames", "7",
              "--mute", "--fps", "30", "--msaa=0", "--no-vsync", "--hidden", "--data-dir", "/tmp/x"});
    ASSERT_EQ(rb::ParseDesktopArgs(args, o), "");
    // The leftovers keep their order, and an unknown option keeps the value behind it.
    EXPECT_EQ(args, Args({"--level", "3", "--data-dir", "/tmp/x"}));
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.screenshotPath, "shot.png");
    EXPECT_EQ(o.frames, 7);
    EXPECT_FALSE(o.audio);
    EXPECT_EQ(o.maxFps, 30);
    EXPECT_TRUE(o.maxFpsGiven) << "a screenshot run keeps a cap that was asked for";
    EXPECT_EQ(o.samples, 0);
    EXPECT_FALSE(o.vsync);
    EXPECT_TRUE(o.hidden);
}

TEST(DesktopOptionsTest, EdgeSmoothingComesFromAaOrMsaa) {
    struct Case {
        std::vector<std::string> args;
        rb::AntiAliasing mode;
        int samples;
    };
    // `--aa` sets only the mode and leaves the samples at the default 4. `--msaa` sets both: 0 and
    // 1 mean off, 2 or more mean multisampling. In the last case `--aa fxaa` replaces the mode,
    // but the 2 samples stay.
    const Case cases[] = {
        {Args({}), rb::AntiAliasing::Automatic, 4},
        {Args({"--aa", "fxaa"}), rb::AntiAliasing::EdgeFilter, 4},
        {Args({"--aa=msaa"}), rb::AntiAliasing::Multisample, 4},
        {Args({"--aa", "off"}), rb::AntiAliasing::Off, 4},
        {Args({"--aa", "auto"}), rb::AntiAliasing::Automatic, 4},
        {Args({"--msaa", "8"}), rb::AntiAliasing::Multisample, 8},
        {Args({"--msaa", "0"}), rb::AntiAliasing::Off, 0},
        {Args({"--msaa", "1"}), rb::AntiAliasing::Off, 1},
        {Args({"--msaa", "2", "--aa", "fxaa"}), rb::AntiAliasing::EdgeFilter, 2},  // the last one wins
    };
    for (const Case& c : cases) {
        rb::DesktopOptions o;
        // Parsing changes the list, so it works on a copy and the messages can still print the
        // case as written.
        auto args = c.args;
        ASSERT_EQ(rb::ParseDesktopArgs(args, o), "") << testing::PrintToString(c.args);
        EXPECT_EQ(o.antiAliasing, c.mode) << testing::PrintToString(c.args);
        EXPECT_EQ(o.samples, c.samples) << testing::PrintToString(c.args);
    }
}

TEST(DesktopOptionsTest, BadValuesAreErrorsNamingTheOption) {
    struct Case {
        std::vector<std::string> args;
        // Text the error must contain: the option's name or the rejected value.
        const char* mentions;
    };
    const Case cases[] = {
        {Args({"--size", "540"}), "--size"},      {Args({"--size", "axb"}), "axb"},
        {Args({"--size", "10x10"}), "--size"},    {Args({"--size"}), "--size"},
        {Args({"--frames", "0"}), "--frames"},    {Args({"--frames", "many"}), "many"},
        {Args({"--fps", "-1"}), "--fps"},         {Args({"--msaa", "64"}), "--msaa"},
        {Args({"--screenshot"}), "--screenshot"}, {Args({"--screenshot="}), "--screenshot"},
        {Args({"--aa", "smooth"}), "smooth"},     {Args({"--aa"}), "--aa"},
    };
    for (const Case& c : cases) {
        rb::DesktopOptions o;
        auto args = c.args;
        // An accepted value would give an empty error, in which nothing is found, so the check
        // below also fails when no error is reported.
        std::string err = rb::ParseDesktopArgs(args, o);
        EXPECT_NE(err.find(c.mentions), std::string::npos) << "[" << err << "] for " << c.args[0];
    }
}

TEST(DesktopOptionsTest, HelpTextsNameTheOptionsAndXvfb) {
    EXPECT_NE(rb::DesktopUsage().find("--screenshot FILE"), std::string::npos);
    const std::string help = rb::NoDisplayHelp("ropebox");
    EXPECT_NE(help.find("xvfb-run"), std::string::npos);
    EXPECT_NE(help.find("ropebox --screenshot"), std::string::npos);
}

// Takes the display away for one test.
class NoDisplayTest : public ::testing::Test {
  protected:
    // Each value is copied into a string before unsetenv, which may invalidate the pointer from
    // getenv. An unset variable is stored as nullopt, which keeps it apart from one set to an
    // empty string.
    void SetUp() override {
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
            const char* v = std::getenv(name);
            saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
            unsetenv(name);
        }
    }
    void TearDown() override {
        // Variables that were unset before the test have no value here and simply stay unset.
        for (auto& [name, value] : saved)
            if (value) setenv(name.c_str(), value->c_str(), 1);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

TEST_F(NoDisplayTest, OpeningAWindowFailsCleanly) {
    rb::Window w;
    std::string err = w.Open({});
    EXPECT_NE(err.find("no display"), std::string::npos) << err;
    EXPECT_TRUE(w.displayMissing());
    EXPECT_FALSE(w.isOpen());
    // PumpFrame has to return false without running the callback, as a single call would fail the
    // test.
    EXPECT_FALSE(w.PumpFrame([](float) { FAIL() << "no frame without a window"; }));
}

TEST_F(NoDisplayTest, TheDesktopAppReportsTheMissingDisplay) {
    rb::Engine engine;
    rb::DesktopApp app({});
    EXPECT_FALSE(app.Start(engine).empty());
    EXPECT_TRUE(app.displayMissing());
    // After a failed Start, Frame must report that there is nothing to run.
    EXPECT_FALSE(app.Frame());
}

TEST(ProcessClockTest, CountsFromTheStartOfTheProcess) {
    double a = rb::MillisecondsSinceProcessStart();
    EXPECT_GT(a, 0);
    // The limit is 600000 ms, ten minutes, so a clock counting from a much earlier moment fails
    // here.
    EXPECT_LT(a, 10 * 60 * 1000.0);
    // Read after `a`, so a smaller value would mean that the clock ran backwards.
    EXPECT_GE(rb::MillisecondsSinceProcessStart(), a);
}

}  // namespace
