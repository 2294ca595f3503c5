// Every label of both windows shows its text whole: laid out in the label's own font at its
// width, the text's ink lies inside the label's rectangle, on as many lines as the design shows
// (two for Label5(0), one for every other; all labels align their text to the top). Each label is
// drawn as it is and again with room to spare below (and to the right, for left-aligned labels,
// whose text does not move then): ink in the spare room is text the label cuts off.
#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QtTest>

#include "commands/clock.h"
#include "scene/random_source.h"
#include "ui/menu_bar.h"
#include "ui/scene_window/ground_pictures.h"
#include "ui/scene_window/scene_window.h"
#include "ui/settings_window/settings_window.h"

namespace {
// The pixels where the label with its text differs from the label without it.
QImage Ink(QLabel* label, QSize size) {
    const QString text = label->text();
    const QSize kept = label->size();
    label->resize(size);
    const QImage with = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    label->setText(QString());
    const QImage without = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    label->setText(text);
    label->resize(kept);
    QImage ink(with.size(), QImage::Format_Mono);
    ink.fill(0);
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            ink.setPixel(x, y, with.pixel(x, y) != without.pixel(x, y) ? 1 : 0);
        }
    }
    return ink;
}

QRect InkBounds(const QImage& ink) {
    QRect bounds;
    for (int y = 0; y < ink.height(); ++y) {
        for (int x = 0; x < ink.width(); ++x) {
            if (ink.pixelIndex(x, y) != 0) {
                bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return bounds;
}

// The lines of text the ink covers, counted from the label's top edge in the font's line
// spacing (the lines of a Song face touch, so no blank row need part them).
int InkLines(const QRect& bounds, const QFont& font) {
    const int spacing = QFontMetrics(font).lineSpacing();
    return (bounds.bottom() + 1 + spacing / 2) / spacing;
}
}  // namespace

class TstLabelText : public QObject {
    Q_OBJECT
  private slots:
    void textFitsTheLabel_data();
    void textFitsTheLabel();
};

void TstLabelText::textFitsTheLabel_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");  // in place of the design's caption, when given
    QTest::addColumn<int>("lines");
    for (const char* name : {"Label1", "Label2", "Label6", "Label3", "Label4", "Label5_1"}) {
        QTest::addRow("frmSet %s", name) << "frmSet" << name << QString() << 1;
    }
    QTest::addRow("frmSet Label5_0") << "frmSet"
                                     << "Label5_0" << QString() << 2;
    for (const char* name : {"lblExit", "lblClear", "lblChange", "lblSave", "lblSet", "lblTime",
                             "lblVellora", "lblInfo"}) {
        QTest::addRow("menuBar %s", name) << "menuBar" << name << QString() << 1;
    }
    // The clock as it reads once it ticks, in the user's locale.
    QTest::addRow("menuBar lblTime ticking")
        << "menuBar"
        << "lblTime" << commands::ClockText(QDateTime(QDate(2026, 12, 28), QTime(23, 58, 58))) << 1;
}

void TstLabelText::textFitsTheLabel() {
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, lines);

    SettingsWindow dialog;
    GroundPictures grounds;
    ClockRandom random;
    SceneWindow::Options options;
    options.geometry = QRect(0, 0, 1024, 768);
    SceneWindow sceneWindow(options, grounds, random);
    MenuBar menuBar(sceneWindow, {});
    QWidget* owner = window == QStringLiteral("frmSet") ? static_cast<QWidget*>(&dialog)
                                                        : static_cast<QWidget*>(&sceneWindow);
    auto* label = owner->findChild<QLabel*>(name);
    QVERIFY(label != nullptr);
    if (!text.isEmpty()) {
        label->setText(text);
    }
    QVERIFY(!label->text().isEmpty());

    const QSize size = label->size();
    const bool left = label->alignment().testFlag(Qt::AlignLeft);
    // Room to spare: more lines below; to the right only where the text would not move.
    const QSize roomy(left && !label->wordWrap() ? size.width() * 3 : size.width(),
                      size.height() * 4);
    const QImage ink = Ink(label, roomy);
    const QRect bounds = InkBounds(ink);
    QVERIFY2(!bounds.isEmpty(), "the label draws nothing");
    QVERIFY2(QRect(QPoint(0, 0), size).contains(bounds),
             qPrintable(QStringLiteral("text at %1,%2 %3 x %4, label %5 x %6, font %7 %8 px")
                            .arg(bounds.x())
                            .arg(bounds.y())
                            .arg(bounds.width())
                            .arg(bounds.height())
                            .arg(size.width())
                            .arg(size.height())
                            .arg(label->font().family())
                            .arg(QFontInfo(label->font()).pixelSize())));
    QCOMPARE(InkLines(bounds, label->font()), lines);
    // As the label shows itself, at its own size, nothing is lost either.
    QCOMPARE(InkBounds(Ink(label, size)), bounds);
}

QTEST_MAIN(TstLabelText)
#include "tst_label_text.moc"
