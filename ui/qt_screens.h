#pragma once

#include <QObject>

#include "ui/desktop_show.h"
#include "ui/scene_window/scene_window.h"

class QScreen;

// The desktop's screens as Qt reports them, for the show: a borderless full-screen window with the
// pen on each, and Changed whenever a screen comes, goes, moves or changes size, or another one
// becomes the primary one.
class QtScreens : public QObject, public DesktopShow::Screens {
    Q_OBJECT
  public:
    QtScreens();

    QList<QObject*> All() const override;
    QObject* Primary() const override;
    std::unique_ptr<SceneWindow> MakeWindow(QObject* screen, GroundPictures& grounds,
                                            RandomSource& random) override;
    void Cover(SceneWindow& window, QObject* screen) override;

  signals:
    void Changed();

  protected:
    // A window over that screen, with the program's files: its place and screen.
    static SceneWindow::Options OptionsFor(QObject* screen);

  private:
    void Watch(QScreen* screen);
};
