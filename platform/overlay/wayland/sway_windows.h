#pragma once

#include <QJsonObject>
#include <QObject>
#include <QRect>
#include <QString>
#include <memory>
#include <vector>

#include "platform/overlay/window_tops.h"

// Where sway says the windows are, through its IPC socket ($SWAYSOCK): the visible windows of
// each output's shown workspace, bottom first (tiled, then floating), read again after every
// window or workspace event and every half second (sway sends no event for a window that only
// moves or changes size). Other Wayland compositors tell no client where windows are: there it
// is not active and has no tops. Rectangles are in logical pixels of sway's layout (an
// output's device pixels are its scale times as many).
class SwayWindows : public QObject {
    Q_OBJECT
  public:
    explicit SwayWindows(QObject* parent = nullptr);
    ~SwayWindows() override;

    // Whether sway answered on $SWAYSOCK; false once the socket closed.
    bool active() const;
    // The tops on every output as last read, in sway's order of outputs.
    const std::vector<ScreenTops>& tops() const;
    // The outputs' names, in the same order as tops().
    const std::vector<QString>& outputNames() const;

  signals:
    // The tops changed; a burst of events comes as one signal.
    void topsChanged();

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// sway's tree (get_tree) as frames and screens: every active output's rectangle and name, and
// the windows of its shown workspace, bottom first.
struct SwayLayout {
    std::vector<QRect> screens;
    std::vector<QString> names;
    std::vector<WindowFrame> frames;
};
SwayLayout ReadSwayTree(const QJsonObject& tree);
