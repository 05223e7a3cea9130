#include "store/FileSettingsBackend.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "core/Log.h"
#include "store/SettingsFormat.h"

namespace fs = std::filesystem;

namespace rb {
namespace {

using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

std::vector<std::string> FileNames(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

const LogLine* FindLine(const LogCapture& log, LogLevel level, const std::string& text) {
    for (const auto& line : log.Lines())
        if (line.level == level && line.subsystem == "store" && line.message.find(text) != std::string::npos)
            return &line;
    return nullptr;
}

TEST(FileSettingsBackend, DamagedFilesAreKeptAsideAndStartFromDefaults) {
    TempFolder folder;
    const fs::path file = folder.Path() / kSettingsFileName;
    const std::string path = file.string();
    LogCapture log;

    // A missing file is an empty store, quietly; loading writes nothing.
    EXPECT_TRUE(Settings(FileSettingsBackend::InFolder(folder.Path())).Entries().empty());
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_TRUE(FileNames(folder.Path()).empty());

    struct Damage {
        std::string text;
        std::string problem;
    };
    const Damage damages[] = {
        {"{\"level\": 12, \"music\": ", "line 1, column 24: the value of \"music\" is not an integer"},
        {"{\"level\": 1.5}", "line 1, column 11: the value of \"level\" is not an integer"},
        {"{\"coins\": 4294967296}", "the value of \"coins\" (4294967296) is out of the int range"},
        {"{" + std::string(2 << 20, ' '), "it is larger than"},
    };
    for (size_t i = 0; i < std::size(damages); ++i) {
        SCOPED_TRACE(damages[i].problem);
        WriteText(file, damages[i].text);
        log.Clear();
        Settings settings(FileSettingsBackend::InFolder(folder.Path()));
        EXPECT_TRUE(settings.Entries().empty());
        EXPECT_FALSE(fs::exists(file));

        const std::string aside = path + ".damaged-" + std::to_string(i + 1);
        const LogLine* warning =
            FindLine(log, LogLevel::Warning, "the settings file " + path + " is damaged");
        ASSERT_NE(warning, nullptr);
        EXPECT_NE(warning->message.find(damages[i].problem), std::string::npos) << warning->message;
        EXPECT_NE(warning->message.find("kept it as " + aside), std::string::npos) << warning->message;

        // Every damaged copy is still there as it was found.
        for (size_t j = 0; j <= i; ++j)
            EXPECT_EQ(ReadText(path + ".damaged-" + std::to_string(j + 1)), damages[j].text);

        // The store works from defaults and saves a good file again.
        settings.SetInt("level", static_cast<int>(i));
        EXPECT_EQ(Settings(FileSettingsBackend::InFolder(folder.Path())).GetInt("level", -1),
                  static_cast<int>(i));
    }
}

TEST(FileSettingsBackend, WriteErrorsAreLoggedAndTheValuesStayInMemory) {
    TempFolder folder;
    const fs::path dataDir = folder.Path() / "data";
    fs::create_directories(dataDir);
    Settings settings(FileSettingsBackend::InFolder(dataDir));
    settings.SetInt("a", 1);

    fs::remove_all(dataDir);
    LogCapture log;
    settings.SetInt("b", 2);
    settings.DeleteKey("a");
    settings.SetInt("a", 1);
    EXPECT_EQ(settings.GetInt("b", 0), 2);
    EXPECT_EQ(settings.GetInt("a", 0), 1);
    EXPECT_TRUE(settings.HasUnsavedChanges());
    const LogLine* error =
        FindLine(log, LogLevel::Error, "cannot save settings to " + (dataDir / kSettingsFileName).string());
    ASSERT_NE(error, nullptr);
    EXPECT_NE(error->message.find("No such file or directory"), std::string::npos) << error->message;

    // Once the folder is back, the next write saves the whole set, even when its value is unchanged.
    fs::create_directories(dataDir);
    settings.SetInt("b", 2);
    EXPECT_FALSE(settings.HasUnsavedChanges());
    EXPECT_EQ(Settings(FileSettingsBackend::InFolder(dataDir)).Entries(), (SettingsMap{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(FileNames(dataDir), std::vector<std::string>{kSettingsFileName});
}

TEST(FileSettingsBackend, AFifoOrAFolderInPlaceOfTheFileStartsFromDefaultsAndIsLeftAlone) {
    TempFolder folder;
    const fs::path file = folder.Path() / kSettingsFileName;
    for (const char* what : {"fifo", "folder"}) {
        SCOPED_TRACE(what);
        fs::remove_all(file);
        if (std::string(what) == "fifo")
            ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        else
            fs::create_directory(file);
        LogCapture log;
        // Opening a FIFO for reading would wait for a writer for ever: this returns at once.
        Settings settings(FileSettingsBackend::InFolder(folder.Path()));
        EXPECT_TRUE(settings.Entries().empty());
        const LogLine* error =
            FindLine(log, LogLevel::Error, "cannot read the settings file " + file.string());
        ASSERT_NE(error, nullptr);
        EXPECT_NE(error->message.find("not a file; starting from defaults"), std::string::npos)
            << error->message;
        EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{kSettingsFileName});
        if (std::string(what) == "folder") {
            // A save cannot replace a folder: it is logged and the value stays in memory.
            settings.SetInt("a", 1);
            EXPECT_TRUE(settings.HasUnsavedChanges());
            EXPECT_EQ(settings.GetInt("a", 0), 1);
            EXPECT_NE(FindLine(log, LogLevel::Error, "cannot save settings to " + file.string()), nullptr);
            EXPECT_TRUE(fs::is_directory(file));
            EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{kSettingsFileName});
        }
    }
}

TEST(FileSettingsBackend, ReadOnlyLoadLeavesADamagedFileAndTheFolderAsTheyAre) {
    TempFolder folder;
    const fs::path file = folder.Path() / kSettingsFileName;
    WriteText(file, "{\"Level\": ");
    WriteText(folder.Path() / (std::string(kSettingsFileName) + ".tmp-999999999"), "{}");
    LogCapture log;
    EXPECT_TRUE(FileSettingsBackend::LoadReadOnly(file).empty());
    EXPECT_NE(FindLine(log, LogLevel::Warning, "is damaged"), nullptr);
    EXPECT_EQ(ReadText(file), "{\"Level\": ");
    EXPECT_EQ(FileNames(folder.Path()).size(), 2u);
    WriteText(file, "{\"Level\": 7}");
    EXPECT_EQ(FileSettingsBackend::LoadReadOnly(file), (SettingsMap{{"Level", 7}}));
}

// Runs `body` in a child process and returns its exit status (or 128 + the signal that ended it), so
// that a test can change what only a child should: its user, its file-size limit.
int InChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(FileSettingsBackend, AReadOnlyFolderOrAFullDiskKeepsTheSavedFileAndTheValuesInMemory) {
    TempFolder folder;
    const fs::path file = folder.Path() / kSettingsFileName;
    Settings(FileSettingsBackend::InFolder(folder.Path())).SetInt("Level", 12);
    const std::string saved = ReadText(file);
    // Each check is one exit status, so that a failure in the child says which one.
    auto failedSaveKeepsEverything = [&]() {
        Settings settings(FileSettingsBackend::InFolder(folder.Path()));
        if (settings.GetInt("Level", 0) != 12) return 10;
        settings.SetInt("Level", 13);
        if (!settings.HasUnsavedChanges()) return 11;
        if (settings.GetInt("Level", 0) != 13) return 12;
        if (ReadText(file) != saved) return 13;
        // No temporary file is left behind.
        if (FileNames(folder.Path()) != std::vector<std::string>{kSettingsFileName}) return 14;
        return 0;
    };
    // A folder the game may read but not write; root writes anywhere, so as root the child becomes
    // another user, for whom the folder is read-only already.
    fs::permissions(folder.Path(), fs::perms::owner_write, fs::perm_options::remove);
    EXPECT_EQ(InChild([&] {
                  if (::geteuid() == 0 && ::setuid(65534) != 0) return 20;
                  return failedSaveKeepsEverything();
              }),
              0);
    fs::permissions(folder.Path(), fs::perms::owner_write, fs::perm_options::add);
    // A full disk: every write past the first byte fails (a file-size limit stands in for it).
    EXPECT_EQ(InChild([&] {
                  ::signal(SIGXFSZ, SIG_IGN);
                  struct rlimit limit {
                      1, 1
                  };
                  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 21;
                  return failedSaveKeepsEverything();
              }),
              0);
    EXPECT_EQ(ReadText(file), saved);
}

// The child process of the crash test: counts "a" and then "b" up from the saved values as fast as
// it can, reporting each value once its write has returned, until it is killed. It first brings "b"
// level with "a" when the previous writer was killed between the two, so "a" is always "b" or one
// more.
[[noreturn]] void RunCountingWriter(const fs::path& dataDir, int reportFd) {
    Settings settings(FileSettingsBackend::InFolder(dataDir));
    auto write = [&](int32_t key, int32_t value) {
        settings.SetInt(key == 0 ? "a" : "b", value);
        if (settings.HasUnsavedChanges()) ::_exit(2);
        const int32_t report[2] = {key, value};
        if (::write(reportFd, report, sizeof report) != sizeof report) ::_exit(3);
    };
    const int32_t start = settings.GetInt("a", 0);
    if (settings.GetInt("b", 0) != start) write(1, start);
    for (int32_t value = start + 1;; ++value) {
        write(0, value);
        write(1, value);
    }
}

// Reads the child's reports (whole 8-byte records: pipe writes that small are atomic).
struct ReportReader {
    int fd;
    int32_t last[2];
    std::string pending;

    // Reads until the deadline, or until end of data when waitForEnd is set.
    void Read(std::chrono::steady_clock::time_point deadline, bool waitForEnd) {
        for (;;) {
            int timeoutMs = -1;
            if (!waitForEnd) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0) return;
                timeoutMs = static_cast<int>(left.count());
            }
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) continue;
            char buffer[4096];
            ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n == 0) return;
            if (n < 0) continue;
            pending.append(buffer, static_cast<size_t>(n));
            while (pending.size() >= 8) {
                int32_t record[2];
                std::memcpy(record, pending.data(), 8);
                pending.erase(0, 8);
                last[record[0]] = record[1];
            }
        }
    }
};

