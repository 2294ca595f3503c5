#include "platform/files/file_write.h"
#include "platform/display/present_path.h"
