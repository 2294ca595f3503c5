/*
 * Speaks the client side of the RFB protocol over a Unix stream socket and turns points and
 * keysyms into input messages. Connect retries until the socket accepts, then runs the handshake
 * once; after that the gestures build on Pointer and KeyEvent, which send fixed-size messages
 * through SendAll. The descriptor is the shared state: a failed send or read goes through Fail,
 * which records the reason and closes it, so later sends fail until Connect succeeds again. Calls
 * block the calling thread, in pauses and in socket waits.
 */
#include "support/rfb_client.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {
// How long one read may wait for the server during the handshake.
constexpr int kReadTimeoutMs = 5000;
// The pause between two steps of a gesture.
constexpr int kStepMs = 30;

constexpr std::uint8_t kSecurityNone = 1;
constexpr std::uint8_t kKeyEventMessage = 4;
constexpr std::uint8_t kPointerEventMessage = 5;

std::uint16_t ReadU16(const unsigned char* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// The wire order is big-endian. Each byte is widened before shifting, because a byte of 0x80 or
// more shifted by 24 would not fit the int it is otherwise promoted to.
std::uint32_t ReadU32(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

void PutU16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v >> 8);
    p[1] = static_cast<unsigned char>(v);
}

// Writes the highest byte first, with shifts of 24, 16, 8 and 0: 0xff0d becomes 00 00 ff 0d.
void PutU32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
    }
}

// Clamps before narrowing, so -5 becomes 0 and 70000 becomes 65535; a bare cast would wrap 70000
// to 4464.
std::uint16_t Coordinate(int v) {
    return static_cast<std::uint16_t>(std::clamp(v, 0, 0xffff));
}
}  // namespace

RfbClient::~RfbClient() {
    Disconnect();
}

// Can be called repeatedly, since -1 marks the descriptor as closed. The last error and screen
// size are kept.
void RfbClient::Disconnect() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

// Returns false so that callers can record the error, close the socket and leave in one statement.
bool RfbClient::Fail(const QString& why) {
    error_ = why;
    Disconnect();
    return false;
}

bool RfbClient::Connect(const QString& socketPath, int msecs) {
    Disconnect();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = socketPath.toLocal8Bit();
    // A path that exactly fills the array is refused too, which leaves room for the terminating
    // zero that the zeroed address supplies.
    if (path.size() >= static_cast<qsizetype>(sizeof(address.sun_path))) {
        return Fail(QStringLiteral("socket path too long: ") + socketPath);
    }
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));

    QElapsedTimer timer;
    timer.start();
    // Each attempt takes a new socket. The time is checked only after a failed attempt, so even 0
    // ms tries once, and a failed handshake is not retried.
    for (;;) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) {
            return Fail(QStringLiteral("socket: ") + QString::fromLocal8Bit(std::strerror(errno)));
        }
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            return Handshake();
        }
        // Saved first, because closing the socket may change errno.
        const int error = errno;
        Disconnect();
        if (timer.elapsed() >= msecs) {
            return Fail(QStringLiteral("no RFB server at %1: %2")
                            .arg(socketPath, QString::fromLocal8Bit(std::strerror(error))));
        }
        QThread::msleep(100);
    }
}

