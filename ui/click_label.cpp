#include "ui/click_label.h"

#include <QBackingStore>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>

namespace {
// Whether the widget's window paints into a buffer of 16-bit pixels (a 16-bit X screen, say).
bool PaintsIn16Bits(const QWidget& widget) {
    QBackingStore* store = widget.backingStore();
    QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
    return device != nullptr && device->devType() == QInternal::Image &&
           static_cast<const QImage*>(device)->depth() == 16;
}
}  // namespace

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const bool inside = rect().contains(event->position().toPoint());
    if (pressed_ && inside) {
        pressed_ = false;
        emit clicked();
    }
    pressed_ = false;
}

void ClickLabel::paintEvent(QPaintEvent* event) {
    // Qt 6.4 draws one-bit glyphs (the menu's crisp text) into a 16-bit buffer half a row apart
    // per row: the text comes out squeezed, and its odd rows land elsewhere in the bar. There the
    // text is drawn as the label draws it, but into a 32-bit picture first, and that picture on
    // the window: exactly the pixels of a 24-bit screen, in the colours the screen has.
    if (!PaintsIn16Bits(*this)) {
        QLabel::paintEvent(event);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    QImage picture((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter text(&picture);
        text.setFont(font());
        const int flags =
            static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())) |
            (layoutDirection() == Qt::LeftToRight ? Qt::TextForceLeftToRight
                                                  : Qt::TextForceRightToLeft);
        style()->drawItemText(&text, contentsRect(), flags, palette(), isEnabled(), this->text(),
                              foregroundRole());
    }
    QPainter painter(this);
    painter.setClipRegion(event->region());
    painter.drawImage(QPoint(0, 0), picture);
}
