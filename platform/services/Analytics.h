#pragma once
// Stand-in for the analytics service: progression events (a level started, completed or failed),
// each appended as one JSON line to analytics.jsonl in the data folder that the application gives:
//
//   {"event":"progression","status":"Complete","level":"12","frame":5310,"time":88.517}
//
// `frame` and `time` are the engine's frame count and game time at the event. With no folder set
// (tests, the web) the events are only kept in memory and written to the log. A file that cannot be
// written is reported in the log (once until it works again) and never stops the game.
#include <filesystem>
#include <string>
#include <vector>

namespace rb {

class Analytics {
  public:
    enum class Status { Start, Complete, Fail };

    static void Initialize();
    static bool IsInitialized();
    // The folder for analytics.jsonl; an empty path keeps events in memory only.
    static void SetOutputDir(const std::filesystem::path& dir);
    static std::filesystem::path OutputFile();  // empty without a folder

    static void ProgressionEvent(Status status, const std::string& level);

    // The lines sent lately (at least the last 256), oldest first, without line ends; and how many
    // since the start (or the last reset).
    static const std::vector<std::string>& Lines();
    static size_t LineCount();
    static const char* StatusName(Status status);
    static void ResetForTests();
};

}  // namespace rb
