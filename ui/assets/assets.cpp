#include "ui/assets/assets.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <array>

namespace assets {
namespace {

QImage Resource(const char* name) {
    return QImage(QStringLiteral(":/assets/") + QLatin1String(name));
}

// An icon that holds a 16-colour and a 256-colour image of one size and shows the one the
// screen can display, as a window icon with both kinds of image does.
class DepthIconEngine : public QIconEngine {
  public:
    DepthIconEngine(QImage few, QImage many) : few_(std::move(few)), many_(std::move(many)) {}

    QIconEngine* clone() const override { return new DepthIconEngine(*this); }
    QString key() const override { return QStringLiteral("DepthIconEngine"); }
    bool isNull() override { return many_.isNull(); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {many_.size()}; }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const QSize own = many_.size();
        return own.width() <= size.width() && own.height() <= size.height()
                   ? own
                   : own.scaled(size, Qt::KeepAspectRatio);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // The plain icon engine makes the disabled and selected looks and the scaling.
        return QIcon(QPixmap::fromImage(Shown())).pixmap(size, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const QPixmap shown = pixmap(rect.size(), mode, state);
        QRect target(QPoint(), shown.size());
        target.moveCenter(rect.center());
        painter->drawPixmap(target, shown);
    }

  private:
    const QImage& Shown() const {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen != nullptr && screen->depth() <= 4 ? few_ : many_;
    }

    QImage few_;
    QImage many_;
};

QIcon DepthIcon(const QList<QImage>& images) {
    return QIcon(new DepthIconEngine(images[0], images[1]));
}

}  // namespace

QImage GroundPicture(int index) {
    static const std::array<const char*, 3> names{"ground0.png", "ground1.png", "ground2.png"};
    if (index < 0 || index >= int(names.size())) return {};
    // Stored with a palette; handed out in the format a loaded 24-bit picture file has.
    return Resource(names[index]).convertToFormat(QImage::Format_RGB32);
}

QList<QImage> ProgramIconImages() {
    return {Resource("monitor16.png"), Resource("program256.png")};
}

QList<QImage> SettingsIconImages() {
    return {Resource("monitor16.png"), Resource("settings256.png")};
}

QIcon ProgramIcon() {
    return DepthIcon(ProgramIconImages());
}

QIcon SettingsIcon() {
    return DepthIcon(SettingsIconImages());
}

QCursor HandCursor() {
    const QImage hand = Resource("hand.png").convertToFormat(QImage::Format_ARGB32);
    return QCursor(QPixmap::fromImage(hand), 12, 9);
}

}  // namespace assets
