#pragma once

#include <QDialog>
#include <array>

#include "settings/settings_dialog.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The settings dialog: edits the two greeting lines and opens the program folder. Every opening
// (show or exec) fills it afresh from config.ini; closing it discards what was not saved.
class SettingsWindow : public QDialog, public SettingsForm {
    Q_OBJECT
  public:
    // Client area of the dialog, in twips.
    static constexpr int kClientWidthTwips = 4980;
    static constexpr int kClientHeightTwips = 3600;

    explicit SettingsWindow(QWidget* parent = nullptr);

    // Runs FillFromConfig before the dialog first appears, so that a failure it reports comes
    // before the dialog, which then opens all the same.
    void setVisible(bool visible) override;

    // SettingsForm
    QString Word1() const override;
    QString Word2() const override;
    void SetWord1(const QString& text) override;
    void SetWord2(const QString& text) override;
    void SetPicChoice(int index) override;
    void ShowMessage(const QString& text) override;
    void ShowFailure(const QString& description) override;
    void Unload() override;

  public slots:
    void SaveGreeting();
    void CloseWithoutSaving();
    void OpenFilesFolder();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void CentreOnScreen();
    // Gives the dialog the size of its font at which every label's text fits its rectangle.
    void FitFont();

    QGroupBox* Frame2_ = nullptr;
    QGroupBox* Frame1_ = nullptr;
    QLineEdit* txtWord1_ = nullptr;
    QLineEdit* txtWord2_ = nullptr;
    QPushButton* cmdOK_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    QPushButton* Command1_ = nullptr;
    std::array<QRadioButton*, 2> optPic_{};
};
