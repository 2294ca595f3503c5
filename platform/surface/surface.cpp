#include "platform/surface/surface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

Surface::Surface(int width, int height) {
    Resize(width, height);
}

void Surface::Own() {
    // Whatever is painted next may reach anywhere.
    changes_.MarkAll();
    // Painting on an image that a copy still shares makes it copy its pixels first; the cached
    // pointer must then follow the new pixels.
    if (!image_.isNull()) {
        image_.bits();
        Attach();
    }
}

void Surface::Attach() {
    if (width_ != image_.width() || height_ != image_.height()) {
        changes_.Resize(image_.width(), image_.height());
    }
    width_ = image_.width();
    height_ = image_.height();
    scaleWidth_ = static_cast<float>(width_);
    scaleHeight_ = static_cast<float>(height_);
    bits_ = image_.isNull() ? nullptr : image_.bits();
    stride_ = image_.bytesPerLine();
}

void Surface::Resize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_ && !image_.isNull()) {
        return;
    }
    Remake(width, height);
}

void Surface::SetImageMaker(ImageMaker maker) {
    makeImage_ = std::move(maker);
    if (!image_.isNull() && makeImage_) {
        Remake(width_, height_);
    }
}

void Surface::Remake(int width, int height) {
    QImage next;
    if (width > 0 && height > 0) {
        const QSize size(width, height);
        next = makeImage_ ? makeImage_(size) : QImage();
        // A maker's image comes black; ordinary memory is blackened where the old pixels do not
        // reach.
        const bool black = next.size() == size && next.format() == QImage::Format_RGB32;
        if (!black) {
            next = QImage(size, QImage::Format_RGB32);
        }
        QPainter p(&next);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        if (!image_.isNull()) {
            p.drawImage(0, 0, image_);
        }
        if (!black) {
            for (const QRect& rest : QRegion(next.rect()) - QRegion(image_.rect())) {
                p.fillRect(rest, QColor(0, 0, 0));
            }
        }
    }
    image_ = std::move(next);
    Attach();
}

void Surface::SetForeColor(int32_t color) {
    foreColor_ = color;
    foreRgb_ = ToRgb(color);
}

void Surface::Dot(int x, int y, uint32_t rgb) {
    if (image_.isNull()) {
        return;
    }
    // A wide dot is a filled round spot of DrawWidth pixels across.
    Own();
    QPainter p(&image_);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor::fromRgb(rgb), drawWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPoint(x, y);
}

void Surface::Line(float x1, float y1, float x2, float y2) {
    if (!image_.isNull()) {
        Own();
        QPainter p(&image_);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor::fromRgb(foreRgb_), drawWidth_, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.drawLine(QPoint(Round(x1), Round(y1)), QPoint(Round(x2), Round(y2)));
    }
    currentX_ = x2;
    currentY_ = y2;
}

void Surface::Cls() {
    if (!image_.isNull()) {
        Own();
        std::fill_n(reinterpret_cast<uint32_t*>(bits_), static_cast<size_t>(stride_ / 4) * height_,
                    ToRgb(backColor_));
    }
    currentX_ = 0;
    currentY_ = 0;
}

void Surface::SetFont(const QFont& font) {
    font_ = font;
    // Text is drawn in exactly the fore colour: no blended edge pixels.
    font_.setStyleStrategy(QFont::NoAntialias);
}

float Surface::TextWidth(const QString& text) const {
    return static_cast<float>(QFontMetricsF(font_).horizontalAdvance(text));
}

float Surface::TextHeight(const QString& /*text*/) const {
    return static_cast<float>(QFontMetricsF(font_).height());
}

void Surface::Print(const QString& text) {
    if (!image_.isNull() && !text.isEmpty()) {
        Own();
        QPainter p(&image_);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setFont(font_);
        p.setPen(QColor::fromRgb(foreRgb_));
        const QFontMetricsF fm(font_);
        p.drawText(QPointF(currentX_, currentY_ + fm.ascent()), text);
    }
    currentX_ = 0;
    currentY_ += TextHeight(text);
}

void Surface::PaintPicture(const QImage& picture, float x, float y, float width, float height) {
    if (image_.isNull() || picture.isNull()) {
        return;
    }
    Own();
    QPainter p(&image_);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(QRectF(x, y, width, height), picture);
}
