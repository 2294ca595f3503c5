#include "ui/scene_window/scene_window.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include "platform/desktop/message_box.h"
#include "platform/display/scene_scale.h"
#include "platform/overlay/overlay_window.h"
#include "ui/assets/assets.h"
#include "ui/scene_window/fonts.h"
#include "ui/scene_window/frame_loop.h"
#include "ui/scene_window/ground_pictures.h"
#include "ui/scene_window/presenter.h"

SceneWindow::SceneWindow(const Options& options, GroundPictures& grounds, RandomSource& random)
    : QWidget(nullptr, Qt::Window | options.flags),
      scene_(surface_, random, *this, flakes_),
      grounds_(grounds),
      filesFolder_(options.filesFolder),
      reportFailures_(options.reportFailures),
      pen_(options.pen),
      fullScreen_(options.fullScreen),
      overDesktop_(options.overDesktop),
      groundShown_(options.ground),
      presentIntervalMs_(options.presentIntervalMs),
      presentPath_(options.presentPath),
      ownSurface_(static_cast<bool>(options.presentPath)) {
    setObjectName(QStringLiteral("sceneWindow"));
    setWindowTitle(QStringLiteral("Snow"));
    setWindowIcon(assets::ProgramIcon());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(pen_);
    setFont(GreetingFont());
    if (options.foreignParent != 0) {
        // Inside another program's window, which takes all the input: the pointer and the keys
        // go through to it, and nothing here asks for the keyboard.
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                       Qt::WindowDoesNotAcceptFocus);
        foreignParent_.reset(QWindow::fromWinId(static_cast<WId>(options.foreignParent)));
        winId();
        windowHandle()->setParent(foreignParent_.get());
    } else if (options.screen != nullptr &&
               options.geometry.intersects(options.screen->geometry())) {
        setScreen(options.screen);
    }
    setGeometry(options.geometry);
    if (overDesktop_) {
        // Before the presenter makes its way to the screen, which makes the native window.
        surface_.SetSeeThrough(true);
        // A surface of the way's own is see-through by itself; this window never shows.
        seeThrough_ = ownSurface_ || MakeOverlayWindow(*this) != 0;
    }
    cover_ = new QWidget(this);
    cover_->hide();

    // The surface covers the whole window from the start, so the flakes are seeded and the
    // greeting is centred on the real screen, with or without a window manager. It is sized once
    // the presenter has said where its pixels live, so they are made only once. On a scaled
    // desktop its pixels are blocks of whole device pixels (SceneScale).
    MakePresenter();
    SizeSurface();
    surface_.SetFont(GreetingFont());
}

SceneWindow::~SceneWindow() {
    presenter_.reset();
    // The native window goes before the other program's window it lies in is let go of (which
    // would take it along).
    if (foreignParent_ != nullptr) {
        destroy();
    }
}

void SceneWindow::Start(bool greeting) {
    greeting_ = greeting;
    scene_.Start(greeting);
    KeepFullScreen();
    presenter_->Request();
}

void SceneWindow::StartLike(int32_t groundIndex, bool greeting) {
    greeting_ = greeting;
    KeepFullScreen();
    scene_.SetGroundIndex(groundIndex);
    scene_.StartAgain(greeting);
    presenter_->Request();
}

void SceneWindow::ShowAndPaintGround() {
    if (!ownSurface_) {
        show();
    }
    PaintGround();
}

void SceneWindow::PaintGround() {
    DrawThenPresent([this] { scene_.PaintGround(); });
}

void SceneWindow::Frame(int nextFrameMs) {
    if (paused_) {
        return;
    }
    StartAgainIfMoved();
    scene_.Frame();
    presenter_->Request(nextFrameMs);
}

void SceneWindow::Clear() {
    DrawThenPresent([this] { scene_.Clear(); });
}

void SceneWindow::SwitchGround() {
    DrawThenPresent([this] { scene_.SwitchGround(); });
}

void SceneWindow::ShowGround(int32_t index) {
    DrawThenPresent([this, index] {
        scene_.Clear();
        scene_.SetGroundIndex(index);
        scene_.PaintGround();
    });
}

void SceneWindow::RequestPresent() {
    presenter_->Request();
}

