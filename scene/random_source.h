#pragma once

#include <cstdint>

// Uniform random numbers r with 0 <= r < 1. The scene draws all its randomness from one of
// these, so tests can script the numbers.
class RandomSource {
  public:
    virtual ~RandomSource() = default;
    virtual double Rnd() = 0;
};

// The program's own source: a 64-bit linear congruential generator seeded once from the clock,
// whose upper 32 bits make each number. With 32 bits of resolution, r times any surface size
// below 2^21 stays strictly below that size.
class ClockRandom final : public RandomSource {
  public:
    ClockRandom();
    explicit ClockRandom(uint64_t seed) : state_(seed) {}
    double Rnd() override {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(static_cast<uint32_t>(state_ >> 32)) * (1.0 / 4294967296.0);
    }

  private:
    uint64_t state_;
};
