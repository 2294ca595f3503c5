// The settings dialog in-process: its layout, keys and tab order, and what it reads from and
// writes to config.ini.
#include <QApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QtTest>

#include "platform/desktop/app_runtime.h"
#include "platform/desktop/message_box.h"
#include "scene/snow_module.h"
#include "settings/cini_file.h"
#include "settings/settings_dialog.h"
#include "ui/assets/assets.h"
#include "ui/settings_window/settings_window.h"

namespace {
// Tests of a successful save compare this text whole, so the dialog's wording and this constant
// have to change together.
const QString kSaved = QStringLiteral("设置成功，请重新启动本程序。");

// GBK bytes of "新年快乐" and "第一行", as a Chinese system stores them.
const QByteArray kNewYearGbk = QByteArrayLiteral("\xd0\xc2\xc4\xea\xbf\xec\xc0\xd6");
const QByteArray kFirstLineGbk = QByteArrayLiteral("\xb5\xda\xd2\xbb\xd0\xd0");

// Builds a config.ini with CRLF line ends, keys in the order text1, text2, picdefault, and a
// closing line break. The values go in as raw bytes, so Chinese text must come already encoded as
// GBK. Several tests compare the saved file with this result byte for byte, so the key order and
// line ends are part of what they check.
QByteArray Config(const QByteArray& text1, const QByteArray& text2, const QByteArray& pic) {
    return "[information]\r\ntext1=" + text1 + "\r\ntext2=" + text2 + "\r\npicdefault=" + pic +
           "\r\n";
}

// Records what the dialog shows instead of opening message boxes, together with the text boxes
// at that moment.
struct Message {
    QString text;
    // Filled only when the hook from Record is in place; the hook that init installs leaves both
    // words null.
    QString word1;
    QString word2;
};

// Receives the folders that the desktop is asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> urls;
  public slots:
    // Qt finds this slot by the name given to setUrlHandler as a string. It has to stay a slot
    // that takes one QUrl, and renaming it would fail at run time, not when compiling.
    void open(const QUrl& url) { urls << url; }
};

// A form without widgets: whatever text its boxes hand over, null strings included.
class FakeForm : public SettingsForm {
  public:
    QString word1;
    QString word2;
    int choice = -2;
    QStringList messages;
    bool unloaded = false;

    QString Word1() const override { return word1; }
    QString Word2() const override { return word2; }
    void SetWord1(const QString& text) override { word1 = text; }
    void SetWord2(const QString& text) override { word2 = text; }
    void SetPicChoice(int index) override { choice = index; }
    void ShowMessage(const QString& text) override { messages << text; }
    // The prefix goes before the description so that a test can tell a failure from kSaved by how
    // the message starts.
    void ShowFailure(const QString& description) override {
        messages << QStringLiteral("错误：") + description;
    }
    void Unload() override { unloaded = true; }
};
}  // namespace

// Tests the settings dialog mostly through its real widgets, and the saving code in two places
// through FakeForm alone. Each run works on its own temporary folder: init points
// Snow_Module::IniPath there and redirects messages into messages_, a test usually writes
// config.ini, opens a SettingsWindow, acts on it and then reads the file and the messages back.
// The file must be written before the dialog opens, because the dialog reads it while opening.
class TstSettingsWindow : public QObject {
    Q_OBJECT
  private slots:
    // Qt Test calls init before and cleanup after each test function, and again for each data row,
    // so no row sees the file or messages of the one before.
    void init();
    void cleanup();

    void layout_data();
    void layout();
    void window();
    void label5WrapsOntoTwoLines();
    void hiddenRowIsNeverSeen();
    void tabOrder();
    void enterAndEscapeDoNothing_data();
    void enterAndEscapeDoNothing();

    void opening_data();
    void opening();
    void execRunsFormLoadAndReturnsOnClose();
    void savingTwice();
    void savingEmptyBoxes();
    void nullTextIsSavedAsEmptyValue();
    void closingSavesNothing_data();
    void closingSavesNothing();
    void unwritableSaveReportsTheFailure();
    void refusedFirstLineStopsTheSave();
    void textOutsideGbkSurvives_data();
    void textOutsideGbkSurvives();
    void viewTemplateOpensTheProgramFolder();

