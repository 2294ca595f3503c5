#pragma once

#include <cstdint>

#include "scene/snow_module.h"

class ScenePort;
class RandomSource;
class Surface;

// One screen's snow: the flakes, the snowfall over the surface, the greeting and the ground
// picture, and the pen. It draws only through the surface, draws its randomness only from the
// random source, and reaches its window only through the port. What runs it frame after frame is
// the window's loop.
class SnowScene {
  public:
    static constexpr int32_t kGreen = 65280;
    static constexpr int32_t kWhite = 16777215;
    static constexpr int kStallLimit = 10;

    SnowScene(Surface& surface, RandomSource& random, ScenePort& port, FlakeTable& flakes);

    // The program's first scene: prepares the surface, seeds the flakes, sets the configuration's
    // path, prints the greeting (when asked), takes the ground picture to start with from
    // config.ini and loads the user's picture into box 0. Failures are reported through the port
    // and the start-up goes on without what failed.
    void Start(bool greeting);
    // The scene as start-up leaves it, on the surface as it is now: all of it black, every flake
    // seeded afresh, the greeting printed (when asked) and the ground picture painted; what
    // start-up does once for the program (the configuration's path, the user's picture) is not
    // done again, and nothing is reported. For another screen's scene, and a scene made anew at a
    // new size or scale.
    void StartAgain(bool greeting);
    // Paints the current ground picture along the bottom edge.
    void PaintGround();

    // One frame of the snowfall: the draw pass, then the move pass.
    void Frame();
    // Erases every flake where it was drawn last and draws it where it is.
    void DrawPass();
    // Moves every flake one step.
    void MovePass();
    void MoveFlake(int index);
    // The flake starts again at a random column of row 0.
    void Respawn(int index);

    // The pen: a press puts a dot and starts a stroke; moves while it is down draw green lines
    // three pixels wide; a release ends it.
    void StartStroke(float x, float y);
    void ContinueStroke(float x, float y);
    void EndStroke();
    bool IsDrawing() const { return drawing_; }

    // "切换画面": cleared, the next of the three ground pictures painted and remembered in
    // config.ini.
    void SwitchGround();
    // "清除屏幕": all of the surface black.
    void Clear();
    // The ground picture shown (0..2; a hand-edited config.ini may name another, which shows 0).
    int32_t GroundIndex() const { return groundIndex_; }
    void SetGroundIndex(int32_t index) { groundIndex_ = index; }

    FlakeTable& Flakes() { return flakes_; }

  private:
    Flake& FlakeAt(int index) { return flakes_.at(static_cast<size_t>(index)); }
    void MoveFlake(Flake& f, int index);
    // Pixels, 1 pixel pens, black background.
    void PrepareSurface();
    // Two numbers per flake, x first, against the surface's size.
    void SeedFlakes();
    // Prints the two greeting lines of config.ini in green in the middle of the surface.
    void PrintGreeting();

    Surface& surface_;
    RandomSource& random_;
    ScenePort& port_;
    FlakeTable& flakes_;
    bool drawing_ = false;
    float lastX_ = 0;
    float lastY_ = 0;
    int32_t groundIndex_ = 0;
};
