#pragma once

#include <cstdint>

#include "scene/snow_module.h"

class MainPort;
class RandomSource;
class Surface;

// The main window's logic: start-up, the snowfall loop, the scene (greeting, ground picture,
// switch and clear) and the mouse pen. It draws only through the surface, draws its randomness
// only from the random source, and reaches the window only through the port.
class MainScene {
  public:
    static constexpr int32_t kGreen = 65280;
    static constexpr int32_t kWhite = 16777215;
    static constexpr int kStallLimit = 10;

    MainScene(Surface& surface, RandomSource& random, MainPort& port,
              FlakeTable& flakes = Snow_Module::Flakes);

    // State of the window.
    bool Running = false;
    float LastX = 0;
    float LastY = 0;
    bool PenDown = false;
    int32_t PicIndex = 0;

    // Start-up, after the single-copy check: prepares the surface, seeds the flakes, arms
    // Timer1, sets the configuration path and sets up the scene.
    void Form_Load();
    void InitScreen();
    // The scene as start-up leaves it, on the surface as it is now: all of it black, every flake
    // seeded afresh, the greeting printed (greeting: the primary screen's scene) and the ground
    // picture painted; what start-up does once for the program (the single copy, the
    // configuration's path, the menu bar, the user's picture) is not done again. The scene of
    // another screen starts this way, and any scene made anew at a new size or scale.
    void StartAgain(bool greeting);
    // The menu bar across the window's whole width, its two right-hand labels at its right end.
    void LayOutMenuBar();
    // Paints the current ground picture along the bottom edge.
    void Form_Activate();

    // The snowfall: Timer1's first tick enters the loop, which runs until Running is false.
    void Timer1_Timer();
    void DrawSnow();
    // One frame without the event step: the draw pass, then the move pass.
    void Frame();
    void DrawPass();
    void MovePass();
    void MoveFlake(int j);
    void newParticle(const int16_t& index);
    // The close request.
    void Form_QueryUnload();

    // The pen.
    void Form_MouseDown(float X, float Y);
    void Form_MouseMove(float X, float Y);
    void Form_MouseUp();

    // Menu commands of the scene.
    void lblChange_Click();
    void lblClear_Click();

    FlakeTable& Flakes() { return flakes_; }

  private:
    Flake& FlakeAt(int index) { return flakes_.at(static_cast<size_t>(index)); }
    void MoveFlake(Flake& f, int j);
    void PaintGroundPicture();
    // Two numbers per flake, x first, against the surface's size.
    void SeedFlakes();
    // Prints the two greeting lines in green in the middle of the surface.
    void PrintGreeting(const QString& first, const QString& second);

    Surface& surface_;
    RandomSource& random_;
    MainPort& port_;
    FlakeTable& flakes_;
};
