#include "platform/surface/surface.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

Surface::Surface(int width, int height) {
    Resize(width, height);
}

namespace {
// Beyond every surface on all sides, and yet far from the limits of int.
constexpr int kFar = 1 << 29;

// The pixels a pen of that width may colour around a segment from (x1, y1) to (x2, y2), round
// caps included: half the width on each side, and a pixel more for the rasteriser's rounding.
// Far-off positions and widths stay far outside the surface rather than wrap round.
QRect PenReach(int x1, int y1, int x2, int y2, int width) {
    const qint64 grow = qint64{width} / 2 + 1;
    const auto clamp = [](qint64 v) {
        return static_cast<int>(std::clamp<qint64>(v, -kFar, kFar));
    };
    return QRect(
        QPoint(clamp(qint64{std::min(x1, x2)} - grow), clamp(qint64{std::min(y1, y2)} - grow)),
        QPoint(clamp(qint64{std::max(x1, x2)} + grow), clamp(qint64{std::max(y1, y2)} + grow)));
}

// The whole pixels a rectangle of the surface's coordinates touches; for one too far off to
// count in whole numbers, all of them.
QRect PixelsOf(const QRectF& rect) {
    const QRectF r = rect.normalized();
    const auto sane = [](qreal v) { return v > -kFar && v < kFar; };
    if (!sane(r.left()) || !sane(r.top()) || !sane(r.right()) || !sane(r.bottom())) {
        return QRect(QPoint(-kFar, -kFar), QPoint(kFar, kFar));
    }
    return r.toAlignedRect();
}
}  // namespace

template <typename Draw>
void Surface::PaintWithin(const QRect& reach, Draw draw) {
    Own(reach);
    {
        QPainter p(&image_);
        draw(p);
    }
    ClearBlackAlpha(reach);
}

void Surface::Own(const QRect& reach) {
    // Only what the painting may reach counts as changed.
    changes_.Mark(reach);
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
    hidden_.clear();
    Attach();
    ClearBlackAlpha(image_.rect());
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
    PaintWithin(PenReach(x, y, x, y, drawWidth_), [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor::fromRgb(rgb | 0xff000000u), drawWidth_, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
        p.drawPoint(x, y);
    });
}

void Surface::Line(float x1, float y1, float x2, float y2) {
    if (!image_.isNull()) {
        const QPoint from(Round(x1), Round(y1));
        const QPoint to(Round(x2), Round(y2));
        PaintWithin(PenReach(from.x(), from.y(), to.x(), to.y(), drawWidth_), [&](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(QPen(QColor::fromRgb(foreRgb_), drawWidth_, Qt::SolidLine, Qt::RoundCap,
                          Qt::RoundJoin));
            p.drawLine(from, to);
        });
    }
    currentX_ = x2;
    currentY_ = y2;
}

void Surface::Cls() {
    if (!image_.isNull()) {
        changes_.MarkAll();
        Own(QRect());
        const uint32_t back = ToRgb(backColor_);
        std::fill_n(reinterpret_cast<uint32_t*>(bits_), static_cast<size_t>(stride_ / 4) * height_,
                    back == 0xff000000u ? black_ : back);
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
        const QFontMetricsF fm(font_);
        const QPointF baseline(currentX_, currentY_ + fm.ascent());
        // The text's box at the font's height, and whatever its glyphs reach beyond it (a
        // glyph of a fallback font, an overhang), with a pixel to spare for the rounding.
        const QRectF box = QRectF(currentX_, currentY_, fm.horizontalAdvance(text), fm.height())
                               .united(fm.boundingRect(text).translated(baseline));
        PaintWithin(PixelsOf(box).adjusted(-1, -1, 1, 1), [&](QPainter& p) {
            p.setRenderHint(QPainter::TextAntialiasing, false);
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setFont(font_);
            p.setPen(QColor::fromRgb(foreRgb_ | 0xff000000u));
            p.drawText(baseline, text);
        });
    }
    currentX_ = 0;
    currentY_ += TextHeight(text);
}

void Surface::PaintPicture(const QImage& picture, float x, float y, float width, float height) {
    if (image_.isNull() || picture.isNull()) {
        return;
    }
    const QRectF target(x, y, width, height);
    // Its rectangle on the surface in whole pixels; the record clips it to the surface.
    PaintWithin(PixelsOf(target), [&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.drawImage(target, picture);
    });
}

void Surface::ClearBlackAlpha(const QRect& reach) {
    if (black_ != 0 || image_.isNull()) {
        return;
    }
    const QRect r = reach.intersected(image_.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bits_ + y * stride_);
        for (int x = r.left(); x <= r.right(); ++x) {
            // Black whatever its alpha: the painter writes 0xff000000 here.
            row[x] = (row[x] & 0xffffffu) == 0 ? 0 : row[x] | 0xff000000u;
        }
    }
}

void Surface::SetSeeThrough(bool seeThrough) {
    const uint32_t black = seeThrough ? 0 : 0xff000000u;
    if (black == black_) {
        return;
    }
    black_ = black;
    if (image_.isNull()) {
        return;
    }
    Own(image_.rect());
    if (seeThrough) {
        ClearBlackAlpha(image_.rect());
    } else {
        // Every pixel opaque again, as the window shows it.
        for (int y = 0; y < height_; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(bits_ + y * stride_);
            std::for_each(row, row + width_, [](uint32_t& rgb) { rgb |= 0xff000000u; });
        }
    }
}

void Surface::SetHiddenSolid(int y, int left, int right, bool solid) {
    if (y < 0 || y >= height_) {
        return;
    }
    left = std::max(left, 0);
    right = std::min(right, width_);
    if (left >= right) {
        return;
    }
    if (hidden_.empty()) {
        if (!solid) {
            return;
        }
        hidden_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    }
    std::fill(hidden_.begin() + static_cast<std::ptrdiff_t>(Index(left, y)),
              hidden_.begin() + static_cast<std::ptrdiff_t>(Index(right - 1, y)) + 1,
              static_cast<uint8_t>(solid ? 1 : 0));
}