void SceneWindow::CoverScreen(QScreen* screen) {
    if (screen == nullptr) {
        return;
    }
    if (this->screen() != screen) {
        setScreen(screen);
    }
    if (geometry() != screen->geometry()) {
        setGeometry(screen->geometry());
    }
    KeepFullScreen();
}

bool SceneWindow::StartAgainIfMoved() {
    // Only once the window has settled on its screen: a window manager or compositor may give
    // the new size and the new scale one after the other.
    const QScreen* on = screen();
    if ((size() == madeForSize_ && devicePixelRatioF() == madeForRatio_) || on == nullptr ||
        size() != on->geometry().size()) {
        return false;
    }
    // The way to the screen takes its block size when it is made: it goes first, so that the
    // surface's new pixels are made where the new one wants them.
    MakePresenter();
    SizeSurface();
    scene_.StartAgain(greeting_);
    emit StartedAgain();
    presenter_->Request();
    return true;
}

void SceneWindow::SetGreeting(bool greeting) {
    if (greeting == greeting_) {
        return;
    }
    greeting_ = greeting;
    DrawThenPresent([this] { scene_.StartAgain(greeting_); });
}

void SceneWindow::SetGroundShown(bool shown) {
    if (shown == groundShown_) {
        return;
    }
    groundShown_ = shown;
    DrawThenPresent([this] {
        scene_.Clear();
        scene_.PaintGround();
    });
}

void SceneWindow::SetPaused(bool paused) {
    if (paused == paused_) {
        return;
    }
    paused_ = paused;
    if (ownSurface_) {
        presenter_->Request();
        return;
    }
    if (paused_) {
        hide();
        return;
    }
    show();
    if (overDesktop_) {
        // The window manager forgets a withdrawn window's states: they are asked for again.
        MakeOverlayWindow(*this);
    }
    presenter_->Request();
}

void SceneWindow::MakePresenter() {
    presenter_.reset();
    presenter_ =
        std::make_unique<Presenter>(surface_, *this, cover_, presentIntervalMs_, presentPath_);
}

void SceneWindow::SizeSurface() {
    madeForSize_ = size();
    madeForRatio_ = devicePixelRatioF();
    const QSize surfaceSize = SceneScale::For(madeForRatio_).SurfaceSize(madeForSize_);
    surface_.Resize(surfaceSize.width(), surfaceSize.height());
}

void SceneWindow::KeepFullScreen() {
    if (fullScreen_) {
        setWindowState(windowState() | Qt::WindowFullScreen);
    }
}

void SceneWindow::ReportFailure(const QString& description) {
    if (reportFailures_) {
        ShowFailure(this, description);
    }
}

PictureBox* SceneWindow::GroundPicture(int index) {
    // The third picture invites the user to draw with the mouse: where there is no pen, the
    // first one shows in its place.
    if (!pen_ && index == kDrawingInvitation) {
        index = 0;
    }
    if (!groundShown_) {
        return &noGround_;
    }
    return grounds_.Box(index);
}

void SceneWindow::paintEvent(QPaintEvent* event) {
    presenter_->Paint(event);
}

void SceneWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // What lies inside both sizes stays; a new screen or scale makes the scene start again
    // (StartAgainIfMoved).
    const QSize surfaceSize = SceneScale::Of(*this).SurfaceSize(size());
    surface_.Resize(surfaceSize.width(), surfaceSize.height());
}

void SceneWindow::mousePressEvent(QMouseEvent* event) {
    if (!pen_) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint at = SceneScale::Of(*this).SurfacePixel(UnroundedPosition(*event));
    DrawThenPresent(
        [&] { scene_.StartStroke(static_cast<float>(at.x()), static_cast<float>(at.y())); });
}

void SceneWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!pen_) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (scene_.IsDrawing()) {
        const QPoint at = SceneScale::Of(*this).SurfacePixel(UnroundedPosition(*event));
        DrawThenPresent(
            [&] { scene_.ContinueStroke(static_cast<float>(at.x()), static_cast<float>(at.y())); });
    }
}

void SceneWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (!pen_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    scene_.EndStroke();
}

void SceneWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit CloseRequested();
}
