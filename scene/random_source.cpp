/*
 * Seeds the generator with the clock's tick count; a fixed seed repeats its numbers.
 */
#include "scene/random_source.h"

#include <chrono>

ClockRandom::ClockRandom()
    : state_(static_cast<uint64_t>(
          std::chrono::high_resolution_clock::now().time_since_epoch().count())) {}
