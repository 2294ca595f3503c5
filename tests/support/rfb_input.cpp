// Pointer input for scripts through the tests' RFB client: connects to the VNC server on the Unix
// socket given, says "connected WIDTHxHEIGHT" on standard output, then sends one pointer event for
// each line "pointer X Y BUTTONS" of standard input (BUTTONS a mask, 1 the left button) until the
// input ends. scripts/pen-driver drives it on Wayland.
#include <QString>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "support/rfb_client.h"

namespace {
// How long to wait for a server that is still starting.
constexpr int kConnectMs = 10000;

int Fail(const QString& why) {
    std::fprintf(stderr, "rfb_input: %s\n", qUtf8Printable(why));
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return Fail(QStringLiteral("usage: rfb_input SOCKET"));
    }
    RfbClient client;
    if (!client.Connect(QString::fromLocal8Bit(argv[1]), kConnectMs)) {
        return Fail(client.Error());
    }
    std::printf("connected %dx%d\n", client.ScreenSize().width(), client.ScreenSize().height());
    std::fflush(stdout);

    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string verb;
        int x = 0;
        int y = 0;
        unsigned buttons = 0;
        if (!(words >> verb >> x >> y >> buttons) || verb != "pointer" || buttons > 0xff) {
            return Fail(QStringLiteral("not a pointer event: ") + QString::fromStdString(line));
        }
        if (!client.Pointer(QPoint(x, y), static_cast<std::uint8_t>(buttons))) {
            return Fail(client.Error());
        }
    }
    return 0;
}
