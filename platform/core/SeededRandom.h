#pragma once
// SeededRandom: a small pseudo-random generator of its own, apart from the shared rb::Random
// source, for callers that must draw a sequence fixed by a seed (the same seed gives the same
// numbers on every machine): the same generator as rb::Random's (Random::StateFromSeed and Step) on
// a state of its own.
//
//   rb::SeededRandom r(42);
//   int i = r.Next(10);      // 0 .. 9
//   int j = r.Next(5, 8);    // 5, 6 or 7
#include <cstdint>

#include "core/Random.h"

namespace rb {

class SeededRandom {
  public:
    explicit SeededRandom(uint32_t seed);

    // A whole number in [0, n); 0 when n <= 0.
    int Next(int n);
    // A whole number in [a, b); a when b <= a.
    int Next(int a, int b);
    uint32_t NextUInt();

  private:
    Random::State state;
};

}  // namespace rb
