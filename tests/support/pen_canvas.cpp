// For tst_pen_presentation: a window that fills the screen and shows a drawing surface through the
// show's own presenter (the way to the screen its platform chooses), on which it paints, one step
// at a time, what the show paints: pen strokes, text, pictures, dots. After each step it presents,
// writes the surface as it is into step<N>.png in its own folder, then step<N>.ready, and waits
// for step<N>.go before the next step: meanwhile the test compares the screen with the picture.
// Ends after the last step, or with status 1 when a step waits longer than a minute.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPaintEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/surface/surface.h"
#include "ui/scene_window/fonts.h"
#include "ui/scene_window/presenter.h"

namespace {
constexpr int32_t kGreen = 65280;
constexpr int32_t kWhite = 16777215;

class Canvas : public QWidget {
  public:
    Canvas() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
        setWindowTitle(QStringLiteral("PenCanvas"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_NoSystemBackground);
        QScreen* screen = QGuiApplication::primaryScreen();
        setGeometry(screen != nullptr ? screen->geometry() : QRect(0, 0, 1024, 768));
        presenter_ = std::make_unique<Presenter>(surface_, *this);
        surface_.Resize(width(), height());
        surface_.SetFont(GreetingFont());
    }

    Surface& surface() { return surface_; }
    Presenter& presenter() { return *presenter_; }

  protected:
    void paintEvent(QPaintEvent* event) override { presenter_->Paint(event); }

  private:
    Surface surface_;
    std::unique_ptr<Presenter> presenter_;
};

// A pen stroke as the show draws one: a dot where the button went down, then green segments
// three pixels wide through the points.
void Stroke(Surface& s, const std::vector<QPointF>& points) {
    s.PSet(static_cast<float>(points.front().x()), static_cast<float>(points.front().y()));
    const int width = s.DrawWidth();
    const int32_t colour = s.ForeColor();
    s.SetDrawWidth(3);
    s.SetForeColor(kGreen);
    for (size_t i = 1; i < points.size(); ++i) {
        s.Line(static_cast<float>(points[i - 1].x()), static_cast<float>(points[i - 1].y()),
               static_cast<float>(points[i].x()), static_cast<float>(points[i].y()));
    }
    s.SetDrawWidth(width);
    s.SetForeColor(colour);
}

// A picture of many colours, each pixel its own: a pixel shown from the wrong place shows.
QImage Picture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.setPixel(x, y, qRgb((x * 7) & 0xff, (y * 13 + x) & 0xff, (x * y) & 0xff));
        }
    }
    return picture;
}

std::vector<std::function<void(Surface&)>> Steps() {
    std::vector<std::function<void(Surface&)>> steps;
    // The window as it comes up: black.
    steps.emplace_back([](Surface&) {});
    // Strokes: a circle of short moves, a zigzag, and strokes off each edge.
    steps.emplace_back([](Surface& s) {
        const float w = s.ScaleWidth();
        const float h = s.ScaleHeight();
        std::vector<QPointF> circle;
        for (int i = 0; i <= 100; ++i) {
            const double a = 2 * std::numbers::pi * i / 100;
            circle.emplace_back(w / 2 + 120 * std::cos(a) + 0.3, h / 2 + 120 * std::sin(a) + 0.6);
        }
        Stroke(s, circle);
        std::vector<QPointF> zigzag;
        for (int i = 0; i < 30; ++i) {
            zigzag.emplace_back(40 + i * 23.5, 120 + (i % 2) * 37);
        }
        Stroke(s, zigzag);
        Stroke(s, {{-10, 300}, {20, 310}});
        Stroke(s, {{w - 30, 5}, {w + 20, -8}});
        Stroke(s, {{300, h - 2}, {330, h + 4}, {360, h - 1}});
    });
    // Text, green and white, one line running off the right edge.
    steps.emplace_back([](Surface& s) {
        s.SetForeColor(kGreen);
        s.SetCurrentX(100);
        s.SetCurrentY(200);
        s.Print(QStringLiteral("圣诞快乐 Merry Christmas"));
        s.SetForeColor(kWhite);
        s.SetCurrentX(s.ScaleWidth() - 150);
        s.SetCurrentY(260);
        s.Print(QStringLiteral("新年快乐 Happy New Year"));
    });
    // Pictures: one along the bottom, scaled, and one that the bottom-right corner cuts.
    steps.emplace_back([](Surface& s) {
        const QImage picture = Picture(160, 60);
        s.PaintPicture(picture, 20, s.ScaleHeight() - 120, 480, 120);
        s.PaintPicture(picture, s.ScaleWidth() - 100, s.ScaleHeight() - 40, 160, 60);
    });
    // Strokes across the text and the pictures, and dots of other widths.
    steps.emplace_back([](Surface& s) {
        const float w = s.ScaleWidth();
        const float h = s.ScaleHeight();
        Stroke(s, {{80, 190}, {400, 240}, {700, 215}});
        Stroke(s, {{10, h - 130}, {250, h - 10}, {w - 50, h - 30}});
        s.SetDrawWidth(8);
        s.PSet(w / 3, h / 3);
        s.PSet(0.0f, 0.0f);
        s.SetDrawWidth(1);
        s.PSet(w - 1, h - 1, kGreen);
    });
    return steps;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstallFontSubstitutions();
    const QDir folder(QCoreApplication::applicationDirPath());
    Canvas canvas;
    canvas.surface().SetForeColor(kWhite);
    canvas.show();
    canvas.presenter().Request();

    const auto steps = Steps();
    size_t next = 0;
    bool waiting = false;
    QElapsedTimer waited;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (waiting) {
            const QString go = folder.filePath(QStringLiteral("step%1.go").arg(next - 1));
            if (!QFile::exists(go)) {
                if (waited.elapsed() > 60000) {
                    QCoreApplication::exit(1);
                }
                return;
            }
            waiting = false;
            if (next == steps.size()) {
                QCoreApplication::exit(0);
                return;
            }
        }
        // A step, shown as the show shows its changes.
        steps[next](canvas.surface());
        canvas.presenter().Request();
        const QString name = QStringLiteral("step%1").arg(next);
        canvas.surface().image().copy().save(folder.filePath(name + QStringLiteral(".png")));
        QFile(folder.filePath(name + QStringLiteral(".ready"))).open(QIODevice::WriteOnly);
        ++next;
        waiting = true;
        waited.start();
    });
    // The window comes up first.
    QTimer::singleShot(500, [&] { tick.start(20); });
    return QApplication::exec();
}
