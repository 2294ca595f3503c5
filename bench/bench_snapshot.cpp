// Saving one snapshot of a 1920 x 1080 screen: the whole command (capture, BMP encoding, writing
// the file), and the encoding and writing alone.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdlib>

#include "commands/menu_commands.h"
#include "commands/mod_capture.h"
#include "platform/desktop/message_box.h"
#include "platform/files/save_picture.h"
#include "platform/surface/picture_box.h"

namespace {
const QDateTime kMoment(QDate(2008, 8, 7), QTime(14, 5, 33));

// A screen-like picture: a black field with snow, a green line and a coloured ground.
QImage FullHdPicture() {
    QImage image(1920, 1080, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int i = 0; i < 401; ++i) {
        image.setPixel((i * 7919) % 1920, (i * 104729) % 1080, qRgb(255, 255, 255));
    }
    for (int y = 880; y < 1080; ++y) {
        for (int x = 0; x < 1920; ++x) {
            image.setPixel(x, y, qRgb((x * 3) & 255, (y * 5) & 255, (x ^ y) & 255));
        }
    }
    return image;
}

// The command as the menu bar runs it, the confirmation recorded instead of shown.
void BM_CaptureAndSave(benchmark::State& state) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs an X screen (run under tests/support/with_xvfb.sh 1920x1080)");
        return;
    }
    QTemporaryDir dir;
    PictureBox snapshotBox;
    int saved = 0;
    const MessageHook previous = SetMessageHook([&saved](const QString& text) {
        saved += text.startsWith(QStringLiteral("保存当前画面成功")) ? 1 : 0;
    });
    for (auto _ : state) {
        commands::SaveSnapshot(nullptr, snapshotBox, dir.path(), kMoment,
                               &mod_Capture::GrabDesktop);
    }
    SetMessageHook(previous);
    if (saved != static_cast<int>(state.iterations())) {
        state.SkipWithError("a snapshot was not saved");
    }
    state.counters["width"] = snapshotBox.Picture().width();
    state.counters["height"] = snapshotBox.Picture().height();
}
BENCHMARK(BM_CaptureAndSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The capture alone.
void BM_GrabDesktop(benchmark::State& state) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        state.SkipWithError("needs an X screen (run under tests/support/with_xvfb.sh 1920x1080)");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(mod_Capture::GrabDesktop());
    }
}
BENCHMARK(BM_GrabDesktop)->Unit(benchmark::kMillisecond)->UseRealTime();

// Encoding a full-HD picture as BMP and writing it through a replace-on-commit file.
void BM_EncodeAndWriteBmp1920x1080(benchmark::State& state) {
    QTemporaryDir dir;
    const QImage picture = FullHdPicture();
    const QString fileName = commands::SnapshotFileName(dir.path(), kMoment);
    for (auto _ : state) {
        const QString failure = SavePicture(picture, fileName);
        if (!failure.isEmpty()) {
            state.SkipWithError(failure.toUtf8().constData());
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * picture.sizeInBytes());
}
BENCHMARK(BM_EncodeAndWriteBmp1920x1080)->Unit(benchmark::kMillisecond)->UseRealTime();
}  // namespace

int main(int argc, char** argv) {
    // Without an X display the offscreen platform stands in; it has no real screen to capture.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
