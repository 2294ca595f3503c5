// The layer shell's interfaces as wayland-scanner writes them, and xdg-shell's, which the layer
// shell's popups name. The headers come first: they declare the interfaces extern "C", so the
// definitions the generated code holds keep their external linkage in C++.
#include "platform/overlay/wayland/layer_shell.h"
#include "xdg-shell-client-protocol.h"
// clang-format off
#include "wlr-layer-shell-unstable-v1-protocol.c"
#include "xdg-shell-protocol.c"
// clang-format on
