#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/surface/changed_tiles.h"

// The main window's drawing surface: a retained pixel image and the drawing operations the
// scene uses on it. Coordinates are pixels, origin top left: whole numbers, or floating-point
// values, which round to the nearest pixel (the pixel operations take either; the snowfall's
// flakes are whole pixels, the pointer's positions are not). Colours are 24-bit values
// with red in the low byte and blue in the high byte: 0 black, 65280 green, 16777215 white.
//
// The pixel operations write the image's bits directly, so a shallow copy of image() sees later
// pixel writes: take image().copy() to keep a picture of the surface as it is now.
class Surface {
  public:
    explicit Surface(int width = 0, int height = 0);
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Changes the size; what lies inside both sizes stays, new area is black.
    void Resize(int width, int height);
    // Makes the pixel memory of every later size: ordinary memory unless a window that shows
    // the surface gives images of its own kind (memory shared with a display server, say). A
    // maker returns a black QImage::Format_RGB32 picture of the size asked for; its black may
    // be all bits zero where the window shows no alpha, which saves writing fresh pages (Point
    // reads both as 0). The pixels move into such an image at once; without a maker they stay
    // where they are.
    using ImageMaker = std::function<QImage(QSize)>;
    void SetImageMaker(ImageMaker maker);

    int ScaleMode() const { return scaleMode_; }
    void SetScaleMode(int mode) { scaleMode_ = mode; }  // only pixels (3) are ever used
    float ScaleWidth() const { return scaleWidth_; }
    float ScaleHeight() const { return scaleHeight_; }

    int32_t BackColor() const { return backColor_; }
    void SetBackColor(int32_t color) { backColor_ = color; }
    int32_t ForeColor() const { return foreColor_; }
    void SetForeColor(int32_t color);
    int DrawWidth() const { return drawWidth_; }
    void SetDrawWidth(int width) { drawWidth_ = width < 1 ? 1 : width; }

    // See-through: black is kept as a fully transparent pixel (all bits zero) and every other
    // colour as an opaque one, so that the pixels read as premultiplied ARGB show the scene over
    // whatever lies beneath the window. Point reads both kinds of black as 0. Turning it on
    // converts what the surface holds now.
    void SetSeeThrough(bool seeThrough);
    bool SeeThrough() const { return black_ == 0; }

    // Hidden ledges: black pixels that read as solid (Point gives kHiddenSolid) and show nothing,
    // for snow to settle on where something lies beneath a see-through window. They are not
    // pixels: clearing or drawing leaves them, a new size removes them all.
    static constexpr int32_t kHiddenSolid = 1;
    // Marks or unmarks the pixels [left, right) of row y; what lies outside the surface is
    // ignored.
    void SetHiddenSolid(int y, int left, int right, bool solid);
    bool IsHiddenSolid(int x, int y) const {
        return Inside(x, y) && !hidden_.empty() && hidden_[Index(x, y)] != 0;
    }

    // One pixel (a round dot of DrawWidth pixels across) in ForeColor, or in the given colour.
    void PSet(int x, int y) { PSetRgb(x, y, foreRgb_); }
    void PSet(int x, int y, int32_t color) { PSetRgb(x, y, ToRgb(color)); }
    void PSet(float x, float y) { PSetRgb(Round(x), Round(y), foreRgb_); }
    void PSet(float x, float y, int32_t color) { PSetRgb(Round(x), Round(y), ToRgb(color)); }

    // The colour of a pixel; -1 for any position outside the surface.
    int32_t Point(int x, int y) const {
        if (!Inside(x, y)) {
            return -1;
        }
        const uint32_t rgb = reinterpret_cast<const uint32_t*>(bits_ + y * stride_)[x];
        if ((rgb & 0xffffffu) == 0 && !hidden_.empty() && hidden_[Index(x, y)] != 0) {
            return kHiddenSolid;
        }
        return FromRgb(rgb);
    }
    int32_t Point(float x, float y) const { return Point(Round(x), Round(y)); }

