#include "platform/display/present_path.h"
#include "platform/surface/surface.h"
