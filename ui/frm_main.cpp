#include "ui/frm_main.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <type_traits>

#include "platform/desktop/app_runtime.h"
#include "platform/desktop/message_box.h"
#include "platform/display/scene_scale.h"
#include "scene/random_source.h"
#include "ui/assets/assets.h"
#include "ui/click_label.h"
#include "ui/fonts.h"
#include "ui/frm_set.h"
#include "ui/twips.h"

FrmMain::FrmMain(QRect geometry, RandomSource* random)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), random_(random) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (geometry.isEmpty()) {
        geometry = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    }
    if (random_ == nullptr) {
        ownRandom_ = std::make_unique<ClockRandom>();
        random_ = ownRandom_.get();
    }
    Init(screen, geometry, Snow_Module::Flakes);
}

FrmMain::FrmMain(QScreen* screen, FrmMain& primary)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      random_(primary.random_),
      primary_(&primary),
      ownFlakes_(std::make_unique<FlakeTable>()) {
    Init(screen, screen->geometry(), *ownFlakes_);
}

void FrmMain::Init(QScreen* screen, QRect geometry, FlakeTable& flakes) {
    scene_ = std::make_unique<MainScene>(surface_, *random_, *this, flakes);

    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Snow"));
    setWindowIcon(assets::ProgramIcon());
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFont(GreetingFont());
    if (screen != nullptr && geometry.intersects(screen->geometry())) {
        setScreen(screen);
    }
    setGeometry(geometry);

    // The hidden picture boxes: the three ground pictures and the snapshot's.
    picBK_[2] = PictureBox(twips::Rect(675, 810, 15420, 2115), true);
    picBK_[0] = PictureBox(twips::Rect(390, 3030, 15420, 3045), true);
    picBK_[1] = PictureBox(twips::Rect(390, 6180, 15420, 3045), true);
    for (int i = 0; i < 3; ++i) {
        picBK_[static_cast<size_t>(i)].SetPicture(assets::GroundPicture(i));
    }
    picTemp_ = PictureBox(twips::Rect(1620, 1200, 4935, 1155), false);

    BuildMenuBar();
    // The menu bar is the primary screen's alone.
    picMenu_->setVisible(IsPrimary());
    presenter_ = std::make_unique<Presenter>(surface_, *this, IsPrimary() ? picMenu_ : nullptr);
    // The surface covers the whole screen from the start, so the flakes are seeded and the
    // greeting is centred on the real screen, with or without a window manager. It is sized
    // once the presenter has said where its pixels live, so they are made only once.
    // On a scaled desktop its pixels are blocks of whole screen pixels (SceneScale).
    madeForRatio_ = devicePixelRatioF();
    madeForSize_ = geometry.size();
    const QSize surfaceSize = SceneScale::Of(*this).SurfaceSize(geometry.size());
    surface_.Resize(surfaceSize.width(), surfaceSize.height());
    surface_.SetFont(GreetingFont());

    // Timer1 arms the snowfall; Timer2 is the clock.
    timer1_.setInterval(500);
    connect(&timer1_, &QTimer::timeout, this, [this] { scene_->Timer1_Timer(); });
    timer2_.setInterval(1000);
    connect(&timer2_, &QTimer::timeout, this, [this] { commands_.Timer2_Timer(); });
    if (IsPrimary()) {
        timer2_.start();
    }
}

FrmMain::~FrmMain() = default;

