// Windows draws every window's title bar itself: there is nothing to tell Qt.
#include "platform/display/title_bars.h"

CompositorTitleBars::CompositorTitleBars() = default;

CompositorTitleBars::~CompositorTitleBars() = default;
