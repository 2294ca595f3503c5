#include <windows.h>

#include <QCoreApplication>
#include <QWinEventNotifier>

#include "platform/desktop/quit_request.h"

namespace {
// The event the running copy waits on, one for each user of a session.
std::wstring EventName() {
    const QString user = qEnvironmentVariable("USERNAME");
    return (QStringLiteral("Local\\driftmere-end-") + user).toStdWString();
}

QString LastError() {
    wchar_t* text = nullptr;
    FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, GetLastError(), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const QString description = QString::fromWCharArray(text != nullptr ? text : L"").trimmed();
    LocalFree(text);
    return description;
}
}  // namespace

// Windows has no signal for this: the running copy waits on a named event that --quit sets.
void EndOnRequest(std::function<void()> end) {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, EventName().c_str());
    if (event == nullptr) {
        return;
    }
    // Lives as long as the application, and the event with it.
    auto* notifier = new QWinEventNotifier(event, QCoreApplication::instance());
    QObject::connect(notifier, &QWinEventNotifier::activated, notifier,
                     [end = std::move(end)] { end(); });
}

bool SendEndRequest(qint64, QString* failure) {
    HANDLE event = OpenEventW(EVENT_MODIFY_STATE, FALSE, EventName().c_str());
    if (event == nullptr || !SetEvent(event)) {
        if (failure != nullptr) {
            *failure = LastError();
        }
        if (event != nullptr) {
            CloseHandle(event);
        }
        return false;
    }
    CloseHandle(event);
    return true;
}
