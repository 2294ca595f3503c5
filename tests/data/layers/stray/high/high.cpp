#include "low/low.h"
#include "high/inner/inner.h"