TEST(FileSettingsBackend, AKilledWriterAlwaysLeavesAWholeFile) {
    TempFolder folder;
    const fs::path file = folder.Path() / kSettingsFileName;
    int32_t saved[2] = {0, 0};  // "a" and "b" as found after the previous kill

    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            RunCountingWriter(folder.Path(), fds[1]);
        }
        ::close(fds[1]);

        // Kill moments spread over 2..49 ms.
        const auto killAt =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(2 + (round * 17) % 48);
        ReportReader reader{fds[0], {saved[0], saved[1]}, {}};
        reader.Read(killAt, false);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "writer ended with status " << status;
        reader.Read({}, true);
        ::close(fds[0]);
        EXPECT_TRUE(reader.pending.empty());

        // The file is whole and holds the last reported value of each key, or the one after it
        // when the kill came between the rename and the report.
        if (!fs::exists(file)) {
            EXPECT_EQ(saved[0], 0) << "the file vanished";
            EXPECT_EQ(reader.last[0], 0);
            continue;
        }
        const std::string text = ReadText(file);
        SettingsParseResult parsed = ParseSettings(text);
        ASSERT_TRUE(parsed.Ok()) << parsed.error << "\n" << text;
        int32_t now[2];
        for (int key : {0, 1}) {
            now[key] = parsed.values.count(key == 0 ? "a" : "b") ? parsed.values.at(key == 0 ? "a" : "b") : 0;
            EXPECT_TRUE(now[key] == reader.last[key] || now[key] == reader.last[key] + 1)
                << "key " << key << " holds " << now[key] << ", last reported " << reader.last[key];
            EXPECT_GE(now[key], saved[key]);
            saved[key] = now[key];
        }
        EXPECT_TRUE(now[0] == now[1] || now[0] == now[1] + 1) << now[0] << " " << now[1];
    }
    EXPECT_GT(saved[0], 0) << "the writer never saved";

    // Opening the store again finds a good file and clears the killed writers' temporary files.
    LogCapture log;
    Settings settings(FileSettingsBackend::InFolder(folder.Path()));
    EXPECT_EQ(settings.GetInt("a", 0), saved[0]);
    EXPECT_EQ(FindLine(log, LogLevel::Warning, ""), nullptr);
    EXPECT_EQ(FileNames(folder.Path()), std::vector<std::string>{kSettingsFileName});
}

}  // namespace
}  // namespace rb
