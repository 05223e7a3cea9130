#pragma once
// WallClock: the calendar clock, for the few things that should differ from one moment to the next
// (invented names on a leaderboard). Game rules never read it: they run on rb::Time. Tests and the
// headless runner fix it so that a run repeats exactly.
#include <optional>

namespace rb {

class WallClock {
  public:
    // The second of the current minute, 0 to 59 (the fixed value while one is set).
    static int CurrentSecond();
    // Fixes CurrentSecond() to `second` (taken modulo 60); nothing goes back to the real clock.
    static void FixSecond(std::optional<int> second);
};

}  // namespace rb
