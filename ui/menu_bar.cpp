/*
 * Fills the window's cover with a black bar of clickable labels and runs the one-second clock. A
 * click goes from a label's handler either to the command object, which works back on this class
 * through the MenuPort methods, or to the functions the show passed in. Build has to run before
 * anything that touches a label, since the label pointers are null until then. LayOut then refits
 * the bar whenever the window reports that it started again.
 */
#include "ui/menu_bar.h"

#include <QFontMetrics>
#include <QPalette>

#include "ui/assets/assets.h"
#include "ui/click_label.h"
#include "ui/scene_window/fonts.h"
#include "ui/scene_window/scene_window.h"
#include "ui/scene_window/twips.h"
#include "ui/settings_window/settings_window.h"

namespace {
// Gap between the two labels at the right end of the bar, in twips.
constexpr int kRightLabelGap = 300;
}  // namespace

MenuBar::MenuBar(SceneWindow& window, ShowCommands commands)
    : window_(window), show_(std::move(commands)) {
    snapshot_ = PictureBox(twips::Rect(1620, 1200, 4935, 1155), false);
    // Build comes before the clock starts because SetTimeCaption writes through time_, which Build
    // sets. The right-hand labels stay at their design positions until LayOut runs.
    Build();
    connect(&window_, &SceneWindow::StartedAgain, this, [this] { LayOut(); });
    clock_.setInterval(1000);
    connect(&clock_, &QTimer::timeout, this, [this] { commands_.ShowTime(); });
    // The first timeout comes about a second from now, not at once.
    clock_.start();
}

// The cover belongs to the window, so it is emptied, not deleted; bar_ reads null if the window
// destroyed it first. Only direct children are listed, because deleting one also deletes whatever
// is nested in it, and a recursive list would delete those twice.
MenuBar::~MenuBar() {
    // The window's cover, emptied and hidden again.
    if (bar_ != nullptr) {
        bar_->hide();
        qDeleteAll(bar_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    }
}

void MenuBar::Build() {
    bar_ = &window_.Cover();
    bar_->setObjectName(QStringLiteral("picMenu"));
    bar_->setGeometry(twips::Rect(0, 0, 15075, 405));
    bar_->setAutoFillBackground(true);
    QPalette barPalette = bar_->palette();
    barPalette.setColor(QPalette::Window, Qt::black);
    bar_->setPalette(barPalette);
    // Presses on the bar never reach the window, so they start no pen stroke.
    bar_->setAttribute(Qt::WA_NoMousePropagation);

    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    const QRgb white = qRgb(255, 255, 255);
    const QRgb lightGreen = qRgb(192, 255, 192);
    // Handlers outlive this call, yet capturing c by reference holds: it refers to the member
    // commands_, not to a local object.
    commands::MenuCommands& c = commands_;
    // In the order the window holds them.
    vellora_ = AddLabel("lblVellora", QStringLiteral("Vellora浏览器"), QRect(11565, 45, 1170, 180),
                        lightGreen, left, true, true, [&c] { c.OpenBrowser(); });
    vellora_->setToolTip(QStringLiteral("安全、便捷、可定制的个性化浏览器，永久免费。"));
    AddLabel("lblSet", QStringLiteral("参数设置"), QRect(4485, 90, 1005, 285), white, centred,
             false, true, [&c] { c.OpenSettings(); });
    AddLabel("lblSave", QStringLiteral("保存画面"), QRect(3270, 90, 1005, 285), white, centred,
             false, true, [&c] { c.Snapshot(); });
    info_ = AddLabel("lblInfo", QStringLiteral("Driftmere V2.9"), QRect(12915, 45, 1890, 180),
                     lightGreen, left, true, true, [&c] { c.OpenProduct(); });
    // Clear and switchGround are called without a check for an empty function, so the show must
    // supply both.
    AddLabel("lblClear", QStringLiteral("清除屏幕"), QRect(870, 90, 1005, 285), white, centred,
             false, true, [this] { show_.clear(); });
    time_ = AddLabel("lblTime", QStringLiteral("时间："), QRect(5715, 90, 3495, 285),
                     qRgb(255, 192, 192), left, false, false, nullptr);
    AddLabel("lblExit", QStringLiteral("退出"), QRect(135, 90, 795, 285), qRgb(255, 0, 0), centred,
             false, true, [&c] { c.Quit(); });
    AddLabel("lblChange", QStringLiteral("切换画面"), QRect(2025, 90, 1005, 285), white, centred,
             false, true, [this] { show_.switchGround(); });
    // Shown last, so the labels added above appear together with their parent and need no show()
    // of their own.
    bar_->show();
}

ClickLabel* MenuBar::AddLabel(const char* name, const QString& caption, QRect twipsRect, QRgb color,
                              Qt::Alignment alignment, bool autoSize, bool hand,
                              std::function<void()> handler) {
    auto* label = new ClickLabel(caption, bar_);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(MenuFont());
    label->setAlignment(alignment);
    label->setMargin(0);
    label->setIndent(0);
    label->setAutoFillBackground(false);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(color));
    label->setPalette(palette);
    QRect rect = twips::Rect(twipsRect.x(), twipsRect.y(), twipsRect.width(), twipsRect.height());
    // Needs the font set above, as the text is measured with it. Only the size is replaced; the
    // design position stays, and LayOut later reads the resulting width.
    if (autoSize) {
        // The label takes the size of its text.
        const QFontMetrics metrics(label->font());
        rect.setSize(QSize(metrics.horizontalAdvance(caption), metrics.height()));
    }
    label->setGeometry(rect);
    if (hand) {
        label->setCursor(assets::HandCursor());
    }
    if (handler) {
        connect(label, &ClickLabel::clicked, this, std::move(handler));
    }
    return label;
}

