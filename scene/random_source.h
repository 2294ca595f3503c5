#pragma once

#include <cstdint>

// Uniform random numbers r with 0 <= r < 1. The scene draws all its randomness from one of
// these, so tests can script the numbers.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual double Rnd() = 0;
};

// The program's own source: a fast 64-bit generator seeded once from the clock. Each number has
// 32 bits of resolution, so r times any surface size below 2^21 stays strictly below that size.
class ClockRandom final : public RandomSource {
  public:
    ClockRandom();
    explicit ClockRandom(uint64_t seed) : state_(seed) {}
    double Rnd() override { return static_cast<double>(Next() >> 32) * (1.0 / 4294967296.0); }

  private:
    uint64_t Next() {
        // splitmix64
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    uint64_t state_;
};
