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
    // The view shows the surface whether or not the window is active: with the same colours for
    // both, Qt does not show all of it again each time the window gains or loses activation (a
    // dialog or message box opens or closes). The surface's own changes keep it up to date.
    QPalette same = palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = static_cast<QPalette::ColorRole>(role);
        same.setBrush(QPalette::Inactive, r, same.brush(QPalette::Active, r));
    }
    setPalette(same);
    // Pointer events are the window's: unhandled here, they go on to it.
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
        // The window is brought up to date (a repaint before the screen is read, say): so is
        // the surface.
        host_.PresentNow();
    } else if (type == QEvent::Resize || type == QEvent::Move || type == QEvent::Show ||
               type == QEvent::Hide) {
        Place();
    }
    return QWidget::eventFilter(watched, event);
}

void SurfaceView::Place() {
    // Below a control that lies along the whole top edge.
    QRect rect = window_.rect();
    const QRect cover = CoverRect(window_, cover_);
    if (!cover.isEmpty() && cover.top() == 0) {
        rect.setTop(cover.bottom() + 1);
    }
    uncovered_ = WithoutCover(QRegion(window_.rect()) - rect, window_, cover_);
    // One of the window's pixels more to the right and below, which the window clips: on a
    // scaled screen Qt rounds the view's place and size in device pixels each on its own, and
    // the view could end a device pixel short of the window's edge (at 175 %, a window 514 high
    // is 900 device pixels, a view from 27 down 47 + 852).
    setGeometry(rect.adjusted(0, 0, 1, 1));
}