void MenuBar::LayOut() {
    // The bar takes the window's outer width in twips as its width in pixels, so it spans the
    // window whatever its size; the right-hand labels are placed in twips from that width.
    bar_->move(bar_->x(), 0);
    bar_->resize(twips::FromPixels(window_.width()), bar_->height());
    // With 15 twips to a pixel, a 1920-pixel window gives a bar 28800 wide. A 100-pixel info label
    // then starts at 28800 - 1500 = 27300 twips, pixel 1820, and ends at the window's edge.
    const int infoLeft = bar_->width() - twips::FromPixels(info_->width());
    info_->move(twips::ToPixels(infoLeft), info_->y());
    const int velloraLeft =
        twips::FromPixels(info_->x()) - twips::FromPixels(vellora_->width()) - kRightLabelGap;
    vellora_->move(twips::ToPixels(velloraLeft), vellora_->y());
}

// Setting text doesn't resize the label. This is the caption Build measured, so the size and
// LayOut's placement still fit.
void MenuBar::Activated() {
    info_->setText(QStringLiteral("Driftmere V2.9"));
}

// Finds a label by the object name given in Build, such as "lblTime"; null when none matches.
ClickLabel* MenuBar::Label(const QString& name) const {
    return bar_->findChild<ClickLabel*>(name);
}

QWidget* MenuBar::Window() {
    return &window_;
}

QList<QWidget*> MenuBar::ShowWindows() {
    return show_.windows ? show_.windows() : QList<QWidget*>{&window_};
}

void MenuBar::SetTimeCaption(const QString& caption) {
    time_->setText(caption);
}

void MenuBar::ShowSettingsDialog() {
    {
        // The inner scope destroys the dialog before the window is activated and repainted. The
        // result of exec() is ignored, so this happens however the dialog was closed.
        SettingsWindow dialog;
        dialog.exec();
    }
    // Taking over from the dialog makes the window active again.
    window_.activateWindow();
    window_.PaintGround();
    Activated();
}
