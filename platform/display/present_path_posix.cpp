// X11 and Wayland backends for the platform Qt runs on; Qt's window buffer on any other platform
// (offscreen) and where the X11 backend cannot serve the window. The Wayland backend decides once
// the window is exposed, and falls back to Qt's window buffer itself.
#include <QGuiApplication>

#include "platform/display/direct_path.h"
#include "platform/display/present_path.h"
#include "platform/display/wayland/wayland_present_path.h"
#include "platform/display/window_buffer_path.h"
#include "platform/display/x11/x11_port.h"

std::unique_ptr<PresentPath> ChoosePresentPath(Surface& surface, QWidget& window, QWidget* cover,
                                               PresentPath::Host& host) {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb")) {
        if (auto path = DirectPath::Create(surface, window, cover, host, MakeX11Port)) {
            return path;
        }
    } else if (platform == QLatin1String("wayland")) {
        return std::make_unique<WaylandPresentPath>(surface, window, cover, host);
    }
    return std::make_unique<WindowBufferPath>(surface, window, cover, host);
}
