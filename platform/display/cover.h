#pragma once

#include <QRect>
#include <QRegion>

#include "platform/display/scene_scale.h"

class QWidget;

// A cover is a child widget that lies over the surface for good (the menu bar). Qt paints it; the
// backends leave what it hides out of every present.

// The part of the window the cover hides, in logical pixels; empty without a cover or while it is
// hidden.
QRect CoverRect(const QWidget& window, const QWidget* cover);
// The region less what the cover hides. The region is in the surface's pixels at `scale`; the
// default scale takes it in the window's logical pixels.
QRegion WithoutCover(const QRegion& region, const QWidget& window, const QWidget* cover,
                     const SceneScale& scale = {});
