// One frame of the snowfall (draw pass and move pass of all 401 flakes) on a full-HD surface.
#include <benchmark/benchmark.h>

#include "platform/picture_box.h"
#include "platform/surface.h"
#include "scene/main_port.h"
#include "scene/main_scene.h"
#include "scene/random_source.h"

namespace {
class NullPort final : public MainPort {
  public:
    void SetTimer1Enabled(bool) override {}
    void DoEvents() override {}
    QString FilesFolder() const override { return {}; }
    void ReportFailure(const QString&) override {}
    void Maximize() override {}
    int WindowWidthTwips() const override { return 0; }
    void SetMenuTop(int) override {}
    void SetMenuWidth(int) override {}
    int MenuWidth() const override { return 0; }
    int InfoLeft() const override { return 0; }
    void SetInfoLeft(int) override {}
    int InfoWidth() const override { return 0; }
    void SetInfoCaption(const QString&) override {}
    int VelloraLeft() const override { return 0; }
    void SetVelloraLeft(int) override {}
    int VelloraWidth() const override { return 0; }
    PictureBox* picBK(int) override { return nullptr; }
};

void Seed(MainScene& scene, Surface& surface, RandomSource& random) {
    for (Flake& f : scene.Flakes()) {
        f.X = static_cast<int16_t>(random.Rnd() * surface.ScaleWidth());
        f.Y = static_cast<int16_t>(random.Rnd() * surface.ScaleHeight());
    }
}

// Falling snow: the usual state of the show.
void BM_Frame1920x1080(benchmark::State& state) {
    Surface surface(1920, 1080);
    surface.SetForeColor(16777215);
    ClockRandom random(12345);
    NullPort port;
    FlakeTable flakes{};
    MainScene scene(surface, random, port, flakes);
    Seed(scene, surface, random);
    for (int i = 0; i < 1000; ++i) {
        scene.Frame();
    }
    for (auto _ : state) {
        scene.Frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Frame1920x1080);

// A screen full of snow: every flake is blocked, waits and probes both diagonals.
void BM_FrameFullOfSnow(benchmark::State& state) {
    Surface surface(1920, 1080);
    surface.SetBackColor(16777215);
    surface.Cls();
    surface.SetForeColor(16777215);
    ClockRandom random(6789);
    NullPort port;
    FlakeTable flakes{};
    MainScene scene(surface, random, port, flakes);
    for (auto _ : state) {
        scene.Frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameFullOfSnow);
}  // namespace

BENCHMARK_MAIN();
