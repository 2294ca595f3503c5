#include "platform/display/cover.h"

#include <QWidget>

QRect CoverRect(const QWidget& window, const QWidget* cover) {
    // The menu bar reaches past the window's right edge: only its part on the window counts.
    if (cover == nullptr || !cover->isVisibleTo(&window)) {
        return {};
    }
    return cover->geometry() & window.rect();
}

QRegion WithoutCover(const QRegion& region, const QWidget& window, const QWidget* cover,
                     const SceneScale& scale) {
    const QRect covered = CoverRect(window, cover);
    return covered.isEmpty() ? region : region - scale.ToSurface(covered);
}
