#include "ui/frm_main.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "commands/menu_commands.h"
#include "scene/random_source.h"
#include "ui/app_runtime.h"
#include "ui/assets/assets.h"
#include "ui/click_label.h"
#include "ui/fonts.h"
#include "ui/frm_set.h"
#include "ui/message_box.h"

namespace {
constexpr int kTwips = FrmMain::kTwipsPerPixel;

// Twips of the design to whole pixels.
int ToPixels(int twips) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / kTwips));
}
}  // namespace

FrmMain::FrmMain(QRect geometry, RandomSource* random)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    if (geometry.isEmpty()) {
        QScreen* screen = QGuiApplication::primaryScreen();
        geometry = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    }
    if (random == nullptr) {
        ownRandom_ = std::make_unique<ClockRandom>();
        random = ownRandom_.get();
    }
    scene_ = std::make_unique<MainScene>(surface_, *random, *this);

    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Snow"));
    setWindowIcon(assets::ProgramIcon());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFont(GreetingFont());
    // The surface covers the whole screen from the start, so the flakes are seeded and the
    // greeting is centred on the real screen, with or without a window manager.
    setGeometry(geometry);
    surface_.Resize(geometry.width(), geometry.height());
    surface_.SetFont(GreetingFont());

    // Hidden picture boxes.
    picBK_[2] = PictureBox(QRect(45, 54, 1028, 141), true);
    picBK_[0] = PictureBox(QRect(26, 202, 1028, 203), true);
    picBK_[1] = PictureBox(QRect(26, 412, 1028, 203), true);
    for (int i = 0; i < 3; ++i) {
        picBK_[i].SetPicture(assets::GroundPicture(i));
    }
    picTemp_ = PictureBox(QRect(108, 80, 329, 77), false);

    // The menu bar and its labels.
    picMenu_ = new QWidget(this);
    picMenu_->setObjectName(QStringLiteral("picMenu"));
    picMenu_->setGeometry(0, 0, 1005, 27);
    picMenu_->setAutoFillBackground(true);
    QPalette barPalette = picMenu_->palette();
    barPalette.setColor(QPalette::Window, Qt::black);
    picMenu_->setPalette(barPalette);
    picMenu_->setAttribute(Qt::WA_NoMousePropagation);

    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    lblVellora_ = AddLabel("lblVellora", QStringLiteral("Vellora浏览器"), QRect(771, 3, 78, 12),
                           qRgb(192, 255, 192), left, true, true);
    lblVellora_->setToolTip(QStringLiteral("安全、便捷、可定制的个性化浏览器，永久免费。"));
    ClickLabel* lblSet = AddLabel("lblSet", QStringLiteral("参数设置"), QRect(299, 6, 67, 19),
                                  qRgb(255, 255, 255), centred, false, true);
    ClickLabel* lblSave = AddLabel("lblSave", QStringLiteral("保存画面"), QRect(218, 6, 67, 19),
                                   qRgb(255, 255, 255), centred, false, true);
    lblInfo_ = AddLabel("lblInfo", QStringLiteral("Driftmere V2.9"), QRect(861, 3, 126, 12),
                        qRgb(192, 255, 192), left, true, true);
    ClickLabel* lblClear = AddLabel("lblClear", QStringLiteral("清除屏幕"), QRect(58, 6, 67, 19),
                                    qRgb(255, 255, 255), centred, false, true);
    lblTime_ = AddLabel("lblTime", QStringLiteral("时间："), QRect(381, 6, 233, 19),
                        qRgb(255, 192, 192), left, false, false);
    ClickLabel* lblExit = AddLabel("lblExit", QStringLiteral("退出"), QRect(9, 6, 53, 19),
                                   qRgb(255, 0, 0), centred, false, true);
    ClickLabel* lblChange = AddLabel("lblChange", QStringLiteral("切换画面"), QRect(135, 6, 67, 19),
                                     qRgb(255, 255, 255), centred, false, true);

    connect(lblExit, &ClickLabel::clicked, this, &FrmMain::lblExit_Click);
    connect(lblClear, &ClickLabel::clicked, this, &FrmMain::lblClear_Click);
    connect(lblChange, &ClickLabel::clicked, this, &FrmMain::lblChange_Click);
    connect(lblSave, &ClickLabel::clicked, this, &FrmMain::lblSave_Click);
    connect(lblSet, &ClickLabel::clicked, this, &FrmMain::lblSet_Click);
    connect(lblVellora_, &ClickLabel::clicked, this, &FrmMain::lblVellora_Click);
    connect(lblInfo_, &ClickLabel::clicked, this, &FrmMain::lblInfo_Click);

    // Timers: Timer1 arms the snowfall, Timer2 is the clock.
    timer1_.setInterval(500);
    timer1_.setSingleShot(false);
    connect(&timer1_, &QTimer::timeout, this, &FrmMain::Timer1_Timer);
    timer2_.setInterval(1000);
    connect(&timer2_, &QTimer::timeout, this, &FrmMain::Timer2_Timer);
    timer2_.start();

    // Pacing and presenting.
    clock_.start();
    reportFrames_ = qEnvironmentVariableIsSet("DRIFTMERE_REPORT_FRAMES");
    frameTimer_.setSingleShot(true);
    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, &waitLoop_, &QEventLoop::quit);
    presentTimer_.setSingleShot(true);
    presentTimer_.setTimerType(Qt::PreciseTimer);
    connect(&presentTimer_, &QTimer::timeout, this, &FrmMain::PresentNow);
    QScreen* screen = QGuiApplication::primaryScreen();
    const double refresh = screen ? screen->refreshRate() : 60.0;
    presentInterval_ = static_cast<int>(std::ceil(1000.0 / (refresh > 1.0 ? refresh : 60.0)));
}

