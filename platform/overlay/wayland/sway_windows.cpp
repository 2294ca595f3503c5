#include "platform/overlay/wayland/sway_windows.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstring>

namespace {
// The i3 IPC that sway speaks: "i3-ipc", the payload's length and the message's type, both in
// the host's byte order, then the payload.
constexpr char kMagic[] = {'i', '3', '-', 'i', 'p', 'c'};
constexpr qsizetype kHeader = 14;
constexpr uint32_t kSubscribe = 2;
constexpr uint32_t kGetTree = 4;
constexpr uint32_t kEventBit = 0x80000000u;
// Bursts of events (a window dragged across the output) are read at most this often.
constexpr int kRefreshMs = 100;
// sway sends no event when a window only moves or changes size on its workspace: the tree is read
// again this often as well.
constexpr int kCheckMs = 500;

// A rectangle as sway writes it.
QRect RectOf(const QJsonValue& value) {
    const QJsonObject r = value.toObject();
    return QRect(r.value(QLatin1String("x")).toInt(), r.value(QLatin1String("y")).toInt(),
                 r.value(QLatin1String("width")).toInt(), r.value(QLatin1String("height")).toInt());
}

// The windows below a container, bottom first: its tiled ones, then its floating ones.
void CollectWindows(const QJsonObject& node, std::vector<WindowFrame>& frames) {
    const QJsonArray tiled = node.value(QLatin1String("nodes")).toArray();
    const QJsonArray floating = node.value(QLatin1String("floating_nodes")).toArray();
    if (tiled.isEmpty() && floating.isEmpty() && node.contains(QLatin1String("pid"))) {
        WindowFrame frame;
        frame.frame = RectOf(node.value(QLatin1String("rect")));
        if (node.value(QLatin1String("fullscreen_mode")).toInt() != 0) {
            frame.role = WindowFrame::Role::FullScreen;
        } else if (!node.value(QLatin1String("visible")).toBool(true)) {
            frame.role = WindowFrame::Role::Ignored;  // a hidden tab, say
        }
        frames.push_back(frame);
        return;
    }
    for (const QJsonArray& children : {tiled, floating}) {
        for (const QJsonValue& child : children) {
            CollectWindows(child.toObject(), frames);
        }
    }
}
}  // namespace

SwayLayout ReadSwayTree(const QJsonObject& tree) {
    SwayLayout layout;
    for (const QJsonValue& value : tree.value(QLatin1String("nodes")).toArray()) {
        const QJsonObject output = value.toObject();
        const QString name = output.value(QLatin1String("name")).toString();
        if (output.value(QLatin1String("type")).toString() != u"output" || name.startsWith(u"__")) {
            continue;  // sway's scratchpad lives on an output of its own, "__i3"
        }
        layout.screens.push_back(RectOf(output.value(QLatin1String("rect"))));
        layout.names.push_back(name);
        const QString shown = output.value(QLatin1String("current_workspace")).toString();
        for (const QJsonValue& workspace : output.value(QLatin1String("nodes")).toArray()) {
            if (workspace.toObject().value(QLatin1String("name")).toString() == shown) {
                CollectWindows(workspace.toObject(), layout.frames);
            }
        }
    }
    return layout;
}

class SwayWindows::Impl {
  public:
    explicit Impl(SwayWindows& owner) : owner_(owner) {}
    ~Impl() {
        notifier_.reset();
        if (fd_ >= 0) {
            close(fd_);
        }
    }

    // Connects to $SWAYSOCK, subscribes to the window and workspace events and asks for the
    // tree; false when sway cannot be reached.
    bool Connect();
    // Sends one message; false when the socket failed.
    bool Send(uint32_t type, const QByteArray& payload);
    // Reads what came: an event asks for the tree soon, a tree is taken.
    void OnReadable();
    // The socket is gone or never was: nothing more is read.
    void Closed();
    // The tops of a tree just read; the owner hears of them when they changed.
    void Take(const QJsonObject& tree);

