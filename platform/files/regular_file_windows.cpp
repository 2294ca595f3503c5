#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <QDir>

#include "platform/files/regular_file.h"

FileCheck OpenRegularFile(const QString& path, qint64 maxBytes, QFile* file) {
    // Opened as it stands, without waiting: a pipe that has no free end fails at once instead of
    // waiting for one. Backup semantics let a folder open too, so that it is told apart from a
    // file that cannot be read. What was opened is then checked, not the name, so nothing can be
    // swapped in between; the file stays open to writers and to renames, as a plain read is.
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE handle = ::CreateFileW(
        name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
                       error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH
                   ? FileCheck::Missing
                   : FileCheck::Unreadable;
    }
    const auto refuse = [handle](FileCheck check) {
        ::CloseHandle(handle);
        return check;
    };
    // A disk file: not a pipe, a console or another device.
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        return refuse(FileCheck::NotRegular);
    }
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(handle, &info)) {
        return refuse(FileCheck::Unreadable);
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        return refuse(FileCheck::NotRegular);
    }
    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle, &size)) {
        return refuse(FileCheck::Unreadable);
    }
    if (size.QuadPart > maxBytes) {
        return refuse(FileCheck::TooLarge);
    }
    // The handle goes to the C runtime's descriptor, which QFile reads and closes.
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        return refuse(FileCheck::Unreadable);
    }
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::_close(fd);
        return FileCheck::Unreadable;
    }
    return FileCheck::Ok;
}
