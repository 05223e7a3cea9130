#pragma once
// Saved counters read with their limits. A saved value outside its range (a hand-edited or damaged
// settings file) is reported once in the log, naming the settings file and the key, and the
// nearest limit is used; the file itself is left as it is until the game writes that key again.
#include <string>

#include "core/Log.h"
#include "store/Settings.h"

namespace SavedValues {

inline int ReadInRange(const char* key, int defaultValue, int min, int max) {
    rb::Settings& settings = rb::Settings::Current();
    const int value = settings.GetInt(key, defaultValue);
    if (value >= min && value <= max) return value;
    const int used = value < min ? min : max;
    rb::Log::Error("settings", settings.Backend().Location() + ": " + key + ": saved value " +
                                   std::to_string(value) + " is outside " + std::to_string(min) + " .. " +
                                   std::to_string(max) + "; " + std::to_string(used) + " is used");
    return used;
}

}  // namespace SavedValues