void FrmMain::BuildMenuBar() {
    picMenu_ = new QWidget(this);
    picMenu_->setObjectName(QStringLiteral("picMenu"));
    picMenu_->setGeometry(twips::Rect(0, 0, 15075, 405));
    picMenu_->setAutoFillBackground(true);
    QPalette barPalette = picMenu_->palette();
    barPalette.setColor(QPalette::Window, Qt::black);
    picMenu_->setPalette(barPalette);
    // Presses on the bar never reach the window, so they start no pen stroke.
    picMenu_->setAttribute(Qt::WA_NoMousePropagation);

    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignTop;
    const QRgb white = qRgb(255, 255, 255);
    const QRgb lightGreen = qRgb(192, 255, 192);
    commands::MenuCommands& c = commands_;
    MainScene& s = *scene_;
    // In the order the window holds them.
    lblVellora_ =
        AddLabel("lblVellora", QStringLiteral("Vellora浏览器"), QRect(11565, 45, 1170, 180),
                 lightGreen, left, true, true, [&c] { c.lblVellora_Click(); });
    lblVellora_->setToolTip(QStringLiteral("安全、便捷、可定制的个性化浏览器，永久免费。"));
    AddLabel("lblSet", QStringLiteral("参数设置"), QRect(4485, 90, 1005, 285), white, centred,
             false, true, [&c] { c.lblSet_Click(); });
    AddLabel("lblSave", QStringLiteral("保存画面"), QRect(3270, 90, 1005, 285), white, centred,
             false, true, [&c] { c.lblSave_Click(); });
    lblInfo_ = AddLabel("lblInfo", QStringLiteral("Driftmere V2.9"), QRect(12915, 45, 1890, 180),
                        lightGreen, left, true, true, [&c] { c.lblInfo_Click(); });
    AddLabel("lblClear", QStringLiteral("清除屏幕"), QRect(870, 90, 1005, 285), white, centred,
             false, true, [this, &s] {
                 DrawThenPresent([&s] { s.lblClear_Click(); });
                 if (others_ != nullptr) {
                     others_->Clear();
                 }
             });
    lblTime_ = AddLabel("lblTime", QStringLiteral("时间："), QRect(5715, 90, 3495, 285),
                        qRgb(255, 192, 192), left, false, false, nullptr);
    AddLabel("lblExit", QStringLiteral("退出"), QRect(135, 90, 795, 285), qRgb(255, 0, 0), centred,
             false, true, [&c] { c.lblExit_Click(); });
    AddLabel("lblChange", QStringLiteral("切换画面"), QRect(2025, 90, 1005, 285), white, centred,
             false, true, [this, &s] {
                 DrawThenPresent([&s] { s.lblChange_Click(); });
                 if (others_ != nullptr) {
                     others_->ShowGround(s.PicIndex);
                 }
             });
}

template <typename Handler>
ClickLabel* FrmMain::AddLabel(const char* name, const QString& caption, QRect twipsRect, QRgb color,
                              Qt::Alignment alignment, bool autoSize, bool hand, Handler handler) {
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
    QRect rect = twips::Rect(twipsRect.x(), twipsRect.y(), twipsRect.width(), twipsRect.height());
    if (autoSize) {
        // The label takes the size of its text.
        const QFontMetrics metrics(label->font());
        rect.setSize(QSize(metrics.horizontalAdvance(caption), metrics.height()));
    }
    label->setGeometry(rect);
    if (hand) {
        label->setCursor(assets::HandCursor());
    }
    if constexpr (!std::is_null_pointer_v<Handler>) {
        connect(label, &ClickLabel::clicked, this, handler);
    }
    return label;
}

template <typename Handler>
void FrmMain::DrawThenPresent(Handler handler) {
    handler();
    presenter_->Request();
}

ClickLabel* FrmMain::Label(const QString& name) const {
    return picMenu_->findChild<ClickLabel*>(name);
}

void FrmMain::Load() {
    if (!IsPrimary()) {
        // Another screen's scene starts as the primary one's did, without what start-up does
        // once for the program; the primary window's loop frames it.
        Maximize();
        scene_->Running = true;
        scene_->PicIndex = primary_->Scene().PicIndex;
        scene_->StartAgain(false);
        presenter_->Request();
        return;
    }
    loading_ = true;
    // Default files that could not be copied into the user's folder (a full disk) are reported
    // before the scene starts without them; the next start copies them again.
    if (const QString failure = FilesFolderFailure(); !failure.isEmpty()) {
        ReportFailure(failure);
    }
    scene_->Form_Load();
    loading_ = false;
    if (timer1Wanted_) {
        timer1_.start();
    }
    presenter_->Request();
}

void FrmMain::ShowAndActivate() {
    show();
    DrawThenPresent([this] { scene_->Form_Activate(); });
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
    StartAgainIfMoved();
    if (others_ != nullptr) {
        others_->Frame();
    }
    presenter_->Request(1000 / kFramesPerSecond);
    frameClock_.Step(scene_->Running);
}

void FrmMain::CoverScreen(QScreen* screen) {
    if (screen == nullptr) {
        return;
    }
    if (this->screen() != screen) {
        setScreen(screen);
    }
    if (geometry() != screen->geometry()) {
        setGeometry(screen->geometry());
    }
    Maximize();
}

