#include "commands/menu_commands.h"

#include <cstdio>
#include <cstdlib>

#include "ui/app_runtime.h"

namespace commands {
void Exit() {
    std::fflush(nullptr);
    ReleaseInstanceLock();
    std::_Exit(0);
}

void OpenProductPage() {}
void OpenBrowserPage() {}
void SaveSnapshot(QWidget*, PictureBox&, const QString&) {}
QString ClockText(const QDateTime&) {
    return QStringLiteral("时间：");
}
}  // namespace commands
