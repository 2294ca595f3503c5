#include "scene/snow_module.h"

namespace Snow_Module {
FlakeTable Flakes{};
QString IniPath;
}  // namespace Snow_Module
