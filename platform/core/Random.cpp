/*
 * Turns one shared generator state into raw integers, floats, bounded ints and points in a ball or
 * disc. Draws all go through NextUInt, which advances that state, so a seeded sequence depends on
 * the order of calls across all users. GetState copies the state, and SetState with that copy
 * replays the draws from there.
 */
#include "core/Random.h"

#include <random>

namespace rb {
namespace {

uint32_t SplitMix32(uint32_t& s) {
    uint32_t z = (s += 0x9E3779B9u);
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    return z ^ (z >> 16);
}

Random::State& StateRef() {
    static Random::State st = Random::StateFromSeed(std::random_device{}());
    return st;
}

}  // namespace

Random::State Random::StateFromSeed(uint32_t seed) {
    State st{};
    uint32_t s = seed;
    st.x = SplitMix32(s);
    st.y = SplitMix32(s);
    st.z = SplitMix32(s);
    st.w = SplitMix32(s);
    // Step maps an all-zero state to itself, so it would return 0 forever.
    if ((st.x | st.y | st.z | st.w) == 0) st.w = 1;
    return st;
}

uint32_t Random::Step(State& s) {
    const uint32_t t = s.x ^ (s.x << 11);
    s.x = s.y;
    s.y = s.z;
    s.z = s.w;
    s.w = s.w ^ (s.w >> 19) ^ (t ^ (t >> 8));
    return s.w;
}

void Random::InitState(uint32_t seed) {
    StateRef() = StateFromSeed(seed);
}
Random::State Random::GetState() {
    return StateRef();
}
void Random::SetState(State s) {
    StateRef() = s;
}

uint32_t Random::NextUInt() {
    return Step(StateRef());
}

float Random::Value() {
    // 23 bits mapped onto [0, 1] so that both 0 and 1 can come out.
    return static_cast<float>(NextUInt() >> 9) / 8388607.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // The 64-bit subtraction keeps wide ranges from overflowing int. Range(3, 7) has span 4, so a
    // draw of 10 gives 3 + 2 = 5.
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(NextUInt() % span));
}

// Redraws until the cube point falls inside the sphere, so each try uses three draws.
Vec3 Random::InsideUnitSphere() {
    for (;;) {
        Vec3 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.SqrLength() <= 1.0f) return v;
    }
}

Vec2 Random::InsideUnitCircle() {
    for (;;) {
        Vec2 v{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (v.x * v.x + v.y * v.y <= 1.0f) return v;
    }
}

}  // namespace rb
