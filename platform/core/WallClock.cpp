/*
 * Gives the second of the minute from a process-wide fixed value if set, else from the system
 * clock.
 */
#include "core/WallClock.h"

#include <chrono>

namespace rb {
namespace {

std::optional<int>& Fixed() {
    static std::optional<int> fixed;
    return fixed;
}

}  // namespace

int WallClock::CurrentSecond() {
    if (const std::optional<int>& f = Fixed()) return *f;
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(since).count() % 60);
}

void WallClock::FixSecond(std::optional<int> second) {
    // Brings negatives into range too: -1 gives (-1 + 60) % 60 = 59.
    if (second) second = ((*second % 60) + 60) % 60;
    Fixed() = second;
}

}  // namespace rb