  private:
    // Gives the path only, whether or not the file exists. It needs dir_, so it can be called only
    // between init and cleanup.
    QString IniFile() const { return dir_->filePath(QStringLiteral("config.ini")); }
    void WriteIni(const QByteArray& bytes) const;
    QByteArray ReadIni() const;
    // Finds a control by type and object name at any depth, so optPic_1 inside Frame2 is found
    // from the dialog. A missing control ends the whole program through qFatal, since QVERIFY
    // returns without a value and cannot be used in a function that has to return a pointer.
    template <typename T>
    static T* Control(const SettingsWindow& dialog, const char* name) {
        T* control = dialog.findChild<T*>(QString::fromLatin1(name));
        if (control == nullptr) {
            qFatal("no control %s", name);
        }
        return control;
    }
    // Shows the dialog and makes it the active window, as the program's modal opening does.
    static bool Open(SettingsWindow& dialog);
    void Record(SettingsWindow& dialog);

    // Owns the folder of the current test; resetting it deletes the folder with everything in it.
    std::unique_ptr<QTemporaryDir> dir_;
    // Messages in the order they came. Only init clears the list, so a test that opens several
    // dialogs counts the messages of all of them.
    QList<Message> messages_;
};

// The folder comes first because IniFile builds its path from it. IniPath is a global, so setting
// it here also undoes what unwritableSaveReportsTheFailure puts there.
void TstSettingsWindow::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    Snow_Module::IniPath = IniFile();
    messages_.clear();
    SetMessageHook([this](const QString& text) { messages_.append({text, {}, {}}); });
}

// The hook captures this object, and after Record also a dialog local to the test, so it is taken
// away before anything else.
void TstSettingsWindow::cleanup() {
    SetMessageHook({});
    dir_.reset();
}

// A failed check in here marks the test as failed but returns only from this helper. The file is
// opened without text mode, so CRLF reaches the disk unchanged, and it is closed on return, before
// a dialog reads it.
void TstSettingsWindow::WriteIni(const QByteArray& bytes) const {
    QFile file(IniFile());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The marker text keeps a file that cannot be opened apart from an empty one, which gives an empty
// array.
QByteArray TstSettingsWindow::ReadIni() const {
    QFile file(IniFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

// Returns false if the window does not become active before Qt's timeout, so callers wrap it in
// QVERIFY. Keyboard focus, and with it focusWidget() in the key tests, depends on the window being
// active.
bool TstSettingsWindow::Open(SettingsWindow& dialog) {
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    return QTest::qWaitForWindowActive(&dialog);
}

// Replaces the hook from init. Call it before Open, or messages shown while the dialog loads are
// recorded without the box texts. The hook keeps a reference to the dialog, so no message may
// arrive once the dialog is gone.
void TstSettingsWindow::Record(SettingsWindow& dialog) {
    // The boxes as they are when the message comes show in which order the dialog worked.
    SetMessageHook([this, &dialog](const QString& text) {
        messages_.append({text, dialog.Word1(), dialog.Word2()});
    });
}

// Rectangles are relative to the parent named in the row, as geometry() reports them. The text
// boxes have empty captions because layout runs without a config.ini.
void TstSettingsWindow::layout_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("caption");

    const QString dialog = QStringLiteral("frmSet");
    const QString frame2 = QStringLiteral("Frame2");
    const QString frame1 = QStringLiteral("Frame1");
    const auto row = [](const char* name, const QString& parent, QRect rect, const char* caption) {
        QTest::newRow(name) << QString::fromLatin1(name) << parent << rect
                            << QString::fromUtf8(caption);
    };
    row("Frame2", dialog, QRect(6, 9, 322, 103), "参数设置");
    row("cmdOK", frame2, QRect(174, 72, 59, 21), "设置");
    row("txtWord1", frame2, QRect(88, 15, 213, 19), "");
    row("txtWord2", frame2, QRect(88, 43, 213, 19), "");
    row("cmdCancel", frame2, QRect(242, 72, 59, 21), "关闭");
    row("optPic_0", frame2, QRect(86, 108, 100, 17), "系统内置图案");
    row("optPic_1", frame2, QRect(195, 108, 117, 17), "用户自定义图案");
    row("Label1", frame2, QRect(8, 19, 81, 21), "第一行文字：");
    row("Label2", frame2, QRect(8, 47, 81, 21), "第二行文字：");
    row("Label6", frame2, QRect(9, 109, 81, 21), "默认图案为：");
    row("Frame1", dialog, QRect(6, 117, 322, 121), "自定义模板");
    row("Command1", frame1, QRect(201, 24, 99, 21), "查看模板图案");
    // This label overlaps Command1 on purpose of the table: both start at y 24, the label spans x
    // 11 to 301 and the button begins at x 201.
    row("Label3", frame1, QRect(11, 24, 291, 17), "如何更改背景图案？");
    row("Label4", frame1, QRect(11, 52, 303, 15),
        "1、查看模板图案，在目录中打开文件snowtemp.bmp；");
    row("Label5_0", frame1, QRect(11, 68, 299, 27),
        "2、用图像编辑软件(如PHTOSHOP)"
        "编辑该文件，注意图像背景保持为纯黑色，存储时文件名应保持不变。");
    row("Label5_1", frame1, QRect(9, 96, 299, 15), "3、重启该程序即可。");
}

void TstSettingsWindow::layout() {
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, rect);
    QFETCH(QString, caption);

    SettingsWindow dialog;
    QVERIFY(Open(dialog));
    QWidget* control = dialog.findChild<QWidget*>(name);
    QVERIFY2(control != nullptr, qPrintable(name));
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), rect);
    QString text;
    // Each kind of widget keeps its caption in a different property. Push buttons and option
    // buttons share the QAbstractButton branch.
    if (auto* label = qobject_cast<QLabel*>(control)) {
        text = label->text();
        // Labels show their text from the top left; only Label5(0) wraps.
        QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
        QCOMPARE(label->wordWrap(), name == QStringLiteral("Label5_0"));
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        text = button->text();
        QVERIFY(!text.contains(QLatin1Char('&')));  // no access keys
    } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        text = frame->title();
    } else if (auto* box = qobject_cast<QLineEdit*>(control)) {
        // The text is read before the box is filled with the long line, so the caption check at
        // the end still sees the original content.
        text = box->text();
        // No length limit: a long line stays whole.
        box->setText(QString(40000, QLatin1Char('x')));
        // A QLineEdit cuts its text at 32767 characters unless told otherwise, so 40000 survive
        // only if the dialog raises that limit.
        QCOMPARE(box->text().size(), 40000);
    } else {
        QFAIL("unexpected kind of control");
    }
    QCOMPARE(text, caption);
    // Nothing sets a font of its own: the dialog's default font reaches every control.
    QVERIFY(!control->testAttribute(Qt::WA_SetFont));
}

