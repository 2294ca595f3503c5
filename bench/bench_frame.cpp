// One frame of the snowfall (draw pass and move pass of all 401 flakes) on a full-HD surface,
// and on a 4K surface with cold caches, as the running program meets each frame; and what a
// present asks of the record of changed tiles, and of enlarging the changes on a scaled screen.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/surface/picture_box.h"
#include "platform/surface/pixel_blocks.h"
#include "platform/surface/surface.h"
#include "scene/random_source.h"
#include "scene/scene_port.h"
#include "scene/snow_scene.h"

namespace {
// A scene's window with nothing around the snow: no files, no reports, no ground pictures.
class NoPort final : public ScenePort {
  public:
    QString FilesFolder() const override { return {}; }
    void ReportFailure(const QString&) override {}
    PictureBox* GroundPicture(int) override { return nullptr; }
};

// Snow that has been falling for a while on a surface of the given size: the usual state of the
// show.
struct FallingSnow {
    explicit FallingSnow(int width, int height) : surface(width, height) {
        surface.SetForeColor(16777215);
        for (Flake& f : scene.Flakes()) {
            f.X = static_cast<int16_t>(random.Rnd() * surface.ScaleWidth());
            f.Y = static_cast<int16_t>(random.Rnd() * surface.ScaleHeight());
        }
        for (int i = 0; i < 1000; ++i) {
            scene.Frame();
        }
    }
    Surface surface;
    ClockRandom random{12345};
    NoPort port;
    FlakeTable flakes{};
    SnowScene scene{surface, random, port, flakes};
};

void BM_Frame1920x1080(benchmark::State& state) {
    FallingSnow snow(1920, 1080);
    for (auto _ : state) {
        snow.scene.Frame();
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
    NoPort port;
    FlakeTable flakes{};
    SnowScene scene(surface, random, port, flakes);
    for (auto _ : state) {
        scene.Frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameFullOfSnow);

// Between two frames the running program sleeps for most of 10 ms while the display server and
// everything else run: the surface's lines and page-table entries are gone from the caches when
// the next frame starts. Reading a buffer far larger than the last-level cache between frames
// does the same here.
void BM_FrameColdCaches3840x2160(benchmark::State& state) {
    FallingSnow snow(3840, 2160);
    std::vector<uint64_t> other(size_t{128} << 20 >> 3, 1);
    uint64_t sum = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < other.size(); i += 8) {
            sum += other[i];
        }
        benchmark::DoNotOptimize(sum);
        state.ResumeTiming();
        snow.scene.Frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameColdCaches3840x2160)->Iterations(300)->Repetitions(3);

// What a present asks of the change record at 4K: the region of the tiles two frames changed.
void BM_ChangesOfTwoFrames3840x2160(benchmark::State& state) {
    FallingSnow snow(3840, 2160);
    size_t rects = 0;
    for (auto _ : state) {
        state.PauseTiming();
        snow.scene.Frame();
        snow.scene.Frame();
        state.ResumeTiming();
        const QRegion changed = snow.surface.Changes().Take();
        rects += static_cast<size_t>(changed.rectCount());
    }
    state.counters["rects"] =
        benchmark::Counter(static_cast<double>(rects), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ChangesOfTwoFrames3840x2160);

// What a present on an X11 screen of 3840x2160 at a scale of 2 costs the program: two frames'
// changes enlarged into the device picture, which is cold, as it is in the running program.
// First argument 0: the whole changed tiles, as a present once enlarged them; 1: only the changed
// pixels the finer record names. Second: the scale (1 is the copy into a Wayland buffer).
void BM_EnlargeTwoFrames1920x1080(benchmark::State& state) {
    const bool fine = state.range(0) == 1;
    const int scale = static_cast<int>(state.range(1));
    FallingSnow snow(1920, 1080);
    QImage device(snow.surface.image().size() * scale, QImage::Format_RGB32);
    EnlargeInto(snow.surface.image(), snow.surface.image().rect(), scale, device);
    std::vector<uint64_t> other(size_t{128} << 20 >> 3, 1);
    uint64_t sum = 0;
    ChangedTiles::Pixels record;
    size_t pixels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        snow.scene.Frame();
        snow.scene.Frame();
        for (size_t i = 0; i < other.size(); i += 8) {
            sum += other[i];
        }
        benchmark::DoNotOptimize(sum);
        const QRegion changed = snow.surface.Changes().Take(&record);
        state.ResumeTiming();
        if (fine) {
            EnlargeChanges(snow.surface.image(), record, scale, device);
            for (const ChangedTiles::Tile& t : record.tiles) {
                pixels += size_t(std::popcount(t.rows)) * size_t(std::popcount(t.columns));
            }
        } else {
            for (const QRect& r : changed) {
                EnlargeInto(snow.surface.image(), r, scale, device);
                pixels += size_t(r.width()) * size_t(r.height());
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] =
        benchmark::Counter(static_cast<double>(pixels), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_EnlargeTwoFrames1920x1080)->Args({0, 2})->Args({1, 2})->Args({1, 1})->Iterations(300);
}  // namespace

BENCHMARK_MAIN();
