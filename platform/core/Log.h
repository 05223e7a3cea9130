#pragma once
// Debug log with levels and a subsystem prefix. Lines go to stderr by default; tests install a
// capture sink to read what was written.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rb {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

struct LogLine {
    LogLevel level;
    std::string subsystem;
    std::string message;
};

class Log {
  public:
    using Sink = std::function<void(const LogLine&)>;

    static void Write(LogLevel level, std::string_view subsystem, std::string_view message);
    static void Debug(std::string_view subsystem, std::string_view message) {
        Write(LogLevel::Debug, subsystem, message);
    }
    static void Info(std::string_view subsystem, std::string_view message) {
        Write(LogLevel::Info, subsystem, message);
    }
    static void Warning(std::string_view subsystem, std::string_view message) {
        Write(LogLevel::Warning, subsystem, message);
    }
    static void Error(std::string_view subsystem, std::string_view message) {
        Write(LogLevel::Error, subsystem, message);
    }

    // Lines below this level are dropped (default Info; ROPEBOX_LOG=debug lowers it).
    static void SetMinLevel(LogLevel level);
    static LogLevel MinLevel();
    // Replaces the output; an empty sink restores stderr. Returns the previous sink.
    static Sink SetSink(Sink sink);
    static const char* LevelName(LogLevel level);
};

// Collects log lines for the lifetime of the object (tests).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines; }
    bool Contains(std::string_view text) const;
    void Clear() { lines.clear(); }

  private:
    std::vector<LogLine> lines;
    Log::Sink previous;
    LogLevel previousLevel;
};

}  // namespace rb
