#include <windows.h>

#include <QCoreApplication>
#include <QDir>

#include "platform/desktop/autostart.h"

namespace {
// The current user's programs that start at log-in, one value each, named for its program.
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValueName[] = L"Driftmere";

// The command the value holds: the program quoted (a path may hold spaces), then --desktop.
QString Command() {
    return u'"' + QDir::toNativeSeparators(QCoreApplication::applicationFilePath()) +
           QStringLiteral("\" --desktop");
}

QString RegistryFailure(const QString& what, LSTATUS status) {
    return QStringLiteral("%1 HKEY_CURRENT_USER\\%2\\%3：%4")
        .arg(what, QString::fromWCharArray(kRunKey), QString::fromWCharArray(kValueName),
             qt_error_string(static_cast<int>(status)));
}
}  // namespace

bool StartsWithDesktop() {
    DWORD bytes = 0;
    const LSTATUS status = ::RegGetValueW(HKEY_CURRENT_USER, kRunKey, kValueName,
                                          RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                                          nullptr, nullptr, &bytes);
    // An empty value starts nothing: its size is that of the closing nul alone.
    return status == ERROR_SUCCESS && bytes > sizeof(wchar_t);
}

bool SetStartWithDesktop(bool on, QString* failure) {
    QString why;
    if (on) {
        HKEY key = nullptr;
        LSTATUS status = ::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE,
                                           nullptr, &key, nullptr);
        if (status == ERROR_SUCCESS) {
            const std::wstring command = Command().toStdWString();
            status = ::RegSetValueExW(key, kValueName, 0, REG_SZ,
                                      reinterpret_cast<const BYTE*>(command.c_str()),
                                      static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
            ::RegCloseKey(key);
        }
        if (status != ERROR_SUCCESS) why = RegistryFailure(QStringLiteral("无法写入"), status);
    } else {
        const LSTATUS status = ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, kValueName);
        if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
            why = RegistryFailure(QStringLiteral("无法删除"), status);
        }
    }
    if (failure) *failure = why;
    return why.isEmpty();
}
