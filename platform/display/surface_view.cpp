#include "platform/display/surface_view.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPalette>

#include "platform/display/cover.h"

SurfaceView::SurfaceView(QWidget& window, QWidget* cover, PresentPath::Host& host,
                         std::function<void(const QRegion&)> show)
    : QWidget(&window), window_(window), cover_(cover), host_(host), show_(std::move(show)) {
    setObjectName(QStringLiteral("surfaceView"));
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_PaintOnScreen);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // The same palette for the active and inactive window, so that opening a dialog does not
    // make Qt expose (and repaint) the whole view; the surface's damage keeps it up to date.
    QPalette same = palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        same.setBrush(QPalette::Inactive, r, same.brush(QPalette::Active, r));
    }
    setPalette(same);
    // Mouse events are the window's: unhandled here, they propagate to it.
    setMouseTracking(window.hasMouseTracking());
    lower();
    window.installEventFilter(this);
    if (cover != nullptr) {
        cover->installEventFilter(this);
    }
    Place();
}

void SurfaceView::paintEvent(QPaintEvent* event) {
    host_.FrameShown();
    show_(event->region().translated(pos()));
}

bool SurfaceView::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == &window_ && type == QEvent::UpdateRequest) {
        // The window is repainted now (before a grab, say): present the surface now too.
        host_.PresentNow();
    } else if (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show ||
               type == QEvent::Hide) {
        Place();
    }
    return QWidget::eventFilter(watched, event);
}

void SurfaceView::Place() {
    // Below a cover along the top edge.
    QRect rect = window_.rect();
    const QRect cover = CoverRect(window_, cover_);
    if (!cover.isEmpty() && cover.top() == 0) {
        rect.setTop(cover.bottom() + 1);
    }
    uncovered_ = WithoutCover(QRegion(window_.rect()) - rect, window_, cover_);
    // One logical pixel wider and taller, clipped by the window: at a fractional ratio Qt rounds
    // the child's device position and size separately, so it could end a device pixel short of
    // the window's edge (at 175 % a window 514 high is 900 device pixels; a view at 27, 47 + 852).
    setGeometry(rect.adjusted(0, 0, 1, 1));
}
