#pragma once

#include <QList>
#include <QString>

class PictureBox;
class QWidget;

// What the menu bar's commands ask of the main window. The real window implements it; tests use
// their own.
class MenuPort {
  public:
    virtual ~MenuPort() = default;

    // The main window: owner of the message boxes, and what the screen shows of the show.
    virtual QWidget* Window() = 0;
    // Every window of the show, one on each screen, the main window first.
    virtual QList<QWidget*> ShowWindows() { return {Window()}; }
    // The hidden picture box that holds the last snapshot.
    virtual PictureBox& SnapshotBox() = 0;
    // The clock label's caption.
    virtual void SetTimeCaption(const QString& caption) = 0;
    // Shows the settings dialog modally; returns once it has closed and the main window has
    // taken over again.
    virtual void ShowSettingsDialog() = 0;
};
