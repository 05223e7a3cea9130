/*
 * Reads saved integers into a permitted range, repairing the store on the way, and adds to them
 * without overflow.
 */
#include "game/levels/SavedCounters.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/Log.h"
#include "store/Settings.h"

// minValue must not exceed maxValue, as std::clamp requires.
int ReadSavedCounter(const char* key, int defaultValue, int minValue, int maxValue) {
    rb::Settings& settings = rb::Settings::Current();
    const int saved = settings.GetInt(key, defaultValue);
    const int held = std::clamp(saved, minValue, maxValue);
    if (held != saved) {
        // Once per key and value: a tool that restores the same settings for every match (simulate)
        // says it once, not per match.
        static std::set<std::pair<std::string, int>> reported;
        // emplace reports true only for a pair not seen before in this process.
        if (reported.emplace(key, saved).second)
            rb::Log::Warning("store", settings.Backend().Location() + ": " + key + ": saved value " +
                                          std::to_string(saved) + " is outside " + std::to_string(minValue) +
                                          " .. " + std::to_string(maxValue) + "; " + std::to_string(held) +
                                          " is used");
        // An absent key stays absent, even when the default itself had to be clamped.
        if (settings.HasKey(key)) settings.SetInt(key, held);
    }
    return held;
}

int AddSaturated(int a, int b) {
    // Widening comes before adding, so the sum of two ints cannot overflow: 1000000000 + 1 is
    // formed exactly, then clamped back to 1000000000.
    const long long sum = static_cast<long long>(a) + b;
    return static_cast<int>(std::clamp<long long>(sum, -kSavedCounterLimit, kSavedCounterLimit));
}
