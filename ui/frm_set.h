#pragma once

#include <QDialog>

// The settings dialog: edits the two greeting lines and opens the program folder.
class FrmSet : public QDialog {
    Q_OBJECT
  public:
    explicit FrmSet(QWidget* parent = nullptr);
};
