#include "ui/settings_window/settings_window.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <limits>

#include "platform/desktop/app_runtime.h"
#include "platform/desktop/message_box.h"
#include "scene/snow_module.h"
#include "ui/assets/assets.h"
#include "ui/scene_window/fonts.h"
#include "ui/scene_window/twips.h"

namespace {
template <typename Control>
Control* Place(Control* control, const char* name, QRect rect) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(rect);
    return control;
}

QLabel* AddLabel(QWidget* frame, const char* name, const QString& caption, QRect rect) {
    auto* label = Place(new QLabel(caption, frame), name, rect);
    // Labels keep their designed size; their text starts at the top left.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setMargin(0);
    label->setIndent(0);
    return label;
}

QPushButton* AddButton(QWidget* frame, const char* name, const QString& caption, QRect rect) {
    auto* button = Place(new QPushButton(caption, frame), name, rect);
    // No button is the default: Enter in a text box presses nothing.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// Where the dialog's face draws its text larger than the design's font, it is made smaller,
// down to this.
constexpr int kSmallestFontPixels = 8;

// Whether the label's text, laid out in the font at the label's width, lies whole inside it.
bool TextFits(const QLabel* label, const QFont& font) {
    const int flags = static_cast<int>(label->alignment()) |
                      (label->wordWrap() ? static_cast<int>(Qt::TextWordWrap) : 0);
    const QRect needed =
        QFontMetrics(font).boundingRect(QRect(0, 0, label->width(), 1 << 20), flags, label->text());
    return needed.width() <= label->width() && needed.height() <= label->height();
}

QLineEdit* AddTextBox(QWidget* frame, const char* name, QRect rect) {
    auto* box = Place(new QLineEdit(frame), name, rect);
    box->setMaxLength(std::numeric_limits<int>::max());
    return box;
}
}  // namespace

SettingsWindow::SettingsWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frmSet"));
    setWindowTitle(QStringLiteral("参数设置"));
    setWindowIcon(assets::SettingsIcon());
    setSizeGripEnabled(false);
    setFixedSize(twips::ToPixels(kClientWidthTwips), twips::ToPixels(kClientHeightTwips));

    // The group that edits the greeting lines and holds the dialog's two buttons.
    Frame2_ = Place(new QGroupBox(QStringLiteral("参数设置"), this), "Frame2",
                    twips::Rect(90, 135, 4830, 1545));
    cmdOK_ = AddButton(Frame2_, "cmdOK", QStringLiteral("设置"), twips::Rect(2610, 1080, 885, 315));
    txtWord1_ = AddTextBox(Frame2_, "txtWord1", twips::Rect(1320, 225, 3195, 285));
    txtWord2_ = AddTextBox(Frame2_, "txtWord2", twips::Rect(1320, 645, 3195, 285));
    cmdCancel_ =
        AddButton(Frame2_, "cmdCancel", QStringLiteral("关闭"), twips::Rect(3630, 1080, 885, 315));
    optPic_[0] = Place(new QRadioButton(QStringLiteral("系统内置图案"), Frame2_), "optPic_0",
                       twips::Rect(1290, 1620, 1500, 255));
    optPic_[1] = Place(new QRadioButton(QStringLiteral("用户自定义图案"), Frame2_), "optPic_1",
                       twips::Rect(2925, 1620, 1755, 255));
    AddLabel(Frame2_, "Label1", QStringLiteral("第一行文字："), twips::Rect(120, 285, 1215, 315));
    AddLabel(Frame2_, "Label2", QStringLiteral("第二行文字："), twips::Rect(120, 705, 1215, 315));
    QLabel* label6 = AddLabel(Frame2_, "Label6", QStringLiteral("默认图案为："),
                              twips::Rect(135, 1635, 1215, 315));
    // The choice of default picture is never shown: hidden, and below the frame's bottom edge,
    // which clips it besides.
    label6->setVisible(false);
    optPic_[0]->setVisible(false);
    optPic_[1]->setVisible(false);

    // The group that explains how to replace the ground picture with the user's own.
    Frame1_ = Place(new QGroupBox(QStringLiteral("自定义模板"), this), "Frame1",
                    twips::Rect(90, 1755, 4830, 1815));
    Command1_ = AddButton(Frame1_, "Command1", QStringLiteral("查看模板图案"),
                          twips::Rect(3015, 360, 1485, 315));
    AddLabel(Frame1_, "Label3", QStringLiteral("如何更改背景图案？"),
             twips::Rect(165, 360, 4365, 255));
    AddLabel(Frame1_, "Label4", QStringLiteral("1、查看模板图案，在目录中打开文件snowtemp.bmp；"),
             twips::Rect(165, 780, 4545, 225));
    // The one label whose text is longer than its width: it wraps onto a second line. The
    // others stay on one line.
    AddLabel(Frame1_, "Label5_0",
             QStringLiteral("2、用图像编辑软件(如PHTOSHOP)编辑该文件，注意图像背景保持为纯黑色，"
                            "存储时文件名应保持不变。"),
             twips::Rect(165, 1020, 4485, 405))
        ->setWordWrap(true);
    AddLabel(Frame1_, "Label5_1", QStringLiteral("3、重启该程序即可。"),
             twips::Rect(135, 1440, 4485, 225));
    // Label3 reaches under the button, which is drawn over it.
    Command1_->raise();
    FitFont();

    // Tab order: Command1, the hidden choice (skipped while hidden), cmdCancel, txtWord2,
    // txtWord1, cmdOK, and round to Command1 again.
    QWidget::setTabOrder(Command1_, optPic_[1]);
    QWidget::setTabOrder(optPic_[1], optPic_[0]);
    QWidget::setTabOrder(optPic_[0], cmdCancel_);
    QWidget::setTabOrder(cmdCancel_, txtWord2_);
    QWidget::setTabOrder(txtWord2_, txtWord1_);
    QWidget::setTabOrder(txtWord1_, cmdOK_);
    Command1_->setFocus();

    connect(cmdOK_, &QPushButton::clicked, this, &SettingsWindow::SaveGreeting);
    connect(cmdCancel_, &QPushButton::clicked, this, &SettingsWindow::CloseWithoutSaving);
    connect(Command1_, &QPushButton::clicked, this, &SettingsWindow::OpenFilesFolder);
}