FrmMain::~FrmMain() = default;

ClickLabel* FrmMain::AddLabel(const char* name, const QString& caption, QRect rect, QRgb color,
                              Qt::Alignment alignment, bool autoSize, bool hand) {
    auto* label = new ClickLabel(caption, picMenu_);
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
    if (autoSize) {
        // The label takes the size of its text.
        const QFontMetrics metrics(label->font());
        rect.setSize(QSize(metrics.horizontalAdvance(caption), metrics.height()));
    }
    label->setGeometry(rect);
    if (hand) {
        label->setCursor(assets::HandCursor());
    }
    return label;
}

ClickLabel* FrmMain::Label(const QString& name) const {
    return picMenu_->findChild<ClickLabel*>(name);
}

void FrmMain::Form_Load() {
    loading_ = true;
    scene_->Form_Load();
    loading_ = false;
    if (timer1Wanted_) {
        timer1_.start();
    }
    RequestPresent();
}

void FrmMain::ShowAndActivate() {
    show();
    scene_->Form_Activate();
    RequestPresent();
}

void FrmMain::SetTimer1Enabled(bool enabled) {
    timer1Wanted_ = enabled;
    if (!enabled) {
        timer1_.stop();
    } else if (!loading_) {
        timer1_.start();
    }
}

void FrmMain::DoEvents() {
    ++framesDrawn_;
    if (reportFrames_ && clock_.elapsed() >= nextFrameReport_) {
        // For the soak and measurement scripts: frames drawn so far.
        std::fprintf(stderr, "driftmere: %d frames after %lld ms\n", framesDrawn_,
                     static_cast<long long>(clock_.elapsed()));
        std::fflush(stderr);
        nextFrameReport_ = clock_.elapsed() + 5000;
    }
    RequestPresent();
    const qint64 period = 1000 / kFramesPerSecond;
    const qint64 now = clock_.elapsed();
    // A frame that comes late does not make the next ones hurry to catch up.
    nextFrameDue_ = std::max(nextFrameDue_ + period, now);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    for (qint64 wait = nextFrameDue_ - clock_.elapsed(); wait > 0 && scene_->Running;
         wait = nextFrameDue_ - clock_.elapsed()) {
        frameTimer_.start(static_cast<int>(wait));
        waitLoop_.exec();
        frameTimer_.stop();
    }
}

void FrmMain::RequestPresent() {
    if (presentTimer_.isActive()) {
        return;
    }
    const qint64 since = clock_.elapsed() - lastPresent_;
    if (since >= presentInterval_) {
        PresentNow();
    } else {
        presentTimer_.start(static_cast<int>(presentInterval_ - since));
    }
}

void FrmMain::PresentNow() {
    lastPresent_ = clock_.elapsed();
    // Only what changed is shown again; the menu bar lies over the surface and has nothing new
    // to show.
    const QRegion changed = surface_.TakeChangedRegion() - QRegion(picMenu_->geometry());
    if (!changed.isEmpty()) {
        update(changed);
    }
}

