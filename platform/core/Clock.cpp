/*
 * Serves the time from the system clock or a hand-moved count, and random numbers from one
 * generator. Value and Range draw from the same sequence, so a seeded run repeats only if their
 * calls keep their order.
 */
#include "platform/core/Clock.h"

#include <chrono>
#include <cmath>
#include <random>

namespace hg {
namespace {

struct ClockState {
    bool manual = false;
    double manualSeconds = 0;
};

ClockState& State() {
    static ClockState state;
    return state;
}

std::mt19937_64& Generator() {
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

}  // namespace

int64_t Clock::UtcNowSeconds() {
    const ClockState& state = State();
    // The fraction stays in the state: from 10, one Advance(0.5) still reads 10, a second reads
    // 11.
    if (state.manual) return static_cast<int64_t>(std::floor(state.manualSeconds));
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

void Clock::UseManual(int64_t start) {
    State().manual = true;
    State().manualSeconds = static_cast<double>(start);
}

void Clock::Advance(double seconds) {
    // Ignored on the real clock.
    if (State().manual) State().manualSeconds += seconds;
}

void Clock::UseReal() {
    State().manual = false;
}

float Random::Value() {
    // 24 random bits give every float in [0, 1) at even spacing, and 1 is reachable as the
    // engine's rule allows.
    std::uniform_int_distribution<uint32_t> bits(0, 1u << 24);
    return static_cast<float>(bits(Generator())) / static_cast<float>(1u << 24);
}

int Random::Range(int minInclusive, int maxExclusive) {
    // Returns without drawing, so an empty range leaves the sequence where it was.
    if (maxExclusive <= minInclusive) return minInclusive;
    // The distribution includes both ends, hence the -1: Range(0, 3) gives 0, 1 or 2.
    std::uniform_int_distribution<int> range(minInclusive, maxExclusive - 1);
    return range(Generator());
}

void Random::Seed(uint64_t seed) {
    Generator().seed(seed);
}

}  // namespace hg
