#include "platform/x11_presentation.h"

// Systems without X11: there is never an X11 window to show pictures in, so Qt's own window
// buffer always does the work.
struct X11Presentation::Connection {};

std::unique_ptr<X11Presentation> X11Presentation::Create(QWidget*) {
    return nullptr;
}

X11Presentation::X11Presentation(std::shared_ptr<Connection> connection, unsigned window,
                                 bool sharesMemory)
    : connection_(std::move(connection)), window_(window), sharesMemory_(sharesMemory) {}

X11Presentation::~X11Presentation() = default;

QImage X11Presentation::NewImage(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

void X11Presentation::Show(const QImage&, const QRegion&, const QRect&) {}