void SettingsWindow::FitFont() {
    // The labels' rectangles hold their texts in the design's font: two 12-pixel lines in
    // Label5(0)'s 27 pixels, Label4's text in its 303. The desktop's own face draws taller lines
    // (two of them cut Label5(0)'s second line through its glyphs), so the dialog takes the
    // design's face; should a machine draw even that larger, the largest smaller size at which
    // every label's text lies whole inside its rectangle.
    const QList<QLabel*> labels = findChildren<QLabel*>();
    QFont font = DialogFont();
    for (int pixels = font.pixelSize(); pixels >= kSmallestFontPixels; --pixels) {
        font.setPixelSize(pixels);
        if (std::all_of(labels.begin(), labels.end(),
                        [&font](const QLabel* label) { return TextFits(label, font); })) {
            break;
        }
    }
    setFont(font);
}

void SettingsWindow::setVisible(bool visible) {
    if (visible && !isVisible()) {
        settings_dialog::FillFromConfig(*this, Snow_Module::IniPath);
        CentreOnScreen();
    }
    QDialog::setVisible(visible);
}

void SettingsWindow::CentreOnScreen() {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    // The window with its frame, as far as the frame is known before the window is shown.
    create();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const QSize outer = size().grownBy(frame);
    const QRect area = screen->availableGeometry();
    move(area.x() + (area.width() - outer.width()) / 2,
         area.y() + (area.height() - outer.height()) / 2);
}

void SettingsWindow::keyPressEvent(QKeyEvent* event) {
    // Escape does not close the dialog: only "关闭" and the close box do.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString SettingsWindow::Word1() const {
    return txtWord1_->text();
}

QString SettingsWindow::Word2() const {
    return txtWord2_->text();
}

void SettingsWindow::SetWord1(const QString& text) {
    txtWord1_->setText(text);
}

void SettingsWindow::SetWord2(const QString& text) {
    txtWord2_->setText(text);
}

void SettingsWindow::SetPicChoice(int index) {
    for (int i = 0; i < static_cast<int>(optPic_.size()); ++i) {
        QRadioButton* option = optPic_[static_cast<size_t>(i)];
        // Turning every button off needs the exclusive grouping out of the way for a moment.
        option->setAutoExclusive(false);
        option->setChecked(i == index);
        option->setAutoExclusive(true);
    }
}

void SettingsWindow::ShowMessage(const QString& text) {
    ::ShowMessage(this, text);
}

void SettingsWindow::ShowFailure(const QString& description) {
    ::ShowFailure(this, description);
}

void SettingsWindow::Unload() {
    reject();
}

void SettingsWindow::SaveGreeting() {
    settings_dialog::SaveGreeting(*this, Snow_Module::IniPath);
}

void SettingsWindow::CloseWithoutSaving() {
    settings_dialog::CloseWithoutSaving(*this);
}

void SettingsWindow::OpenFilesFolder() {
    settings_dialog::OpenFilesFolder(FilesFolder());
}
