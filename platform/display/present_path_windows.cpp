// On Windows frames reach the screen through Qt's window buffer.
#include "platform/display/present_path.h"
#include "platform/display/window_buffer_path.h"

std::unique_ptr<PresentPath> ChoosePresentPath(Surface& surface, QWidget& window, QWidget* cover,
                                               PresentPath::Host& host) {
    return std::make_unique<WindowBufferPath>(surface, window, cover, host);
}
