#include "settings/settings_dialog.h"

#include "platform/desktop/shell.h"
#include "settings/cini_file.h"
#include "settings/config_keys.h"

namespace settings_dialog {
namespace {

// A box's text as it is to be stored: an empty box gives an empty value. The text of an empty
// box may be a null string, which must never reach the file layer as "no value".
QString StoredText(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}
}  // namespace

void FillFromConfig(SettingsForm& form, const QString& iniPath) {
    CINIFile ini;
    ini.setINIFileName(iniPath);
    form.SetWord1(ini.GetIniKey(config::kSection, config::kText1));
    form.SetWord2(ini.GetIniKey(config::kSection, config::kText2));

    const QString picDefault = ini.GetIniKey(config::kSection, config::kPicDefault);
    if (picDefault.isEmpty()) {
        // No choice stored yet: the file gets picdefault with the first switch of the picture.
        form.SetPicChoice(-1);
        return;
    }
    const config::Int32Result number = config::ToInt32(picDefault);
    if (!number.ok) {
        form.SetPicChoice(-1);
        form.ShowFailure(number.error);
        return;
    }
    form.SetPicChoice(number.value == 0 || number.value == 1 ? number.value : -1);
}

void SaveGreeting(SettingsForm& form, const QString& iniPath) {
    CINIFile ini;
    ini.setINIFileName(iniPath);
    QString error;
    if (!ini.WriteIniKey(config::kSection, config::kText1, StoredText(form.Word1()), &error) ||
        !ini.WriteIniKey(config::kSection, config::kText2, StoredText(form.Word2()), &error)) {
        form.ShowFailure(error);
        return;
    }
    form.ShowMessage(kSavedMessage);
}

void CloseWithoutSaving(SettingsForm& form) {
    form.Unload();
}

void OpenFilesFolder(const QString& folder) {
    OpenFolder(folder);
}

}  // namespace settings_dialog
