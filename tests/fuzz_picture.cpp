// Fuzz target for the ground-picture loader. The input is the content of a snowtemp.bmp, which
// users edit with any image editor; the target loads it and checks what must always hold:
// - a picture that loads is opaque, 32 bits a pixel, and within the size limits;
// - a picture that does not load leaves no picture behind and says why, naming the file;
// - the same input loads the same way twice (nothing depends on memory left over).
// Built with libFuzzer under clang; otherwise support/fuzz_replay.cpp runs each file given once.

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/files/picture_loader.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "fuzz_picture: broken: %s\n", what);
        std::abort();
    }
}

const QString kName = QStringLiteral("snowtemp.bmp");

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Image format plugins are found through the application's library paths.
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    // The decoders' complaints about broken input are expected by the thousand.
    static const QtMessageHandler quiet =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    (void)quiet;

    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QImage picture;
    QString error;
    const bool loaded = LoadPictureData(bytes, kName, &picture, &error);
    if (loaded) {
        Check(!picture.isNull(), "a loaded picture is null");
        Check(picture.format() == QImage::Format_RGB32, "a loaded picture is not opaque 32-bit");
        Check(picture.width() <= 16384 && picture.height() <= 16384, "a side over the limit");
        Check(qint64{picture.width()} * picture.height() <= 16 * 1024 * 1024,
              "more pixels than the limit");
        Check(error.isEmpty(), "a loaded picture came with an error");
    } else {
        Check(picture.isNull(), "a failed load left a picture");
        Check(error.startsWith(QStringLiteral("无法读取图片文件 snowtemp.bmp：")),
              "a failed load does not say which file and why");
    }

    QImage again;
    QString againError;
    Check(LoadPictureData(bytes, kName, &again, &againError) == loaded, "a second load differs");
    Check(again == picture, "a second load gives other pixels");
    Check(againError == error, "a second load gives another error");
    return 0;
}
