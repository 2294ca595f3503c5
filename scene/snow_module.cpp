#include "scene/snow_module.h"

namespace Snow_Module {
QString IniPath;
}  // namespace Snow_Module
