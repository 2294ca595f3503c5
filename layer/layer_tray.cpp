/*
 * Builds the tray menu and hands its choices to the layer, the settings dialog or the start list.
 * The check marks are only a copy of state kept elsewhere: Refresh reads it again at construction,
 * before the menu opens and after either check entry is used. The layer must outlive this object,
 * which holds it by reference.
 */
#include "layer/layer_tray.h"

#include <QAction>

#include "layer/layer_show.h"
#include "platform/desktop/message_box.h"
#include "ui/assets/assets.h"
#include "ui/settings_window/settings_window.h"

LayerTray::LayerTray(LayerShow& layer, StartList startList)
    : layer_(layer), startList_(std::move(startList)) {
    ground_ = menu_.addAction(kGround);
    ground_->setCheckable(true);
    connect(ground_, &QAction::toggled, this, [this](bool on) {
        layer_.SetGroundShown(on);
        Refresh();
    });
    switch_ = menu_.addAction(kSwitch, this, [this] { layer_.SwitchGround(); });
    menu_.addAction(kClear, this, [this] { layer_.Clear(); });
    menu_.addSeparator();
    menu_.addAction(kSettings, this, [this] { OpenSettings(); });
    autostart_ = menu_.addAction(kAutostart);
    autostart_->setCheckable(true);
    // triggered, unlike toggled, does not fire on setChecked, so only choosing the entry writes to
    // the start list.
    connect(autostart_, &QAction::triggered, this, [this](bool on) { SetStartWithDesktop(on); });
    menu_.addSeparator();
    menu_.addAction(kQuit, this, [this] { layer_.Quit(); });
    connect(&menu_, &QMenu::aboutToShow, this, [this] { Refresh(); });
    // Must follow the making of all three kept entries, whose pointers are unset until then.
    Refresh();

    icon_.setIcon(assets::ProgramIcon());
    icon_.setToolTip(QStringLiteral("Driftmere 桌面飘雪"));
    icon_.setContextMenu(&menu_);
    // Shown once a tray is there, should the desktop start one later.
    icon_.show();
}

QAction* LayerTray::Action(const QString& text) const {
    for (QAction* action : menu_.actions()) {
        if (action->text() == text) {
            return action;
        }
    }
    return nullptr;
}

void LayerTray::Refresh() {
    // setChecked would otherwise emit toggled, which calls SetGroundShown and Refresh again.
    const QSignalBlocker quiet(ground_);
    ground_->setChecked(layer_.GroundShown());
    // Switching a picture that is not shown would show nothing.
    switch_->setEnabled(layer_.GroundShown());
    const QSignalBlocker quietToo(autostart_);
    // Either function may be empty, and calling an empty one throws; without has the entry is
    // unchecked, without set it is greyed out.
    autostart_->setChecked(startList_.has && startList_.has());
    autostart_->setEnabled(static_cast<bool>(startList_.set));
}

void LayerTray::OpenSettings() {
    SettingsWindow dialog;
    dialog.exec();
}

void LayerTray::SetStartWithDesktop(bool on) {
    QString failure;
    if (startList_.set && !startList_.set(on, &failure)) {
        ShowFailure(nullptr, failure);
    }
    // Qt has already flipped the check mark; after a failure this puts back what has() reports.
    Refresh();
}
