/*
 * Filters log lines by level and hands them to one process-wide sink, or to stderr when none is
 * set. Level and sink are function-local statics made on first use, so logging also works while
 * other static objects are constructed. LogCapture swaps both and puts them back when destroyed,
 * so nested captures must end in reverse order.
 */
#include "core/Log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rb {
namespace {

// The match is exact and in lower case; an unset or different value means Info.
LogLevel InitialLevel() {
    const char* env = std::getenv("ROPEBOX_LOG");
    if (env && std::strcmp(env, "debug") == 0) return LogLevel::Debug;
    if (env && std::strcmp(env, "warning") == 0) return LogLevel::Warning;
    if (env && std::strcmp(env, "error") == 0) return LogLevel::Error;
    return LogLevel::Info;
}

LogLevel& MinLevelRef() {
    static LogLevel level = InitialLevel();
    return level;
}

Log::Sink& SinkRef() {
    static Log::Sink sink;
    return sink;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view subsystem, std::string_view message) {
    // Tested first, so a dropped line costs no string copies.
    if (level < MinLevelRef()) return;
    if (auto& sink = SinkRef()) {
        sink(LogLine{level, std::string(subsystem), std::string(message)});
        return;
    }
    // The views need not end in a zero byte, so they are printed by length.
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", LevelName(level), static_cast<int>(subsystem.size()),
                 subsystem.data(), static_cast<int>(message.size()), message.data());
}

void Log::SetMinLevel(LogLevel level) {
    MinLevelRef() = level;
}
LogLevel Log::MinLevel() {
    return MinLevelRef();
}

Log::Sink Log::SetSink(Sink sink) {
    Sink old = std::move(SinkRef());
    SinkRef() = std::move(sink);
    return old;
}

LogCapture::LogCapture() : previousLevel(Log::MinLevel()) {
    Log::SetMinLevel(LogLevel::Debug);
    // The sink holds `this`, so the capture must stay at its address.
    previous = Log::SetSink([this](const LogLine& line) { lines.push_back(line); });
}

LogCapture::~LogCapture() {
    Log::SetSink(std::move(previous));
    Log::SetMinLevel(previousLevel);
}

bool LogCapture::Contains(std::string_view text) const {
    for (const auto& l : lines)
        if (l.message.find(text) != std::string::npos || l.subsystem.find(text) != std::string::npos)
            return true;
    return false;
}

}  // namespace rb
