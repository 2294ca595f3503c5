#pragma once

// The layer shell's generated client header. It names a parameter `namespace`, a keyword of C++,
// so the word is renamed while it is read; what it includes is read first, without the rename.
#include <wayland-client.h>

#define namespace namespace_
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
