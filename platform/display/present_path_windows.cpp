// On Windows frames reach the screen through GDI straight from the surface's memory, or through
// Qt's window buffer where GDI cannot serve the window (no device context, no DIB section, a
// scale that is no whole number and above 2) or Qt runs on another platform (offscreen, say).
#include <QGuiApplication>

#include "platform/display/direct_path.h"
#include "platform/display/present_path.h"
#include "platform/display/window_buffer_path.h"
#include "platform/display/windows/gdi_port.h"

std::unique_ptr<PresentPath> ChoosePresentPath(Surface& surface, QWidget& window, QWidget* cover,
                                               PresentPath::Host& host) {
    if (QGuiApplication::platformName() == QLatin1String("windows")) {
        if (auto path = DirectPath::Create(surface, window, cover, host, MakeGdiPort)) {
            return path;
        }
    }
    return std::make_unique<WindowBufferPath>(surface, window, cover, host);
}
