#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "commands/menu_commands.h"
#include "commands/menu_port.h"
#include "platform/surface/picture_box.h"

class ClickLabel;
class SceneWindow;

// The show's add-on to the window on the primary screen: the menu bar across its top with its
// eight labels, the clock and the settings dialog (the show has that window print the greeting).
// It lives as long as that window is the primary one; when another window becomes it, the show
// makes a new one there.
class MenuBar : public QObject, public MenuPort {
    Q_OBJECT
  public:
    // What the bar's commands that reach every screen do: the show's.
    struct ShowCommands {
        std::function<void()> clear;
        std::function<void()> switchGround;
        std::function<QList<QWidget*>()> windows;
    };

    // Builds the bar in the window's cover and starts the clock.
    MenuBar(SceneWindow& window, ShowCommands commands);
    // Takes the bar off the window: its cover empty and hidden, that area presented again.
    ~MenuBar() override;
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    // The bar across the window's whole width, its two right-hand labels at its right end.
    void LayOut();
    // The window became the active one: the product label shows its caption.
    void Activated();

    SceneWindow& OnWindow() const { return window_; }
    QWidget* Bar() const { return bar_; }
    ClickLabel* Label(const QString& name) const;
    QTimer& ClockTimer() { return clock_; }
    commands::MenuCommands& Commands() { return commands_; }

    // MenuPort
    QWidget* Window() override;
    QList<QWidget*> ShowWindows() override;
    PictureBox& SnapshotBox() override { return snapshot_; }
    void SetTimeCaption(const QString& caption) override;
    void ShowSettingsDialog() override;

  private:
    void Build();
    // A label of the bar at its design rectangle (twips); the handler runs on a click.
    ClickLabel* AddLabel(const char* name, const QString& caption, QRect twipsRect, QRgb color,
                         Qt::Alignment alignment, bool autoSize, bool hand,
                         std::function<void()> handler);

    SceneWindow& window_;
    ShowCommands show_;
    commands::MenuCommands commands_{*this};
    QPointer<QWidget> bar_;
    ClickLabel* vellora_ = nullptr;
    ClickLabel* info_ = nullptr;
    ClickLabel* time_ = nullptr;
    // The hidden picture box of the last snapshot.
    PictureBox snapshot_;
    QTimer clock_;
};
