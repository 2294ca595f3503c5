#include "b/inner/inner.h"