    SwayWindows& owner_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QByteArray in_;
    QTimer refresh_;
    QTimer check_;
    bool asked_ = false;  // a get_tree waits for its answer
    std::vector<ScreenTops> tops_;
    std::vector<QString> names_;
};

bool SwayWindows::Impl::Connect() {
    const QByteArray path = qgetenv("SWAYSOCK");
    sockaddr_un address{};
    if (path.isEmpty() || size_t(path.size()) >= sizeof(address.sun_path)) {
        return false;
    }
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        return false;
    }
    // Writes are a few bytes and block; reads come through the notifier and never block.
    if (!Send(kSubscribe, R"(["window","workspace"])") || !Send(kGetTree, {})) {
        return false;
    }
    asked_ = true;
    fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, &owner_,
                     [this] { OnReadable(); });
    refresh_.setSingleShot(true);
    refresh_.setInterval(kRefreshMs);
    const auto ask = [this] {
        if (!asked_ && Send(kGetTree, {})) {
            asked_ = true;
        }
    };
    QObject::connect(&refresh_, &QTimer::timeout, &owner_, ask);
    check_.setInterval(kCheckMs);
    QObject::connect(&check_, &QTimer::timeout, &owner_, ask);
    check_.start();
    return true;
}

bool SwayWindows::Impl::Send(uint32_t type, const QByteArray& payload) {
    QByteArray message(kMagic, sizeof(kMagic));
    const auto length = static_cast<uint32_t>(payload.size());
    message.append(reinterpret_cast<const char*>(&length), sizeof(length));
    message.append(reinterpret_cast<const char*>(&type), sizeof(type));
    message.append(payload);
    qsizetype sent = 0;
    while (sent < message.size()) {
        const ssize_t n =
            send(fd_, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EAGAIN) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += n;
    }
    return true;
}

void SwayWindows::Impl::OnReadable() {
    char chunk[65536];
    for (;;) {
        const ssize_t n = read(fd_, chunk, sizeof(chunk));
        if (n > 0) {
            in_.append(chunk, n);
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            Closed();
            return;
        }
        if (errno == EAGAIN) {
            break;
        }
    }
    while (in_.size() >= kHeader) {
        if (!in_.startsWith(QByteArray(kMagic, sizeof(kMagic)))) {
            Closed();
            return;
        }
        uint32_t length = 0;
        uint32_t type = 0;
        std::memcpy(&length, in_.constData() + 6, sizeof(length));
        std::memcpy(&type, in_.constData() + 10, sizeof(type));
        if (in_.size() < kHeader + qsizetype(length)) {
            return;
        }
        const QByteArray payload = in_.mid(kHeader, length);
        in_.remove(0, kHeader + length);
        if ((type & kEventBit) != 0) {
            if (!refresh_.isActive()) {
                refresh_.start();
            }
        } else if (type == kGetTree) {
            asked_ = false;
            Take(QJsonDocument::fromJson(payload).object());
        }
    }
}

void SwayWindows::Impl::Closed() {
    notifier_.reset();
    refresh_.stop();
    check_.stop();
    if (fd_ >= 0) {
        close(fd_);
    }
    fd_ = -1;
}

void SwayWindows::Impl::Take(const QJsonObject& tree) {
    const SwayLayout layout = ReadSwayTree(tree);
    std::vector<ScreenTops> tops = VisibleTops(layout.frames, layout.screens);
    if (tops == tops_ && layout.names == names_) {
        return;
    }
    tops_ = std::move(tops);
    names_ = layout.names;
    emit owner_.topsChanged();
}

SwayWindows::SwayWindows(QObject* parent) : QObject(parent), impl_(std::make_unique<Impl>(*this)) {
    if (!impl_->Connect()) {
        impl_->Closed();
    }
}

SwayWindows::~SwayWindows() = default;

bool SwayWindows::active() const {
    return impl_->fd_ >= 0;
}

const std::vector<ScreenTops>& SwayWindows::tops() const {
    return impl_->tops_;
}

const std::vector<QString>& SwayWindows::outputNames() const {
    return impl_->names_;
}