void FrmMain::paintEvent(QPaintEvent* event) {
    if (!firstPresentReported_) {
        firstPresentReported_ = true;
        // For the start-up measurement script: when the first frame reached the screen.
        if (qEnvironmentVariableIsSet("DRIFTMERE_REPORT_FIRST_FRAME")) {
            std::fprintf(stderr, "driftmere: first frame at %lld ms since the epoch\n",
                         static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            std::fflush(stderr);
        }
    }
    QPainter painter(this);
    const QImage& source = surface_.image();
    // The window system's buffer is an image of 32-bit pixels almost everywhere. The surface's
    // pixels are opaque, so rows copy straight across; painting them instead would go through
    // the painter's clipped, per-span path, several times slower.
    QPaintEngine* engine = painter.paintEngine();
    QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
    const QTransform toDevice = painter.deviceTransform();
    if (device != nullptr && device->devType() == QInternal::Image &&
        toDevice.type() <= QTransform::TxTranslate) {
        auto* target = static_cast<QImage*>(device);
        const QImage::Format format = target->format();
        if (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
            format == QImage::Format_ARGB32_Premultiplied) {
            const QPoint offset(qRound(toDevice.dx()), qRound(toDevice.dy()));
            uchar* targetBits = target->bits();
            const qsizetype targetStride = target->bytesPerLine();
            for (const QRect& area : event->region()) {
                const QRect to =
                    area.intersected(source.rect()).translated(offset).intersected(target->rect());
                const QRect from = to.translated(-offset);
                for (int row = 0; row < to.height(); ++row) {
                    std::memcpy(targetBits + (to.y() + row) * targetStride + to.x() * 4,
                                source.constScanLine(from.y() + row) + from.x() * 4,
                                static_cast<size_t>(to.width()) * 4);
                }
            }
            return;
        }
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : event->region()) {
        painter.drawImage(r, source, r);
    }
}

void FrmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    surface_.Resize(width(), height());
}

void FrmMain::mousePressEvent(QMouseEvent* event) {
    scene_->Form_MouseDown(static_cast<float>(event->position().x()),
                           static_cast<float>(event->position().y()));
    RequestPresent();
}

void FrmMain::mouseMoveEvent(QMouseEvent* event) {
    if (scene_->PenDown) {
        scene_->Form_MouseMove(static_cast<float>(event->position().x()),
                               static_cast<float>(event->position().y()));
        RequestPresent();
    }
}

void FrmMain::mouseReleaseEvent(QMouseEvent*) {
    scene_->Form_MouseUp();
}

void FrmMain::closeEvent(QCloseEvent* event) {
    scene_->Form_QueryUnload();
    event->accept();
}

QString FrmMain::AppPath() const {
    return ::AppPath();
}

void FrmMain::ReportFailure(const QString& description) {
    ShowFailure(this, description);
}

void FrmMain::Maximize() {
    // The window already covers the whole screen; ask a window manager, where there is one, to
    // keep it that way.
    setWindowState(windowState() | Qt::WindowFullScreen);
}

int FrmMain::WindowWidthTwips() const {
    return width() * kTwips;
}
void FrmMain::SetMenuTop(int top) {
    picMenu_->move(picMenu_->x(), top);
}
void FrmMain::SetMenuWidth(int width) {
    picMenu_->resize(width, picMenu_->height());
}
int FrmMain::MenuWidth() const {
    return picMenu_->width();
}
int FrmMain::InfoLeft() const {
    return lblInfo_->x() * kTwips;
}
void FrmMain::SetInfoLeft(int left) {
    lblInfo_->move(ToPixels(left), lblInfo_->y());
}
int FrmMain::InfoWidth() const {
    return lblInfo_->width() * kTwips;
}
void FrmMain::SetInfoCaption(const QString& caption) {
    lblInfo_->setText(caption);
}
int FrmMain::VelloraLeft() const {
    return lblVellora_->x() * kTwips;
}
void FrmMain::SetVelloraLeft(int left) {
    lblVellora_->move(ToPixels(left), lblVellora_->y());
}
int FrmMain::VelloraWidth() const {
    return lblVellora_->width() * kTwips;
}

PictureBox* FrmMain::picBK(int index) {
    if (index < 0 || index >= static_cast<int>(picBK_.size())) {
        return nullptr;
    }
    return &picBK_[static_cast<size_t>(index)];
}

void FrmMain::Timer1_Timer() {
    scene_->Timer1_Timer();
}

void FrmMain::Timer2_Timer() {
    lblTime_->setText(commands::ClockText(QDateTime::currentDateTime()));
}

void FrmMain::lblExit_Click() {
    commands::Exit();
}

void FrmMain::lblClear_Click() {
    scene_->lblClear_Click();
    RequestPresent();
}

void FrmMain::lblChange_Click() {
    scene_->lblChange_Click();
    RequestPresent();
}

void FrmMain::lblSave_Click() {
    commands::SaveSnapshot(this, picTemp_, AppPath());
}

void FrmMain::lblSet_Click() {
    {
        FrmSet dialog;
        dialog.exec();
    }
    // Taking over from the dialog makes the main window active again.
    activateWindow();
    scene_->Form_Activate();
    RequestPresent();
}

void FrmMain::lblVellora_Click() {
    commands::OpenBrowserPage();
}

void FrmMain::lblInfo_Click() {
    commands::OpenProductPage();
}
