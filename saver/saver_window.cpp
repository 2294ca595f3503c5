#include "saver/saver_window.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

#include "platform/display/scene_scale.h"
#include "ui/assets/assets.h"
#include "ui/fonts.h"
#include "ui/presenter.h"
#include "ui/twips.h"

SaverWindow::SaverWindow(QRect geometry, quintptr parent, Qt::WindowFlags flags,
                         const QString& filesFolder, RandomSource& random)
    : QWidget(nullptr, Qt::Window | flags),
      scene_(surface_, random, *this, flakes_),
      filesFolder_(filesFolder) {
    setObjectName(QStringLiteral("saver"));
    setWindowTitle(QStringLiteral("Snow"));
    setWindowIcon(assets::ProgramIcon());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFont(GreetingFont());
    if (parent != 0) {
        // Inside another program's window, which takes all the input: the pointer and the keys
        // go through to it, and nothing here asks for the keyboard.
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                       Qt::WindowDoesNotAcceptFocus);
        foreignParent_.reset(QWindow::fromWinId(static_cast<WId>(parent)));
        winId();
        windowHandle()->setParent(foreignParent_.get());
    }
    setGeometry(geometry);

    // The ground-picture boxes, as the show's window holds them.
    picBK_[2] = PictureBox(twips::Rect(675, 810, 15420, 2115), true);
    picBK_[0] = PictureBox(twips::Rect(390, 3030, 15420, 3045), true);
    picBK_[1] = PictureBox(twips::Rect(390, 6180, 15420, 3045), true);
    for (int i = 0; i < 3; ++i) {
        picBK_[static_cast<size_t>(i)].SetPicture(assets::GroundPicture(i));
    }

    presenter_ = std::make_unique<Presenter>(surface_, *this);
    const QSize surfaceSize = SceneScale::Of(*this).SurfaceSize(geometry.size());
    surface_.Resize(surfaceSize.width(), surfaceSize.height());
    surface_.SetFont(GreetingFont());
}

SaverWindow::~SaverWindow() {
    presenter_.reset();
    // The native window goes before the other program's window it lies in is let go of (which
    // would take it along).
    destroy();
}

void SaverWindow::Start() {
    scene_.Form_Load();
    presenter_->Request();
    show();
    scene_.Form_Activate();
    presenter_->Request();
}

void SaverWindow::Frame(int nextFrameMs) {
    scene_.Frame();
    presenter_->Request(nextFrameMs);
}

void SaverWindow::EndOnInput(std::function<void()> end) {
    endOnInput_ = std::move(end);
    // Where the pointer rests when the saver starts; only a real move away from there ends it.
    start_ = QCursor::pos();
    hasStart_ = true;
    // Moves reach the window from the view of the surface over it too.
    setMouseTracking(true);
    for (QWidget* child : findChildren<QWidget*>()) {
        child->setMouseTracking(true);
    }
    // And the pointer is looked at twenty times a second besides, whatever window the system
    // gives its moves to.
    auto* look = new QTimer(this);
    connect(look, &QTimer::timeout, this, [this] { Moved(QCursor::pos()); });
    look->start(50);
}

int SaverWindow::WindowWidthTwips() const {
    return twips::FromPixels(width());
}

PictureBox* SaverWindow::picBK(int index) {
    if (index < 0 || index >= static_cast<int>(picBK_.size())) {
        return nullptr;
    }
    return &picBK_[static_cast<size_t>(index)];
}

void SaverWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit Closed();
}

void SaverWindow::paintEvent(QPaintEvent* event) {
    presenter_->Paint(event);
}

void SaverWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize surfaceSize = SceneScale::Of(*this).SurfaceSize(size());
    surface_.Resize(surfaceSize.width(), surfaceSize.height());
}

void SaverWindow::keyPressEvent(QKeyEvent* event) {
    if (endOnInput_) {
        endOnInput_();
    }
    event->accept();
}

void SaverWindow::mousePressEvent(QMouseEvent* event) {
    if (endOnInput_) {
        endOnInput_();
    }
    event->accept();
}

void SaverWindow::mouseMoveEvent(QMouseEvent* event) {
    Moved(event->globalPosition().toPoint());
    event->accept();
}

void SaverWindow::Moved(QPoint global) {
    if (!endOnInput_) {
        return;
    }
    if (!hasStart_) {
        hasStart_ = true;
        start_ = global;
        return;
    }
    const QPoint moved = global - start_;
    if (moved.x() * moved.x() + moved.y() * moved.y() > kMoveSlack * kMoveSlack) {
        endOnInput_();
    }
}
