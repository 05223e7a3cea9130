#pragma once
// Saved counters (the level number, free undos, extra steps, the rank, levels since the rate
// prompt) are whole numbers the game adds to and takes from. The saved-settings file may hold any
// int, so every counter is read back within +-kSavedCounterLimit (a billion: far past any real
// play, far from the int limits) and every step on one saturates there, so no sum or difference
// overflows and a counter at its limit keeps the player's progress instead of wrapping around.
#include <string>

constexpr int kSavedCounterLimit = 1000000000;

// The saved value of `key` (`defaultValue` when missing) held within [minValue, maxValue]; a value
// outside is logged with the settings file and the key, and replaced by the nearest bound, in the
// store too.
int ReadSavedCounter(const char* key, int defaultValue, int minValue = -kSavedCounterLimit,
                     int maxValue = kSavedCounterLimit);

// a + b held within +-kSavedCounterLimit.
int AddSaturated(int a, int b);
