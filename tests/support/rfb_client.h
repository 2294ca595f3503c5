#pragma once

#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <cstdint>

// A small RFB 3.8 client (the VNC protocol) that only sends input: pointer moves, button presses
// and releases, key presses and releases. It connects to a server on a local socket, asks for no
// authentication and never asks for pictures, so the server sends nothing after the handshake.
class RfbClient {
  public:
    RfbClient() = default;
    ~RfbClient();
    RfbClient(const RfbClient&) = delete;
    RfbClient& operator=(const RfbClient&) = delete;

    // Connects to the server listening on that Unix socket and completes the handshake; tries
    // again until the server answers or the time is up. On failure, Error() says why.
    bool Connect(const QString& socketPath, int msecs);
    void Disconnect();
    bool IsConnected() const { return fd_ >= 0; }
    QString Error() const { return error_; }
    // The screen size the server announced.
    QSize ScreenSize() const { return screen_; }

    // Protocol messages. buttons is a mask: bit 0 the left button, bit 1 the middle, bit 2 the
    // right one. keysym is an X keysym (0xff0d is Return).
    bool Pointer(QPoint at, std::uint8_t buttons);
    bool KeyEvent(std::uint32_t keysym, bool down);

    // A user's gestures, paced like a person's hand so that every step reaches the client.
    bool Click(QPoint at);
    bool Stroke(const QList<QPoint>& points);
    bool Key(std::uint32_t keysym);

  private:
    bool Handshake();
    bool SendAll(const void* data, size_t size);
    bool ReadAll(void* data, size_t size);
    bool ReadReason();
    bool Fail(const QString& why);

    int fd_ = -1;
    QSize screen_;
    QString error_;
};
