#include "settings/settings_dialog.h"

#include <QDesktopServices>
#include <QUrl>

#include "settings/cini_file.h"
#include "settings/config_keys.h"

namespace settings_dialog {
namespace {
const QString kSection = QString::fromUtf16(config::kSection);

// A box's text as it is to be stored: an empty box gives an empty value. The text of an empty
// box may be a null string, which must never reach the file layer as "no value".
QString StoredText(const QString& text) {
    return text.isNull() ? QStringLiteral("") : text;
}
}  // namespace

void Form_Load(SettingsForm& form, const QString& iniPath) {
    CINIFile ini;
    ini.setINIFileName(iniPath);
    form.SetWord1(ini.GetIniKey(kSection, QString::fromUtf16(config::kText1)));
    form.SetWord2(ini.GetIniKey(kSection, QString::fromUtf16(config::kText2)));

    const QString picDefault = ini.GetIniKey(kSection, QString::fromUtf16(config::kPicDefault));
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

void cmdOK_Click(SettingsForm& form, const QString& iniPath) {
    CINIFile ini;
    ini.setINIFileName(iniPath);
    QString error;
    if (!ini.WriteIniKey(kSection, QString::fromUtf16(config::kText1), StoredText(form.Word1()),
                         &error) ||
        !ini.WriteIniKey(kSection, QString::fromUtf16(config::kText2), StoredText(form.Word2()),
                         &error)) {
        form.ShowFailure(error);
        return;
    }
    form.ShowMessage(QString::fromUtf16(kSavedMessage));
}

void cmdCancel_Click(SettingsForm& form) {
    form.Unload();
}

void Command1_Click(const QString& appPath) {
    // A local-file URL hands the folder to the desktop as it is: no command line is built from
    // the path, so no character in it can mean anything but a file name.
    QDesktopServices::openUrl(QUrl::fromLocalFile(appPath));
}

}  // namespace settings_dialog
