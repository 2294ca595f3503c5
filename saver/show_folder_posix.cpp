/*
 * Returns AppPath() unchanged, with no file check and no fallback folder.
 */
#include "platform/desktop/app_runtime.h"
#include "saver/show_folder.h"

QString ShowFolder() {
    return AppPath();
}
