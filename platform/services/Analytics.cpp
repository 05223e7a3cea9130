/*
 * Turns each progression event into one JSON line, logs it, appends it to a file when a folder is
 * set, and keeps it in memory. The static methods share one State object, built on first use.
 * Setting the folder and calling Initialize do not depend on each other, and events sent before
 * either are still logged and kept.
 */
#include "services/Analytics.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/Log.h"
#include "core/Time.h"
#include "services/Json.h"
#include "services/RecentRecords.h"

namespace rb {
namespace {
constexpr const char* kLog = "analytics";

struct State {
    bool initialized = false;
    bool warnedUninitialized = false;
    std::filesystem::path dir;
    bool writeFailing = false;
    RecentRecords<std::string> lines;
};
State& S() {
    static State s;
    return s;
}

// Appends one line; the error text on failure.
std::string AppendLine(const std::filesystem::path& file, const std::string& line) {
    std::FILE* f = std::fopen(file.c_str(), "ab");
    if (!f) return std::strerror(errno);
    std::string text = line + "\n";
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    int err = ok ? 0 : errno;
    // fclose runs whatever happened before, and it writes out the buffer, so a full disk may show
    // only here. The test of ok keeps an earlier error from being overwritten.
    if (std::fclose(f) != 0 && ok) {
        ok = false;
        err = errno;
    }
    return ok ? std::string() : std::string(err ? std::strerror(err) : "short write");
}
}  // namespace

const char* Analytics::StatusName(Status status) {
    switch (status) {
        case Status::Start:
            return "Start";
        case Status::Complete:
            return "Complete";
        case Status::Fail:
            return "Fail";
    }
    return "?";
}

void Analytics::Initialize() {
    if (!S().initialized) Log::Info(kLog, "initialised");
    S().initialized = true;
}

bool Analytics::IsInitialized() {
    return S().initialized;
}

void Analytics::SetOutputDir(const std::filesystem::path& dir) {
    S().dir = dir;
    // Lets a new folder log its own first error. The folder itself is not created here.
    S().writeFailing = false;
}

std::filesystem::path Analytics::OutputFile() {
    // Without the test, an empty folder would give a file in the working directory.
    return S().dir.empty() ? std::filesystem::path() : S().dir / "analytics.jsonl";
}

void Analytics::ProgressionEvent(Status status, const std::string& level) {
    State& s = S();
    if (!s.initialized && !s.warnedUninitialized) {
        Log::Warning(kLog, "progression event before Initialize()");
        s.warnedUninitialized = true;
    }
    char tail[64];
    std::snprintf(tail, sizeof tail, ",\"frame\":%d,\"time\":%.3f}", Time::frameCount(),
                  static_cast<double>(Time::time()));
    std::string line = std::string("{\"event\":\"progression\",\"status\":\"") + StatusName(status) +
                       "\",\"level\":" + JsonQuote(level) + tail;
    Log::Info(kLog, line);
    const std::filesystem::path file = OutputFile();
    if (file.empty()) {
        s.lines.Add(std::move(line));
        return;
    }
    std::string err = AppendLine(file, line);
    // Comes after the file write because the move may leave line empty. The event is kept even
    // when that write failed.
    s.lines.Add(std::move(line));
    if (!err.empty()) {
        if (!s.writeFailing) Log::Error(kLog, "cannot write " + file.string() + ": " + err);
        s.writeFailing = true;
    } else {
        s.writeFailing = false;
    }
}

const std::vector<std::string>& Analytics::Lines() {
    return S().lines.Items();
}

size_t Analytics::LineCount() {
    return S().lines.Total();
}

void Analytics::ResetForTests() {
    // Forgets the folder too, so later events stay in memory until it is set again.
    S() = State{};
}

}  // namespace rb
