#pragma once

#include "platform/display/present_path.h"

// Qt's window buffer (backing store): the presenter repaints the damage, the paint event copies
// it from the surface, and Qt flushes the buffer. Serves everywhere; the others fall back to it.
class WindowBufferPath final : public PresentPath {
  public:
    WindowBufferPath(Surface& surface, const QWidget& window, const QWidget* cover, Host& host);

    const char* Name() const override { return "window-buffer"; }
    QRegion Present() override;
    QRegion BeforeQtPaint(const QRegion& region, bool intoWindowBuffer) override;

  private:
    Surface& surface_;
    const QWidget& window_;
    const QWidget* cover_;
    Host& host_;
};
