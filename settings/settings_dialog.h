#pragma once

#include <QString>

// The behaviour of the settings dialog, apart from its widgets: the dialog window implements
// SettingsForm and calls the handlers below, so they run the same against a test's own form.
class SettingsForm {
  public:
    virtual ~SettingsForm() = default;

    // The two greeting lines in their text boxes.
    virtual QString Word1() const = 0;
    virtual QString Word2() const = 0;
    virtual void SetWord1(const QString& text) = 0;
    virtual void SetWord2(const QString& text) = 0;
    // Selects option button 0 or 1 of the hidden picture choice; any other index selects none.
    virtual void SetPicChoice(int index) = 0;
    // Message boxes over the dialog ("提示", information icon, "确定"); they return when the user
    // has closed them. A failure shows "错误：" followed by the description.
    virtual void ShowMessage(const QString& text) = 0;
    virtual void ShowFailure(const QString& description) = 0;
    // Closes the dialog without saving anything.
    virtual void Unload() = 0;
};

namespace settings_dialog {

inline const QString kSavedMessage = QStringLiteral("设置成功，请重新启动本程序。");

// On every opening: fills both text boxes from config.ini and selects the picture choice from
// picdefault. A missing or empty picdefault, and any number but 0 and 1 (2 is the third ground
// picture, which the choice has no button for; others come only from editing the file by hand),
// select nothing and report nothing. Text that is not a number, or a number beyond 32 bits, is
// reported ("错误：类型不匹配", "错误：溢出") once both boxes are filled; the dialog opens anyway.
void FillFromConfig(SettingsForm& form, const QString& iniPath);

// Saves text1 then text2 and confirms. The dialog stays open. A write that does not reach the
// disk is reported ("错误：" and why) instead of the confirmation, and ends the save: text2 is
// not attempted after text1 failed, so the file never holds a new second line under an old first
// one. An empty box is saved as an empty value, never as a deleted key.
void SaveGreeting(SettingsForm& form, const QString& iniPath);

// Closes the dialog without saving.
void CloseWithoutSaving(SettingsForm& form);

// Opens the folder of the program's own files, where snowtemp.bmp lies, in the desktop's file
// browser. A folder that cannot be shown simply does not appear; the dialog stays open either way.
void OpenFilesFolder(const QString& folder);

}  // namespace settings_dialog