bool RfbClient::Handshake() {
    // ProtocolVersion: the server names its version, the client answers with 3.8.
    char version[12];
    if (!ReadAll(version, sizeof(version))) {
        return false;
    }
    // Compares only the major version, so any 003 minor version passes.
    if (std::memcmp(version, "RFB 003.", 8) != 0) {
        return Fail(QStringLiteral("not an RFB server: ") +
                    QString::fromLatin1(version, sizeof(version)).trimmed());
    }
    if (!SendAll("RFB 003.008\n", 12)) {
        return false;
    }
    // Security: a list of types, or none and the reason.
    unsigned char count = 0;
    if (!ReadAll(&count, 1)) {
        return false;
    }
    if (count == 0) {
        ReadReason();
        return false;
    }
    // The count is one byte, so 255 entries hold the longest list.
    unsigned char types[255];
    if (!ReadAll(types, count)) {
        return false;
    }
    if (std::memchr(types, kSecurityNone, count) == nullptr) {
        return Fail(QStringLiteral("the RFB server wants authentication"));
    }
    if (!SendAll(&kSecurityNone, 1)) {
        return false;
    }
    unsigned char result[4];
    if (!ReadAll(result, sizeof(result))) {
        return false;
    }
    if (ReadU32(result) != 0) {
        ReadReason();
        return false;
    }
    // ClientInit (share the desktop), then ServerInit: size, pixel format, name.
    const unsigned char shared = 1;
    if (!SendAll(&shared, 1)) {
        return false;
    }
    unsigned char init[24];
    if (!ReadAll(init, sizeof(init))) {
        return false;
    }
    // Width is in bytes 0-1, height in 2-3, the pixel format in 4-19 and the name's length in
    // 20-23.
    screen_ = QSize(ReadU16(init), ReadU16(init + 2));
    QByteArray name(static_cast<qsizetype>(ReadU32(init + 20)), '\0');
    if (name.size() > 4096 || !ReadAll(name.data(), static_cast<size_t>(name.size()))) {
        return Fail(error_.isEmpty() ? QStringLiteral("bad ServerInit") : error_);
    }
    return true;
}

// Returns false even when the reason was read: its result is the error text, of which at most 4096
// bytes are taken.
bool RfbClient::ReadReason() {
    unsigned char length[4];
    if (!ReadAll(length, sizeof(length))) {
        return false;
    }
    QByteArray reason(static_cast<qsizetype>(std::min<std::uint32_t>(ReadU32(length), 4096)), '\0');
    ReadAll(reason.data(), static_cast<size_t>(reason.size()));
    return Fail(QStringLiteral("the RFB server refused: ") + QString::fromUtf8(reason));
}

bool RfbClient::SendAll(const void* data, size_t size) {
    if (fd_ < 0) {
        return Fail(QStringLiteral("not connected"));
    }
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        // May take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer into an
        // error instead of a SIGPIPE that would end the program.
        const ssize_t sent = ::send(fd_, p, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return Fail(QStringLiteral("send: ") + QString::fromLocal8Bit(std::strerror(errno)));
        }
        p += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool RfbClient::ReadAll(void* data, size_t size) {
    if (fd_ < 0) {
        return Fail(QStringLiteral("not connected"));
    }
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        pollfd waiting{fd_, POLLIN, 0};
        // The timeout starts afresh for each chunk, so a slow server may take longer in total.
        const int ready = ::poll(&waiting, 1, kReadTimeoutMs);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return Fail(QStringLiteral("the RFB server did not answer"));
        }
        const ssize_t got = ::recv(fd_, p, size, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return Fail(QStringLiteral("the RFB server closed the connection"));
        }
        p += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool RfbClient::Pointer(QPoint at, std::uint8_t buttons) {
    unsigned char message[6] = {kPointerEventMessage, buttons};
    PutU16(message + 2, Coordinate(at.x()));
    PutU16(message + 4, Coordinate(at.y()));
    return SendAll(message, sizeof(message));
}

bool RfbClient::KeyEvent(std::uint32_t keysym, bool down) {
    // Bytes 2 and 3 are padding and stay zero; the keysym starts at byte 4.
    unsigned char message[8] = {kKeyEventMessage, static_cast<unsigned char>(down ? 1 : 0)};
    PutU32(message + 4, keysym);
    return SendAll(message, sizeof(message));
}

bool RfbClient::Click(QPoint at) {
    return Stroke({at});
}

// Points A, B send A up, A down, B down, B up. An empty list returns false without setting an
// error.
bool RfbClient::Stroke(const QList<QPoint>& points) {
    if (points.isEmpty()) {
        return false;
    }
    // Arrive first, so the window under the pointer knows it before the button goes down.
    if (!Pointer(points.first(), 0)) {
        return false;
    }
    QThread::msleep(kStepMs);
    for (const QPoint& point : points) {
        if (!Pointer(point, 1)) {
            return false;
        }
        QThread::msleep(kStepMs);
    }
    return Pointer(points.last(), 0);
}

bool RfbClient::Key(std::uint32_t keysym) {
    if (!KeyEvent(keysym, true)) {
        return false;
    }
    QThread::msleep(kStepMs);
    return KeyEvent(keysym, false);
}
