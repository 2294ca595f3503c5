#include "saver/saver_loop.h"

#include <QCoreApplication>
#include <QTimer>

#include "saver/saver_window.h"

SaverLoop::SaverLoop(std::vector<SaverWindow*> windows) : windows_(std::move(windows)) {}

void SaverLoop::Start() {
    for (SaverWindow* window : windows_) {
        window->Start();
    }
    QTimer::singleShot(0, this, [this] { Run(); });
}

void SaverLoop::Stop() {
    stopped_ = true;
    running_ = false;
    for (SaverWindow* window : windows_) {
        window->Stop();
    }
    // Straight out of the event loop: quit() would first ask every window to close, the other
    // program's window it draws in among them, and gives up when that one does not.
    QCoreApplication::exit(0);
}

void SaverLoop::Run() {
    if (stopped_) {
        return;
    }
    running_ = true;
    while (running_) {
        for (SaverWindow* window : windows_) {
            window->Frame(1000 / kFramesPerSecond);
        }
        clock_.Step(running_);
    }
}
