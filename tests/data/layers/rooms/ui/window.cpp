#include "platform/display/present_path.h"
#include "platform/files/file_write.h"
#include "platform/loose.h"