void TstSettingsWindow::window() {
    SettingsWindow dialog;
    QVERIFY(Open(dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("参数设置"));
    QCOMPARE(dialog.size(), QSize(332, 240));
    // Equal minimum and maximum sizes are what keep the window from being resized.
    QCOMPARE(dialog.minimumSize(), QSize(332, 240));
    QCOMPARE(dialog.maximumSize(), QSize(332, 240));
    const Qt::WindowFlags flags = dialog.windowFlags();
    // The window type is a field of several bits, so it is masked out and compared whole instead
    // of being tested as a single flag.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::MSWindowsFixedSizeDialogHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    QVERIFY(!dialog.isSizeGripEnabled());
    // The design's dialog font, 宋体 at 9 points (12 pixels), or smaller should this machine's
    // face need it (see the label table).
    QCOMPARE(dialog.font().family(), QStringLiteral("宋体"));
    QCOMPARE(dialog.font().weight(), QFont::Normal);
    // pixelSize() is -1 for a font sized in points, so the lower bound also checks that the size
    // was set in pixels.
    QVERIFY(dialog.font().pixelSize() > 0 && dialog.font().pixelSize() <= 12);

    // The whole window, frame and all, is centred on the screen.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect outer = dialog.frameGeometry();
    // The distance is the sum of both axes. One pixel off in x or y passes, which allows for
    // halves rounded to whole pixels; one pixel off in both gives 2 and fails.
    QVERIFY2((outer.center() - screen.center()).manhattanLength() <= 1,
             qPrintable(QStringLiteral("window at %1,%2, %3 x %4 on %5 x %6")
                            .arg(outer.x())
                            .arg(outer.y())
                            .arg(outer.width())
                            .arg(outer.height())
                            .arg(screen.width())
                            .arg(screen.height())));

    // QIcon has no comparison of its own, so both icons are rendered at the same size and compared
    // as images.
    const QImage icon = dialog.windowIcon().pixmap(32, 32).toImage();
    QVERIFY(!icon.isNull());
    QCOMPARE(icon, assets::SettingsIcon().pixmap(32, 32).toImage());

    // No default and no cancel button, now that the dialog is on the screen.
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        // Push buttons in a QDialog are autoDefault unless this is turned off, and showing the
        // dialog can make one of them the default. Enter in a text box would then press it, which
        // enterAndEscapeDoNothing rules out from the keyboard's side.
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
    }
}

