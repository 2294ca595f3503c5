#pragma once

#include <QObject>

#include "ui/desktop_show.h"

class QScreen;

// The desktop's screens as Qt reports them, for the show: a borderless full-screen window with the
// pen on each, and Changed whenever a screen comes, goes, moves or changes size, or another one
// becomes the primary one.
class QtScreens final : public QObject, public DesktopShow::Screens {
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

  private:
    void Watch(QScreen* screen);
};
