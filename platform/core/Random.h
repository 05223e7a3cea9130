#pragma once
// The one shared random source of the game. The algorithm is fixed so that a seeded run draws the
// same numbers on every machine: xorshift128 (Marsaglia, 2003) with the four state words filled from
// the seed by splitmix32. Unseeded, the source starts from the operating system's entropy; only tests
// and tools seed it.
//
// Draws:
//   Range(float a, float b): uniform in [a, b], both ends included (23-bit resolution).
//   Range(int a, int b):     uniform in [a, b), the upper end excluded; b <= a gives a.
#include <cstdint>

#include "core/Math.h"

namespace rb {

class Random {
  public:
    static void InitState(uint32_t seed);
    static float Range(float minInclusive, float maxInclusive);
    static int Range(int minInclusive, int maxExclusive);
    // A float in [0, 1], both ends included.
    static float Value();
    static Vec3 InsideUnitSphere();
    static Vec2 InsideUnitCircle();
    static uint32_t NextUInt();

    struct State {
        uint32_t x, y, z, w;
    };
    static State GetState();
    static void SetState(State s);

    // The generator itself, for a source of its own (SeededRandom): the state a seed gives, and one
    // step of a state, which returns the next number.
    static State StateFromSeed(uint32_t seed);
    static uint32_t Step(State& s);
};

}  // namespace rb