void TstSettingsWindow::label5WrapsOntoTwoLines() {
    SettingsWindow dialog;
    QVERIFY(Open(dialog));
    auto* label = Control<QLabel>(dialog, "Label5_0");
    QVERIFY(label->wordWrap());
    // Lay the text out the way the label does, at the label's width.
    QTextLayout layout(label->text(), label->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    // createLine returns an invalid line once the text is used up. The width has to be set on each
    // line before the next is created, as it decides how much text that line takes.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(label->contentsRect().width());
        ++lines;
    }
    layout.endLayout();
    QCOMPARE(lines, 2);
    // The second line starts where the first one ran out of room, not at a line break.
    QVERIFY(!label->text().contains(QLatin1Char('\n')));
}

void TstSettingsWindow::hiddenRowIsNeverSeen() {
    WriteIni(Config("a", "b", "1"));
    SettingsWindow dialog;
    QVERIFY(Open(dialog));
    auto* frame2 = Control<QGroupBox>(dialog, "Frame2");
    for (const char* name : {"Label6", "optPic_0", "optPic_1"}) {
        auto* control = Control<QWidget>(dialog, name);
        QVERIFY2(!control->isVisible(), name);
        // Besides, it lies below the frame's bottom edge, where the frame clips it.
        QVERIFY2(control->parentWidget() == frame2, name);
        // For example, optPic_0 has its top at y 108 and Label6 at 109, while Frame2 is only 103
        // high.
        QVERIFY2(control->y() >= frame2->height(), name);
    }
    // The choice is set all the same.
    QVERIFY(Control<QRadioButton>(dialog, "optPic_1")->isChecked());
}

// Command1 has the focus when the dialog opens, so five Tab presses pass the other four controls
// and return to it. That last step shows that the order is a closed ring.
void TstSettingsWindow::tabOrder() {
    SettingsWindow dialog;
    QVERIFY(Open(dialog));
    QCOMPARE(QApplication::focusWidget(), Control<QWidget>(dialog, "Command1"));
    const QStringList expected{QStringLiteral("cmdCancel"), QStringLiteral("txtWord2"),
                               QStringLiteral("txtWord1"), QStringLiteral("cmdOK"),
                               QStringLiteral("Command1")};
    QStringList visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // Each press goes to whichever control has the focus by then, so one wrong step shifts the
        // rest of the visited list as well.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, expected);
}

void TstSettingsWindow::enterAndEscapeDoNothing_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::newRow("Return in txtWord1") << QStringLiteral("txtWord1") << int(Qt::Key_Return);
    QTest::newRow("Enter in txtWord2") << QStringLiteral("txtWord2") << int(Qt::Key_Enter);
    QTest::newRow("Escape in txtWord1") << QStringLiteral("txtWord1") << int(Qt::Key_Escape);
    QTest::newRow("Escape on Command1") << QStringLiteral("Command1") << int(Qt::Key_Escape);
    QTest::newRow("Escape on cmdOK") << QStringLiteral("cmdOK") << int(Qt::Key_Escape);
}

// The first box is edited before the key is pressed, so a save set off by mistake would change the
// file and fail the comparison with its former bytes.
void TstSettingsWindow::enterAndEscapeDoNothing() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    const QByteArray before = Config("old one", "old two", "0");
    WriteIni(before);
    SettingsWindow dialog;
    QVERIFY(Open(dialog));
    dialog.SetWord1(QStringLiteral("new one"));
    QWidget* target = dialog.findChild<QWidget*>(focus);
    QVERIFY(target != nullptr);
    target->setFocus();
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, static_cast<Qt::Key>(key));
    // Runs the event loop for a moment so that a reaction queued by the key press has happened
    // before the checks.
    QTest::qWait(50);
    QVERIFY(dialog.isVisible());
    // QDialog::Rejected is 0 too, so this check only excludes an accepted dialog. That Escape did
    // not close it is shown by isVisible above.
    QCOMPARE(dialog.result(), 0);
    QCOMPARE(messages_.size(), 0);
    QCOMPARE(ReadIni(), before);
}