    // A straight segment in ForeColor and DrawWidth, without antialiasing.
    void Line(float x1, float y1, float x2, float y2);
    // Fills the whole surface with BackColor.
    void Cls();

    float CurrentX() const { return currentX_; }
    float CurrentY() const { return currentY_; }
    void SetCurrentX(float x) { currentX_ = x; }
    void SetCurrentY(float y) { currentY_ = y; }

    const QFont& Font() const { return font_; }
    void SetFont(const QFont& font);
    float TextWidth(const QString& text) const;
    float TextHeight(const QString& text) const;
    // Draws the text with its top-left corner at (CurrentX, CurrentY) in ForeColor; only the
    // glyphs' pixels change. Afterwards CurrentX is 0 and CurrentY the start of the next line.
    void Print(const QString& text);

    // Copies the whole picture, scaled to width x height, with its top-left corner at (x, y).
    void PaintPicture(const QImage& picture, float x, float y, float width, float height);

    const QImage& image() const { return image_; }

    // What changed on the surface; the window that shows it takes the changes from here.
    ChangedTiles& Changes() { return changes_; }

    static uint32_t ToRgb(int32_t color) {
        const auto c = static_cast<uint32_t>(color);
        return 0xff000000u | ((c & 0xffu) << 16) | (c & 0xff00u) | ((c >> 16) & 0xffu);
    }
    static int32_t FromRgb(uint32_t rgb) {
        return static_cast<int32_t>(((rgb >> 16) & 0xffu) | (rgb & 0xff00u) |
                                    ((rgb & 0xffu) << 16));
    }

  private:
    // The nearest pixel; positions beyond the int range are far outside every surface.
    static int Round(float v) {
        if (!(v > -1.0e9f && v < 1.0e9f)) {
            return -1;
        }
        return static_cast<int>(std::lrintf(v));
    }
    bool Inside(int x, int y) const {
        return static_cast<unsigned>(x) < static_cast<unsigned>(width_) &&
               static_cast<unsigned>(y) < static_cast<unsigned>(height_);
    }
    size_t Index(int x, int y) const {
        return static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
    }
    void PSetRgb(int x, int y, uint32_t rgb) {
        // Black as the surface keeps it: opaque, or fully transparent when see-through.
        rgb = rgb == 0xff000000u ? black_ : rgb;
        if (drawWidth_ > 1) {
            Dot(x, y, rgb);
        } else if (Inside(x, y)) {
            reinterpret_cast<uint32_t*>(bits_ + y * stride_)[x] = rgb;
            changes_.Mark(x, y);
        }
    }
    void Dot(int x, int y, uint32_t rgb);
    // When see-through: opaque black within the rectangle becomes transparent again, after the
    // painter (which knows only opaque pixels here) has drawn there.
    void ClearBlackAlpha(const QRect& reach);
    // Has the painter draw what it may reach within the rectangle: marks it changed first
    // (Own), and makes its black transparent again afterwards where the surface is see-through.
    template <typename Draw>
    void PaintWithin(const QRect& reach, Draw draw);
    // New pixel memory of that size, holding what the old one held where both reach.
    void Remake(int width, int height);
    void Attach();
    // Before the painter draws: marks what it may reach as changed, and makes an image that a
    // copy still shares copy its pixels first.
    void Own(const QRect& reach);

    ImageMaker makeImage_;
    QImage image_;
    uchar* bits_ = nullptr;
    qsizetype stride_ = 0;
    ChangedTiles changes_;
    int width_ = 0;
    int height_ = 0;
    float scaleWidth_ = 0;
    float scaleHeight_ = 0;
    int scaleMode_ = 1;
    int32_t backColor_ = 0;
    int32_t foreColor_ = 0;
    uint32_t foreRgb_ = 0xff000000u;
    // Black as the pixels hold it: 0xff000000, or 0 when see-through.
    uint32_t black_ = 0xff000000u;
    // One byte a pixel once any hidden ledge is set; empty before.
    std::vector<uint8_t> hidden_;
    int drawWidth_ = 1;
    float currentX_ = 0;
    float currentY_ = 0;
    QFont font_;
};
