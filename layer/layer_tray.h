#pragma once

#include <QMenu>
#include <QObject>
#include <QSystemTrayIcon>
#include <functional>

class LayerShow;
class QAction;

// The layer's icon in the desktop's tray, with its menu: the ground picture on or off,
// "切换画面", "清除屏幕", "参数设置", starting with the desktop, and "退出". The menu is made
// whether or not the desktop has a tray; the icon shows where it has one.
class LayerTray : public QObject {
    Q_OBJECT
  public:
    // The desktop's list of programs it starts at log-in, as far as the layer is in it.
    struct StartList {
        std::function<bool()> has;
        // False with a description of the failure for the user.
        std::function<bool(bool on, QString* failure)> set;
    };
    LayerTray(LayerShow& layer, StartList startList);

    QMenu& Menu() { return menu_; }
    // The menu's entries, by their text.
    QAction* Action(const QString& text) const;

    static inline const QString kGround = QStringLiteral("显示地面画面");
    static inline const QString kSwitch = QStringLiteral("切换画面");
    static inline const QString kClear = QStringLiteral("清除屏幕");
    static inline const QString kSettings = QStringLiteral("参数设置");
    static inline const QString kAutostart = QStringLiteral("随桌面启动");
    static inline const QString kQuit = QStringLiteral("退出");

  private:
    // Brings the entries in line with the layer and the desktop's start list.
    void Refresh();
    void OpenSettings();
    void SetStartWithDesktop(bool on);

    LayerShow& layer_;
    StartList startList_;
    QMenu menu_;
    QSystemTrayIcon icon_;
    QAction* ground_;
    QAction* switch_;
    QAction* autostart_;
};
