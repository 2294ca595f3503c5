#pragma once

#include <QImage>
#include <QRect>

// A hidden picture box of the main window: it holds a picture and, with AutoSize on, takes the
// picture's size plus its 2-pixel border on each side. Never shown; only its picture and size
// are used.
class PictureBox {
  public:
    static constexpr int kBorder = 2;

    PictureBox() = default;
    PictureBox(QRect designRect, bool autoSize) : rect_(designRect), autoSize_(autoSize) {}

    const QImage& Picture() const { return picture_; }
    void SetPicture(const QImage& picture) {
        picture_ = picture;
        if (autoSize_ && !picture_.isNull()) {
            rect_.setSize(picture_.size() + QSize(2 * kBorder, 2 * kBorder));
        }
    }
    int Left() const { return rect_.left(); }
    int Top() const { return rect_.top(); }
    int Width() const { return rect_.width(); }
    int Height() const { return rect_.height(); }
    bool AutoSize() const { return autoSize_; }
    bool Visible() const { return false; }

  private:
    QImage picture_;
    QRect rect_;
    bool autoSize_ = false;
};
