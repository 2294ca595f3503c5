/*
 * Builds the dialog with a window title and nothing else.
 */
#include "ui/frm_set.h"

FrmSet::FrmSet(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("参数设置"));
}