void TstSettingsWindow::opening_data() {
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("word1");
    QTest::addColumn<QString>("word2");
    QTest::addColumn<int>("choice");  // checked option button, -1 for none
    QTest::addColumn<QString>("message");

    const QString one = QStringLiteral("第一行");
    const QString two = QStringLiteral("新年快乐");
    // Both texts stay the same in these rows, so only the picture value decides the button and the
    // message.
    const auto full = [](const QByteArray& pic) { return Config(kFirstLineGbk, kNewYearGbk, pic); };
    QTest::newRow("full, picture 0") << true << full("0") << one << two << 0 << QString();
    QTest::newRow("full, picture 1") << true << full("1") << one << two << 1 << QString();
    // The third ground picture, which the picture switch writes, has no option button.
    QTest::newRow("picture 2") << true << full("2") << one << two << -1 << QString();
    // Numbers that only editing the file by hand gives: no button, no message.
    QTest::newRow("picture 7") << true << full("7") << one << two << -1 << QString();
    QTest::newRow("picture -1") << true << full("-1") << one << two << -1 << QString();
    QTest::newRow("picture empty") << true << full("") << one << two << -1 << QString();
    QTest::newRow("picture missing")
        << true << QByteArray("[information]\r\ntext1=a\r\ntext2=b\r\n") << QStringLiteral("a")
        << QStringLiteral("b") << -1 << QString();
    QTest::newRow("no file") << false << QByteArray() << QString() << QString() << -1 << QString();
    // Text that is not a number is reported once both boxes are filled.
    QTest::newRow("picture abc") << true << full("abc") << one << two << -1
                                 << QStringLiteral("错误：类型不匹配");
    // The value is a valid number but lies above 2147483647, the largest signed 32-bit integer, so
    // it gives the overflow message and not the type mismatch of "abc".
    QTest::newRow("picture beyond 32 bits")
        << true << full("99999999999") << one << two << -1 << QStringLiteral("错误：溢出");
    // This file has bare LF line ends and no text1, so it also checks that a missing key gives an
    // empty box while the keys after it are still read.
    QTest::newRow("only text2") << true << QByteArray("[information]\ntext2=x\npicdefault=1\n")
                                << QString() << QStringLiteral("x") << 1 << QString();
}

// Record comes before Open because the message about a bad picture value appears while the dialog
// loads. Finding the expected words in the recorded message proves that both boxes were filled
// before it was shown.
void TstSettingsWindow::opening() {
    QFETCH(bool, withFile);
    QFETCH(QByteArray, file);
    QFETCH(QString, word1);
    QFETCH(QString, word2);
    QFETCH(int, choice);
    QFETCH(QString, message);
    if (withFile) {
        WriteIni(file);
    }
    SettingsWindow dialog;
    Record(dialog);
    QVERIFY(Open(dialog));
    QCOMPARE(dialog.Word1(), word1);
    QCOMPARE(dialog.Word2(), word2);
    // The two checks together cover a choice of -1: neither button may be checked then.
    QCOMPARE(Control<QRadioButton>(dialog, "optPic_0")->isChecked(), choice == 0);
    QCOMPARE(Control<QRadioButton>(dialog, "optPic_1")->isChecked(), choice == 1);
    if (message.isEmpty()) {
        QCOMPARE(messages_.size(), 0);
    } else {
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(messages_[0].text, message);
        QCOMPARE(messages_[0].word1, word1);
        QCOMPARE(messages_[0].word2, word2);
    }
    // The dialog opens whatever the file held, and opening writes nothing.
    QVERIFY(dialog.isVisible());
    // Without a file at the start there must be none afterwards, so opening the dialog does not
    // create one.
    QCOMPARE(QFile::exists(IniFile()), withFile);
    if (withFile) {
        QCOMPARE(ReadIni(), file);
    }
}

