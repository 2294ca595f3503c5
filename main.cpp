#include <QApplication>

#include "ui/app_runtime.h"
#include "ui/frm_main.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Only one copy runs: a second start ends at once and touches nothing.
    if (PrevInstance()) {
        return 0;
    }
    FrmMain frmMain;
    frmMain.Form_Load();
    frmMain.ShowAndActivate();
    const int status = app.exec();
    ReleaseInstanceLock();
    return status;
}
