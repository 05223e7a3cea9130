#include "core/SeededRandom.h"

namespace rb {

SeededRandom::SeededRandom(uint32_t seed) : state(Random::StateFromSeed(seed)) {}

uint32_t SeededRandom::NextUInt() {
    return Random::Step(state);
}

int SeededRandom::Next(int n) {
    if (n <= 0) return 0;
    // The high bits scaled onto [0, n): no modulo bias worth speaking of for list sizes.
    return static_cast<int>((static_cast<uint64_t>(NextUInt()) * static_cast<uint64_t>(n)) >> 32);
}

int SeededRandom::Next(int a, int b) {
    if (b <= a) return a;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - static_cast<int64_t>(a));
    return static_cast<int>(static_cast<int64_t>(a) + static_cast<int64_t>((NextUInt() * span) >> 32));
}

}  // namespace rb
