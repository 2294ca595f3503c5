#include "saver/saver_window.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace {
SceneWindow::Options SaverOptions(QRect geometry, quintptr parent, Qt::WindowFlags flags,
                                  const QString& filesFolder) {
    SceneWindow::Options options;
    options.geometry = geometry;
    options.flags = flags;
    options.foreignParent = parent;
    options.filesFolder = filesFolder;
    options.reportFailures = false;
    return options;
}
}  // namespace

SaverWindow::SaverWindow(QRect geometry, quintptr parent, Qt::WindowFlags flags,
                         const QString& filesFolder, GroundPictures& grounds, RandomSource& random)
    : SceneWindow(SaverOptions(geometry, parent, flags, filesFolder), grounds, random) {
    setObjectName(QStringLiteral("saver"));
}

void SaverWindow::StartAndShow() {
    Start(true);
    ShowAndPaintGround();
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

SaverShow::SaverShow(std::vector<SaverWindow*> windows)
    : windows_(std::move(windows)), loop_([this] {
          for (SaverWindow* window : windows_) {
              window->Frame(FrameLoop::kFrameMs);
          }
      }) {
    for (SaverWindow* window : windows_) {
        connect(window, &SceneWindow::CloseRequested, this, &SaverShow::Stop);
    }
}

void SaverShow::Start() {
    for (SaverWindow* window : windows_) {
        window->StartAndShow();
    }
    loop_.StartAfter(0);
}

void SaverShow::Stop() {
    loop_.Stop();
    // Straight out of the event loop: quit() would first ask every window to close, the other
    // program's window it draws in among them, and gives up when that one does not.
    QCoreApplication::exit(0);
}
