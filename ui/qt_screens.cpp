/*
 * Merges Qt's screen signals into the one Changed signal, and hands screens out as plain QObject
 * pointers that are cast back to QScreen when a window is placed.
 */
#include "ui/qt_screens.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/desktop/app_runtime.h"
#include "ui/scene_window/scene_window.h"

QtScreens::QtScreens() {
    // The new screen is watched before Changed goes out; those already present send no
    // screenAdded, so the loop below watches them.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        Watch(screen);
        emit Changed();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &QtScreens::Changed);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, &QtScreens::Changed);
    for (QScreen* screen : QGuiApplication::screens()) {
        Watch(screen);
    }
}

void QtScreens::Watch(QScreen* screen) {
    // Qt drops this connection when the screen is destroyed, so a removed screen needs no
    // unwatching.
    connect(screen, &QScreen::geometryChanged, this, &QtScreens::Changed);
}

QList<QObject*> QtScreens::All() const {
    QList<QObject*> screens;
    for (QScreen* screen : QGuiApplication::screens()) {
        screens.append(screen);
    }
    return screens;
}

QObject* QtScreens::Primary() const {
    return QGuiApplication::primaryScreen();
}

SceneWindow::Options QtScreens::OptionsFor(QObject* screen) {
    auto* on = qobject_cast<QScreen*>(screen);
    SceneWindow::Options options;
    // The cast gives null for a null or non-QScreen object; the geometry is then 1024 by 768 at
    // the origin.
    options.geometry = on != nullptr ? on->geometry() : QRect(0, 0, 1024, 768);
    options.screen = on;
    options.filesFolder = FilesFolder();
    return options;
}

std::unique_ptr<SceneWindow> QtScreens::MakeWindow(QObject* screen, GroundPictures& grounds,
                                                   RandomSource& random) {
    SceneWindow::Options options = OptionsFor(screen);
    options.pen = true;
    options.fullScreen = true;
    return std::make_unique<SceneWindow>(options, grounds, random);
}

void QtScreens::Cover(SceneWindow& window, QObject* screen) {
    window.CoverScreen(qobject_cast<QScreen*>(screen));
}
