#pragma once

#include <cstdint>
#include <functional>

namespace hg {

// UTC time in whole Unix seconds. Real by default; tests and scripts fix it and move it on.
class Clock final {
  public:
    static int64_t UtcNowSeconds();

    // From now on the clock reads `start` and advances only through Advance.
    static void UseManual(int64_t start);
    static void Advance(double seconds);
    static void UseReal();
};

// A uniform random source, seedable so runs repeat.
class Random final {
  public:
    // A float in [0, 1].
    static float Value();
    // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    static void Seed(uint64_t seed);
};

}  // namespace hg
