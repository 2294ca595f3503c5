#pragma once

#include <QString>
#include <array>
#include <cstdint>

// One snow flake, in pixels of the drawing surface (origin top left, y downwards).
struct Flake {
    int16_t X = 0;
    int16_t Y = 0;
    int16_t OldX = 0;  // where the flake was drawn last frame; the next frame erases it
    int16_t OldY = 0;
    int16_t Stall = 0;  // blocked frames since the last spawn or slide, 0..10
};

inline constexpr int kFlakeCount = 401;  // indices 0 to 400
using FlakeTable = std::array<Flake, kFlakeCount>;

namespace Snow_Module {
// Full path of config.ini, set once at start-up.
extern QString IniPath;
}  // namespace Snow_Module