// The file gets a different text1 before each round, so the second dialog passes only if it reads
// the file again instead of keeping what the first one loaded.
void TstSettingsWindow::execRunsFormLoadAndReturnsOnClose() {
    WriteIni(Config("a", "b", "0"));
    // The main window opens the dialog this way, once per click.
    for (const QByteArray& line : {QByteArray("first"), QByteArray("second")}) {
        CINIFile ini;
        ini.setINIFileName(IniFile());
        QVERIFY(ini.WriteIniKey(QStringLiteral("information"), QStringLiteral("text1"),
                                QString::fromLatin1(line)));
        SettingsWindow dialog;
        QString seen;
        // exec blocks until the dialog closes, so the click is queued beforehand and runs inside
        // exec's own event loop. By then the dialog has loaded, and seen holds the text read from
        // the file.
        QTimer::singleShot(0, &dialog, [&dialog, &seen] {
            seen = dialog.Word1();
            QTest::mouseClick(Control<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(seen, QString::fromLatin1(line));
    }
    QCOMPARE(messages_.size(), 0);
}

// Saves twice from one open dialog to show that a save neither closes it nor prevents another. The
// texts are read back through CINIFile, so the check covers storing and decoding together.
void TstSettingsWindow::savingTwice() {
    WriteIni(Config("old", "old", "1"));
    SettingsWindow dialog;
    QVERIFY(Open(dialog));
    auto* cmdOK = Control<QPushButton>(dialog, "cmdOK");
    CINIFile ini;
    ini.setINIFileName(IniFile());
    const QString section = QStringLiteral("information");
    const QList<QStringList> saves{{QStringLiteral("下雪了"), QStringLiteral("second line")},
                                   {QStringLiteral("第二次"), QStringLiteral("新年快乐")}};
    for (qsizetype i = 0; i < saves.size(); ++i) {
        Control<QLineEdit>(dialog, "txtWord1")->setText(saves[i][0]);
        Control<QLineEdit>(dialog, "txtWord2")->setText(saves[i][1]);
        QTest::mouseClick(cmdOK, Qt::LeftButton);
        // The count grows by exactly one per save, so a second message for the second line would
        // fail here.
        QCOMPARE(messages_.size(), i + 1);
        QCOMPARE(messages_.last().text, kSaved);
        QVERIFY(dialog.isVisible());
        QCOMPARE(ini.GetIniKey(section, QStringLiteral("text1")), saves[i][0]);
        QCOMPARE(ini.GetIniKey(section, QStringLiteral("text2")), saves[i][1]);
    }
    // The hidden choice is never saved: picdefault keeps its value.
    QCOMPARE(ini.GetIniKey(section, QStringLiteral("picdefault")), QStringLiteral("1"));
}

void TstSettingsWindow::savingEmptyBoxes() {
    WriteIni(Config("one", "two", "0"));
    SettingsWindow dialog;
    QVERIFY(Open(dialog));
    Control<QLineEdit>(dialog, "txtWord1")->clear();
    Control<QLineEdit>(dialog, "txtWord2")->clear();
    QTest::mouseClick(Control<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    QCOMPARE(messages_.size(), 1);
    QCOMPARE(messages_[0].text, kSaved);
    // Both keys stay in the file, with empty values.
    QCOMPARE(ReadIni(), Config("", "", "0"));
}

// Goes through SaveGreeting without a window, because FakeForm can hand over null strings where
// savingEmptyBoxes uses cleared text boxes. Both must leave the same bytes: "text1=" and "text2="
// with nothing after them.
void TstSettingsWindow::nullTextIsSavedAsEmptyValue() {
    WriteIni(Config("one", "two", "0"));
    FakeForm form;  // word1 and word2 are null strings
    QVERIFY(form.word1.isNull());
    settings_dialog::SaveGreeting(form, IniFile());
    QCOMPARE(form.messages, QStringList{kSaved});
    QCOMPARE(ReadIni(), Config("", "", "0"));
}

void TstSettingsWindow::closingSavesNothing_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("关闭") << false;
    QTest::newRow("close box") << true;
}

// Both ways of closing must discard the edits. The inner block destroys the dialog before the file
// is read, so a save made during destruction would be noticed too.
void TstSettingsWindow::closingSavesNothing() {
    QFETCH(bool, closeBox);
    const QByteArray before = Config(kFirstLineGbk, "two", "0");
    WriteIni(before);
    {
        SettingsWindow dialog;
        QVERIFY(Open(dialog));
        dialog.SetWord1(QStringLiteral("edited"));
        dialog.SetWord2(QString());
        if (closeBox) {
            QVERIFY(dialog.close());
        } else {
            QTest::mouseClick(Control<QPushButton>(dialog, "cmdCancel"), Qt::LeftButton);
        }
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    QCOMPARE(ReadIni(), before);
    QCOMPARE(messages_.size(), 0);
    // The next opening shows what the file holds.
    SettingsWindow again;
    QVERIFY(Open(again));
    QCOMPARE(again.Word1(), QStringLiteral("第一行"));
    QCOMPARE(again.Word2(), QStringLiteral("two"));
}

void TstSettingsWindow::unwritableSaveReportsTheFailure() {
    // config.ini inside a "folder" that is a regular file: no user, root included, can write it.
    const QString notAFolder = dir_->filePath(QStringLiteral("program"));
    {
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a folder");
    }
    // Replaces the path from init before the dialog is created, so both loading and saving use the
    // path that cannot exist.
    Snow_Module::IniPath = notAFolder + QStringLiteral("/config.ini");
    SettingsWindow dialog;
    QVERIFY(Open(dialog));
    QCOMPARE(messages_.size(), 0);  // nothing to read is no failure
    dialog.SetWord1(QStringLiteral("one"));
    dialog.SetWord2(QStringLiteral("two"));
    QTest::mouseClick(Control<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
    QCOMPARE(messages_.size(), 1);
    QVERIFY2(messages_[0].text.startsWith(QStringLiteral("错误：")), qPrintable(messages_[0].text));
    // The prefix alone is 3 characters long, so anything longer carries a description.
    QVERIFY(messages_[0].text.size() > 3);  // with a description
    QVERIFY(dialog.isVisible());
    QFile file(notAFolder);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("not a folder"));
}

void TstSettingsWindow::refusedFirstLineStopsTheSave() {
    // A line break cannot be stored in a key: the first line is refused, and the second is not
    // saved under an old first line.
    const QByteArray before = Config("one", "two", "0");
    WriteIni(before);
    FakeForm form;
    form.word1 = QStringLiteral("a\nb");
    form.word2 = QStringLiteral("new two");
    settings_dialog::SaveGreeting(form, IniFile());
    // One message means that the save ended at the first failure: there is neither a success
    // message nor a second failure for text2.
    QCOMPARE(form.messages.size(), 1);
    QVERIFY2(form.messages[0].startsWith(QStringLiteral("错误：")), qPrintable(form.messages[0]));
    // The unchanged text2=two shows that the first line is written first and that its failure
    // keeps the second, valid one from being stored.
    QCOMPARE(ReadIni(), before);
}

void TstSettingsWindow::textOutsideGbkSurvives_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("emoji") << QStringLiteral("😀");
    QTest::newRow("extension B") << QStringLiteral("𠀀");
    QTest::newRow("mixed") << QStringLiteral("新年😀快乐 𠀀 Ω é");
}

// There is no config.ini at the start, so the save also has to create it. The second box gets the
// text doubled, so swapped keys would be noticed, and a new dialog reads the file to prove that
// the text was stored and not just kept in the boxes.
void TstSettingsWindow::textOutsideGbkSurvives() {
    QFETCH(QString, text);
    {
        SettingsWindow dialog;
        QVERIFY(Open(dialog));
        dialog.SetWord1(text);
        dialog.SetWord2(text + text);
        QTest::mouseClick(Control<QPushButton>(dialog, "cmdOK"), Qt::LeftButton);
        QCOMPARE(messages_.size(), 1);
        QCOMPARE(messages_[0].text, kSaved);
    }
    SettingsWindow reopened;
    QVERIFY(Open(reopened));
    QCOMPARE(reopened.Word1(), text);
    QCOMPARE(reopened.Word2(), text + text);
}

void TstSettingsWindow::viewTemplateOpensTheProgramFolder() {
    UrlRecorder recorder;
    // Sends file URLs to the recorder instead of the desktop. Qt does not take ownership, so the
    // recorder has to live until the handler is unset below.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    {
        SettingsWindow dialog;
        QVERIFY(Open(dialog));
        QTest::mouseClick(Control<QPushButton>(dialog, "Command1"), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        // A path is handed over as it is: nothing in it is read as a command.
        const QString odd = dir_->filePath(QStringLiteral("a b;$(touch x)&'\"#%"));
        settings_dialog::OpenFilesFolder(odd);
        // The first URL came from the click on Command1, the second from the direct call with the
        // odd path.
        QCOMPARE(recorder.urls.size(), 2);
        QCOMPARE(recorder.urls[1].toLocalFile(), odd);
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(recorder.urls[0], QUrl::fromLocalFile(AppPath()));
    QCOMPARE(messages_.size(), 0);
    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("x"))));
}

QTEST_MAIN(TstSettingsWindow)
#include "tst_settings_window.moc"
