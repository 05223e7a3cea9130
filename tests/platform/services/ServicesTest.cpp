/*
 * Exercises the process-wide services (analytics, game reports, rate prompt, haptics, links,
 * platform identity) through what they record, log, write to disk or hand to a callback. Their
 * state outlives a test, so the ServicesTest fixture resets them before and after it; its engine
 * supplies the frame and time stamped on records. A test first installs its sink (a folder,
 * backend, opener, launcher or LogCapture), then makes the calls, then compares what the sink got
 * with what the service remembers. Links and the rate prompt start out passive, so tests that want
 * the real effect must switch it on first.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/Core.h"
#include "services/Services.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder for one test, deleted with its contents when the object goes out of scope.
class TempDir {
  public:
    TempDir() {
        // The process id keeps test processes running side by side apart, and the counter keeps
        // folders of one process apart: process 812 gets ropebox-services-812-0, then
        // ropebox-services-812-1.
        static std::atomic<int> counter{0};
        path = fs::temp_directory_path() /
               ("ropebox-services-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // Process ids get reused, so a killed run may have left a folder of this name; clearing it
        // first guarantees an empty start.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports a failure without throwing; an exception leaving a
        // destructor would end the whole test process.
        fs::remove_all(path, ec);
    }
    // A copy would hold the same path, and whichever object died first would delete the folder
    // under the other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    fs::path path;
};

// Returns the lines without their newline; a last line lacking one still counts. A file that
// cannot be opened gives an empty vector, so callers check the size before indexing.
std::vector<std::string> ReadLines(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

class ServicesTest : public ::testing::Test {
  protected:
    // The engine member is built before this body runs and destroyed after the destructor's body,
    // so both resets happen while an engine exists.
    ServicesTest() { rb::ResetServicesForTests(); }
    ~ServicesTest() override { rb::ResetServicesForTests(); }
    rb::Engine engine;
};

// ---------------------------------------------------------------------------------------------
// Analytics

TEST_F(ServicesTest, ProgressionEventsAreJsonLinesWithTheLevelTextAndTheEngineClock) {
    TempDir dir;
    rb::Analytics::Initialize();
    rb::Analytics::SetOutputDir(dir.path);
    // Three frames of half a second give the frame 3 and time 1.5 expected below; both times are
    // exact in binary floating point.
    for (int i = 0; i < 3; ++i) engine.Frame(0.5f);

    struct Case {
        rb::Analytics::Status status;
        std::string level;     // as sent
        // Differs from level only for broken UTF-8: the stray \xff and the cut-off \xc3 each come
        // back as U+FFFD, the bytes ef bf bd.
        std::string readBack;  // as a JSON reader sees it
    };
    const std::vector<Case> cases = {
        {rb::Analytics::Status::Start, "3", "3"},
        {rb::Analytics::Status::Complete, "12", "12"},
        {rb::Analytics::Status::Fail, "say \"hi\"\\ \n\t\x01 end", "say \"hi\"\\ \n\t\x01 end"},
        {rb::Analytics::Status::Start, "\xc3\xbc\xe2\x82\xac", "\xc3\xbc\xe2\x82\xac"},
        {rb::Analytics::Status::Start, "bad \xff\xc3", "bad \xef\xbf\xbd\xef\xbf\xbd"},
    };
    for (const auto& c : cases) rb::Analytics::ProgressionEvent(c.status, c.level);

    const auto lines = ReadLines(dir.path / "analytics.jsonl");
    // Has to stop the test on a mismatch, because the loop below indexes lines by case.
    ASSERT_EQ(lines.size(), cases.size());
    EXPECT_EQ(rb::Analytics::Lines(), lines) << "memory and file hold the same lines";
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(lines[i]);
        nlohmann::json j = nlohmann::json::parse(lines[i]);  // throws (fails the test) on bad JSON
        EXPECT_EQ(j["event"], "progression");
        EXPECT_EQ(j["status"], rb::Analytics::StatusName(cases[i].status));
        EXPECT_EQ(j["level"], cases[i].readBack);
        EXPECT_EQ(j["frame"], 3);
        EXPECT_DOUBLE_EQ(j["time"].get<double>(), 1.5);
    }
}

TEST_F(ServicesTest, AnalyticsAppendsToAnExistingFileAndKeepsMemoryOnlyWithoutAFolder) {
    // With no output folder set, the event lives in memory only and the output file name stays
    // empty.
    rb::Analytics::ProgressionEvent(rb::Analytics::Status::Start, "1");
    EXPECT_EQ(rb::Analytics::Lines().size(), 1u);
    EXPECT_TRUE(rb::Analytics::OutputFile().empty());

    TempDir dir;
    const fs::path file = dir.path / "analytics.jsonl";
    // The temporary stream closes at the end of this statement, so the earlier line is on disk
    // before the service appends.
    std::ofstream(file) << "{\"event\":\"earlier\"}\n";
    rb::Analytics::SetOutputDir(dir.path);
    rb::Analytics::ProgressionEvent(rb::Analytics::Status::Complete, "1");
    const auto lines = ReadLines(file);
    // Two lines, not three: the earlier one and the Complete event. The Start event sent before
    // the folder was set is not written afterwards.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "{\"event\":\"earlier\"}");
}

TEST_F(ServicesTest, AnalyticsWriteErrorIsLoggedOnceAndNeverFatal) {
    TempDir dir;
    const fs::path blocked = dir.path / "not-a-folder";
    std::ofstream(blocked) << "x";  // a file where the folder should be
    rb::Analytics::Initialize();
    // The parent of analytics.jsonl is now a regular file, so the file cannot be opened for either
    // event.
    rb::Analytics::SetOutputDir(blocked);
    rb::LogCapture cap;
    rb::Analytics::ProgressionEvent(rb::Analytics::Status::Start, "4");
    rb::Analytics::ProgressionEvent(rb::Analytics::Status::Fail, "4");
    int errors = 0;
    for (const auto& l : cap.Lines())
        if (l.level == rb::LogLevel::Error) {
            ++errors;
            EXPECT_NE(l.message.find((blocked / "analytics.jsonl").string()), std::string::npos) << l.message;
        }
    // Two failed writes give one error line, while both events are still kept in memory.
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(rb::Analytics::Lines().size(), 2u);
}

// ---------------------------------------------------------------------------------------------
// Game-services reports and the rate prompt

TEST_F(ServicesTest, GameReportsAreRecordedInOrder) {
    // One frame is run first, so the reports carry frame 1 and not the starting value.
    engine.Frame(0.1f);
    rb::GameServices::ReportGameStarted(7);
    rb::GameServices::ReportGameFinished(true, 0);
    rb::GameServices::ReportGameFinished(false, 3);
    const auto& r = rb::GameServices::Reports();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].kind, rb::GameReport::Kind::Started);
    EXPECT_EQ(r[0].level, 7);
    EXPECT_EQ(r[0].frame, 1);
    EXPECT_EQ(r[1].kind, rb::GameReport::Kind::Finished);
    EXPECT_TRUE(r[1].won);
    EXPECT_FALSE(r[2].won);
    EXPECT_EQ(r[2].score, 3);
}

TEST_F(ServicesTest, RatePromptIsCountedAndShownOnlyWhenNotHeadless) {
    rb::LogCapture cap;
    // After a reset the prompt is headless: this request is counted and logged, but nothing shows.
    rb::RatePrompt::Request();
    EXPECT_EQ(rb::RatePrompt::RequestCount(), 1);
    EXPECT_FALSE(rb::RatePrompt::IsShowing());
    EXPECT_TRUE(cap.Contains("rate prompt requested"));
    rb::RatePrompt::SetHeadless(false);
    rb::RatePrompt::Request();
    EXPECT_TRUE(rb::RatePrompt::IsShowing());
    rb::RatePrompt::Close();
    EXPECT_FALSE(rb::RatePrompt::IsShowing());
    // Both requests count, shown or not, and closing the prompt does not lower the number.
    EXPECT_EQ(rb::RatePrompt::RequestCount(), 2);
}

// ---------------------------------------------------------------------------------------------
// Haptics

TEST_F(ServicesTest, EachHapticKindPlaysItsWaveform) {
    struct Case {
        int kind;
        const char* name;
        std::vector<int> pattern;  // vibrate, pause, vibrate, ... in ms
        // Highest amplitude among the waveform's segments; the pattern holds only durations, so
        // strength is checked separately.
        int strongest;
    };
    const std::vector<Case> cases = {
        {0, "Selection", {20}, 50},        {1, "Success", {20, 20, 80, 80, 20, 20, 80}, 255},
        {2, "Warning", {80, 20, 40}, 255}, {3, "Failure", {40, 20, 40, 20, 80, 20, 20}, 255},
        {4, "LightImpact", {20}, 50},      {5, "MediumImpact", {40}, 120},
        {6, "HeavyImpact", {80}, 255},
    };
    std::vector<std::vector<int>> sent;
    rb::Haptics::SetBackend([&](const std::vector<int>& p) { sent.push_back(p); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(rb::Haptics::KindName(c.kind), c.name);
        EXPECT_EQ(rb::Haptics::VibratePattern(c.kind), c.pattern);
        int strongest = 0;
        for (const auto& s : rb::Haptics::Waveform(c.kind)) strongest = std::max(strongest, s.amplitude);
        EXPECT_EQ(strongest, c.strongest);
        rb::Haptics::Play(c.kind);
        // Calling back() on an empty vector is undefined, so a backend that was never called must
        // end the test here.
        ASSERT_FALSE(sent.empty());
        EXPECT_EQ(sent.back(), c.pattern);
    }
    EXPECT_EQ(rb::Haptics::Played(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // The waveform's leading zero-length pause does not show in VibratePattern, whose first entry
    // for kind 3 is the 40 ms vibration.
    EXPECT_EQ(rb::Haptics::Waveform(3).front(), (rb::HapticSegment{0, 0})) << "waveforms start with a pause";
}

TEST_F(ServicesTest, AOneShotReachesTheBackendAsItsLength) {
    std::vector<std::vector<int>> sent;
    rb::Haptics::SetBackend([&](const std::vector<int>& p) { sent.push_back(p); });
    // The backend receives durations only, so 45 ms at amplitude 180 arrives as {45}.
    rb::Haptics::OneShot(45, 180);
    rb::Haptics::OneShot(20, rb::Haptics::kDefaultAmplitude);
    EXPECT_EQ(sent, (std::vector<std::vector<int>>{{45}, {20}}));
    // An empty function removes the backend, and the next one-shot falls back to the log.
    rb::Haptics::SetBackend({});
    rb::LogCapture cap;
    rb::Haptics::OneShot(15, 60);
    EXPECT_TRUE(cap.Contains("one shot 15 ms at amplitude 60"));
    ASSERT_FALSE(cap.Lines().empty());
    EXPECT_EQ(cap.Lines().back().level, rb::LogLevel::Debug) << "the desktop's haptics are a debug line";
    // Two one-shots went to the backend and one to the log; all three are remembered.
    EXPECT_EQ(rb::Haptics::PlayedOneShots().size(), 3u);
}

// A long headless run reports thousands of games: each service keeps its latest records and the
// count of all of them, so memory stays flat and the latest record is always the last one.
TEST_F(ServicesTest, LongRunsKeepTheLatestRecordsAndCountThemAll) {
    const rb::LogLevel level = rb::Log::MinLevel();
    // Keeps the loop's log lines below Warning from flooding the output; the previous level is put
    // back right after the loop.
    rb::Log::SetMinLevel(rb::LogLevel::Warning);
    constexpr int kCalls = 5000;
    for (int i = 0; i < kCalls; ++i) {
        rb::GameServices::ReportGameStarted(i);
        rb::GameServices::ReportGameFinished(i % 2 == 0, i);
        rb::Haptics::Play(i % 7);
        rb::Analytics::ProgressionEvent(rb::Analytics::Status::Start, std::to_string(i));
    }
    rb::Log::SetMinLevel(level);
    // Every pass files a start and a finish, so 5000 passes make 10000 reports, of which 5000 are
    // starts.
    EXPECT_EQ(rb::GameServices::ReportCount(), 2u * kCalls);
    EXPECT_EQ(rb::GameServices::StartedCount(), size_t{kCalls});
    EXPECT_EQ(rb::Haptics::PlayedCount(), size_t{kCalls});
    EXPECT_EQ(rb::Analytics::LineCount(), size_t{kCalls});
    for (size_t kept :
         {rb::GameServices::Reports().size(), rb::Haptics::Played().size(), rb::Analytics::Lines().size()}) {
        // Only the bounds are fixed, not the exact number kept, which may depend on how many
        // records came in: 10000 reports against 5000 of the others.
        EXPECT_GE(kept, 256u);
        EXPECT_LE(kept, 512u);
    }
    EXPECT_EQ(rb::GameServices::Reports().back().score, kCalls - 1);
    // The last pass reported its start and then its finish, so the start is second from the end,
    // with level 4999.
    EXPECT_EQ(rb::GameServices::Reports().end()[-2].level, kCalls - 1);
    // 4999 is 714 * 7 + 1, so the last kind played is 1.
    EXPECT_EQ(rb::Haptics::Played().back(), (kCalls - 1) % 7);
    EXPECT_NE(rb::Analytics::Lines().back().find("\"level\":\"4999\""), std::string::npos)
        << rb::Analytics::Lines().back();
    rb::ResetServicesForTests();
    EXPECT_EQ(rb::GameServices::StartedCount(), 0u);
    EXPECT_TRUE(rb::Haptics::Played().empty());
}

TEST_F(ServicesTest, HapticsWithoutBackendLogAndUnknownKindsAreIgnored) {
    rb::LogCapture cap;
    rb::Haptics::Play(rb::Haptics::kSuccess);
    EXPECT_TRUE(cap.Contains("Success"));
    EXPECT_TRUE(cap.Contains("80/255"));
    int calls = 0;
    rb::Haptics::SetBackend([&](const std::vector<int>&) { ++calls; });
    // Valid kinds run from 0 to 6: -1 and 7 lie just outside either end. None of the three reaches
    // the backend or joins the played list, which keeps only the earlier kSuccess.
    for (int bad : {-1, 7, 1000}) rb::Haptics::Play(bad);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(cap.Contains("unknown haptic kind 7"));
    EXPECT_EQ(rb::Haptics::Played(), (std::vector<int>{1}));
}

// ---------------------------------------------------------------------------------------------
// Links

TEST_F(ServicesTest, OnlyHttpAndHttpsLinksAreOpened) {
    struct Case {
        const char* url;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"https://example.com/privacy", true},
        {"http://example.com", true},
        {"HTTPS://Example.COM/Path?x=1#top", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"JavaScript:alert(1)", false},
        {"market://details?id=com.example", false},
        {"ftp://example.com", false},
        {"https://", false},
        {"https:///etc/passwd", false},
        {"http:/example.com", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nrm", false},
        {"", false},
    };
    std::vector<std::string> openerSaw;
    // Without this the opener would not be called, since links are record-only after a reset.
    rb::Links::SetRecordOnly(false);
    rb::Links::SetOpener([&](const std::string& u) {
        openerSaw.push_back(u);
        return true;
    });
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // A new capture per case, so that an earlier refusal cannot satisfy the check for this
        // one.
        rb::LogCapture cap;
        EXPECT_EQ(rb::Links::Open(c.url), c.allowed);
        if (c.allowed)
            expected.push_back(c.url);
        else
            EXPECT_TRUE(cap.Contains("refused to open"));
    }
    // Refused links show up neither at the opener nor in the service's record, and allowed ones
    // keep their order and spelling.
    EXPECT_EQ(openerSaw, expected);
    EXPECT_EQ(rb::Links::Opened(), expected);
}

TEST_F(ServicesTest, RecordOnlyLinksNeverReachTheOpener) {
    int calls = 0;
    rb::Links::SetOpener([&](const std::string&) {
        ++calls;
        return true;
    });
    // Record-only is left at its reset state: Open reports success and records the link, yet the
    // opener stays unused.
    EXPECT_TRUE(rb::Links::Open("https://example.com"));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(rb::Links::Opened(), (std::vector<std::string>{"https://example.com"}));
}

TEST_F(ServicesTest, DesktopLauncherGetsTheLinkAsItsOneArgumentWithoutAShell) {
    // Packed with characters a shell would act on. ${IFS} stands in for a space, because a link
    // with a real space is refused before any launch.
    const std::string url = "https://example.com/?q=$(touch${IFS}pwned)&a=`id`;echo|x'\"*";
    const auto cmd = rb::Links::CommandLine(url);
    ASSERT_EQ(cmd.size(), 2u);
    EXPECT_EQ(cmd[0], "xdg-open");
    EXPECT_EQ(cmd[1], url);

    // A stand-in for xdg-open that writes down how many arguments it got and the first one.
    TempDir dir;
    const fs::path script = dir.path / "fake-open";
    const fs::path out = dir.path / "args.txt";
    // The shell's printf repeats its format for each argument, so the file gets two lines: the
    // argument count and the link.
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << "'\n";
    // The script is started as a program, which needs the execute permission.
    fs::permissions(script, fs::perms::owner_all);
    const fs::path cwd = fs::current_path();
    // If a shell did run the embedded touch, its file would land in this folder, where the last
    // check looks for it.
    fs::current_path(dir.path);
    rb::Links::SetRecordOnly(false);
    rb::Links::SetLauncherProgram(script.string());
    const bool opened = rb::Links::Open(url);
    // The launcher is a separate process; args.txt is complete only once it has ended.
    rb::Links::WaitForLaunches();
    // Restored before the ASSERT, which returns from the test on failure and would leave later
    // tests in a deleted folder.
    fs::current_path(cwd);
    ASSERT_TRUE(opened);
    EXPECT_EQ(ReadLines(out), (std::vector<std::string>{"1", url}));
    EXPECT_FALSE(fs::exists(dir.path / "pwned"));
}

TEST_F(ServicesTest, MissingLauncherIsALoggedError) {
    rb::Links::SetRecordOnly(false);
    rb::Links::SetLauncherProgram("/nonexistent/ropebox-no-such-opener");
    rb::LogCapture cap;
    // A program that cannot be started makes Open itself return false, besides the log line.
    EXPECT_FALSE(rb::Links::Open("https://example.com"));
    EXPECT_TRUE(cap.Contains("cannot start /nonexistent/ropebox-no-such-opener"));
}

// ---------------------------------------------------------------------------------------------
// Platform identity

TEST_F(ServicesTest, PlatformIsTheBuiltOneUnlessOverridden) {
    EXPECT_EQ(rb::PlatformInfo::Built(), rb::RuntimePlatform::Desktop);
    EXPECT_EQ(rb::PlatformInfo::Current(), rb::RuntimePlatform::Desktop);
    for (auto p : {rb::RuntimePlatform::Android, rb::RuntimePlatform::IPhone, rb::RuntimePlatform::Web}) {
        rb::PlatformInfo::SetOverride(p);
        EXPECT_EQ(rb::PlatformInfo::Current(), p);
    }
    EXPECT_STREQ(rb::PlatformInfo::Name(rb::RuntimePlatform::IPhone), "IPhone");
    // nullopt removes the override, and Current goes back to the built platform.
    rb::PlatformInfo::SetOverride(std::nullopt);
    EXPECT_EQ(rb::PlatformInfo::Current(), rb::RuntimePlatform::Desktop);
    EXPECT_FALSE(rb::PlatformInfo::IsEditor());
}

}  // namespace