bool FrmMain::StartAgainIfMoved() {
    // Only once the window has settled on its screen: a window manager or compositor may give
    // the new size and the new scale one after the other.
    const QScreen* on = screen();
    if ((size() == madeForSize_ && devicePixelRatioF() == madeForRatio_) || on == nullptr ||
        size() != on->geometry().size()) {
        return false;
    }
    // The way to the screen takes its block size when it is made: it goes first, so that the
    // surface's new pixels are made where the new one wants them.
    presenter_.reset();
    presenter_ = std::make_unique<Presenter>(surface_, *this, IsPrimary() ? picMenu_ : nullptr);
    const QSize surfaceSize = SurfaceSizeNow();
    surface_.Resize(surfaceSize.width(), surfaceSize.height());
    scene_->StartAgain(IsPrimary());
    if (IsPrimary()) {
        scene_->LayOutMenuBar();
    }
    presenter_->Request();
    return true;
}

void FrmMain::OtherScreenFrame() {
    StartAgainIfMoved();
    scene_->Frame();
    presenter_->Request(1000 / kFramesPerSecond);
}

void FrmMain::OtherScreenClear() {
    DrawThenPresent([this] { scene_->lblClear_Click(); });
}

void FrmMain::OtherScreenGround(int32_t picIndex) {
    DrawThenPresent([this, picIndex] {
        scene_->lblClear_Click();
        scene_->PicIndex = picIndex;
        scene_->Form_Activate();
    });
}

QSize FrmMain::SurfaceSizeNow() {
    madeForSize_ = size();
    madeForRatio_ = devicePixelRatioF();
    return SceneScale::For(madeForRatio_).SurfaceSize(madeForSize_);
}

void FrmMain::paintEvent(QPaintEvent* event) {
    presenter_->Paint(event);
}

void FrmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // What lies inside both sizes stays; a new screen or scale makes the scene start again
    // (StartAgainIfMoved).
    const QSize surfaceSize = SceneScale::Of(*this).SurfaceSize(size());
    surface_.Resize(surfaceSize.width(), surfaceSize.height());
}

void FrmMain::mousePressEvent(QMouseEvent* event) {
    const QPoint at = SceneScale::Of(*this).SurfacePixel(UnroundedPosition(*event));
    DrawThenPresent(
        [&] { scene_->Form_MouseDown(static_cast<float>(at.x()), static_cast<float>(at.y())); });
}

void FrmMain::mouseMoveEvent(QMouseEvent* event) {
    if (scene_->PenDown) {
        const QPoint at = SceneScale::Of(*this).SurfacePixel(UnroundedPosition(*event));
        DrawThenPresent([&] {
            scene_->Form_MouseMove(static_cast<float>(at.x()), static_cast<float>(at.y()));
        });
    }
}

void FrmMain::mouseReleaseEvent(QMouseEvent*) {
    scene_->Form_MouseUp();
}

void FrmMain::closeEvent(QCloseEvent* event) {
    scene_->Form_QueryUnload();
    event->accept();
    // A close request to any window of the show ends all of it.
    if (!IsPrimary()) {
        primary_->close();
    } else if (others_ != nullptr) {
        others_->Close();
    }
}

QList<QWidget*> FrmMain::ShowWindows() {
    if (others_ != nullptr) {
        return others_->Windows();
    }
    return {this};
}

QString FrmMain::FilesFolder() const {
    return ::FilesFolder();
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
    return twips::FromPixels(width());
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
    return twips::FromPixels(lblInfo_->x());
}
void FrmMain::SetInfoLeft(int left) {
    lblInfo_->move(twips::ToPixels(left), lblInfo_->y());
}
int FrmMain::InfoWidth() const {
    return twips::FromPixels(lblInfo_->width());
}
void FrmMain::SetInfoCaption(const QString& caption) {
    lblInfo_->setText(caption);
}
int FrmMain::VelloraLeft() const {
    return twips::FromPixels(lblVellora_->x());
}
void FrmMain::SetVelloraLeft(int left) {
    lblVellora_->move(twips::ToPixels(left), lblVellora_->y());
}
int FrmMain::VelloraWidth() const {
    return twips::FromPixels(lblVellora_->width());
}

PictureBox* FrmMain::picBK(int index) {
    if (!IsPrimary()) {
        return primary_->picBK(index);
    }
    if (index < 0 || index >= static_cast<int>(picBK_.size())) {
        return nullptr;
    }
    return &picBK_[static_cast<size_t>(index)];
}

void FrmMain::SetTimeCaption(const QString& caption) {
    lblTime_->setText(caption);
}

void FrmMain::ShowSettingsDialog() {
    {
        FrmSet dialog;
        dialog.exec();
    }
    // Taking over from the dialog makes the main window active again.
    activateWindow();
    DrawThenPresent([this] { scene_->Form_Activate(); });
}
