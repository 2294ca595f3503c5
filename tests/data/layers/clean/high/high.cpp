#include "low/low.h"
#include <QString>
#include "high.moc"
