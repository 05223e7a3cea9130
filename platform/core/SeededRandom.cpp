#include "core/SeededRandom.h"

namespace rb {
namespace {

uint32_t SplitMix32(uint32_t& s) {
    uint32_t v = (s += 0x9E3779B9u);
    v = (v ^ (v >> 16)) * 0x85EBCA6Bu;
    v = (v ^ (v >> 13)) * 0xC2B2AE35u;
    return v ^ (v >> 16);
}

}  // namespace

SeededRandom::SeededRandom(uint32_t seed) {
    uint32_t s = seed;
    x = SplitMix32(s);
    y = SplitMix32(s);
    z = SplitMix32(s);
    w = SplitMix32(s);
    if ((x | y | z | w) == 0) w = 1;
}

uint32_t SeededRandom::NextUInt() {
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ (t ^ (t >> 8));
    return w;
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
