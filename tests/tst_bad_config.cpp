// A damaged config.ini (binary, huge, full of NUL bytes, no GB18030 text) never stops the show:
// start-up prints whatever lines the file yields, reports a picdefault that is no number, and
// leaves the file alone; the ground-picture switch changes its picdefault entry and nothing else.
#include <QRandomGenerator>
#include <QtTest>

#include "platform/desktop/message_box.h"
#include "platform/surface/surface.h"
#include "scene/snow_scene.h"
#include "settings/cini_file.h"
#include "settings/private_profile.h"
#include "support/fake_port.h"
#include "ui/scene_window/fonts.h"

namespace {
constexpr qsizetype kHugeSize = 10 * 1024 * 1024;

QByteArray Fixture(const char* name) {
    QFile file(QStringLiteral(DRIFTMERE_TEST_DATA "/bad_config/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray Noise(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(20081224);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// A scene on a 1024 x 768 surface whose program folder is a temporary folder holding the given
// config.ini and the shipped snowtemp.bmp.
struct Show {
    explicit Show(const QByteArray& config) : surface(1024, 768) {
        surface.SetFont(GreetingFont());
        port.appPath = dir.path();
        for (int i = 0; i < 3; ++i) {
            QImage picture(1024, 150, QImage::Format_RGB32);
            picture.fill(qRgb(40 * (i + 1), 200, 100));
            port.boxes[static_cast<size_t>(i)].SetPicture(picture);
        }
        QFile::copy(QStringLiteral(DRIFTMERE_SOURCE_DIR "/ui/assets/snowtemp.bmp"),
                    dir.filePath(QStringLiteral("snowtemp.bmp")));
        QFile file(ConfigPath());
        if (file.open(QIODevice::WriteOnly)) {
            file.write(config);
        }
    }
    QString ConfigPath() const { return dir.filePath(QStringLiteral("config.ini")); }
    QByteArray Config() const {
        QFile file(ConfigPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void Start() {
        scene.Start(true);
        scene.PaintGround();
    }

    QTemporaryDir dir;
    Surface surface;
    ScriptedRandom random;
    FakePort port;
    FlakeTable flakes{};
    SnowScene scene{surface, random, port, flakes};
};
}  // namespace

class TstBadConfig : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();
    void startsAndKeepsTheFile_data();
    void startsAndKeepsTheFile();

  private:
    QStringList boxes_;
    MessageHook previousHook_;
};

void TstBadConfig::init() {
    // The scene reports through its port; a box shown anyway is recorded, never left open.
    boxes_.clear();
    previousHook_ = SetMessageHook([this](const QString& text) { boxes_ << text; });
}

void TstBadConfig::cleanup() {
    SetMessageHook(previousHook_);
}

void TstBadConfig::startsAndKeepsTheFile_data() {
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("text1");
    QTest::addColumn<QString>("text2");
    QTest::addColumn<QStringList>("failures");
    QTest::addColumn<int>("picIndex");
    // The picdefault value as the file holds it; null when the file has no such entry.
    QTest::addColumn<QByteArray>("picdefault");

    const QStringList none;
    const QStringList mismatch{QStringLiteral("类型不匹配")};
    const QString empty;

    QTest::newRow("binary noise") << Fixture("random_binary.ini") << empty << empty << none << 0
                                  << QByteArray();
    QTest::newRow("binary with the keys inside")
        << Fixture("binary_with_keys.ini") << QStringLiteral("雪花飘飘")
        << QStringLiteral("新年快乐") << mismatch << 0 << QByteArray("\x01\xfe\x00\xff", 4);
    QTest::newRow("NUL bytes only")
        << Fixture("nul_bytes.ini") << empty << empty << none << 0 << QByteArray();
    QTest::newRow("NUL bytes between the lines")
        << Fixture("nul_between_lines.ini") << QStringLiteral("大雪") << QStringLiteral("小雪")
        << none << 2 << QByteArray("2");
    // Each byte that starts no character, and the character cut off at the end of a value,
    // reads as one replacement character.
    QTest::newRow("invalid byte sequences")
        << Fixture("invalid_sequences.ini") << QStringLiteral("\uFFFD ok\uFFFD")
        << QStringLiteral("蜡\uFFFD\uFFFD") << mismatch << 0 << QByteArray("\xa3\xb1");
    // UTF-8 bytes read as GB18030 make other characters.
    QTest::newRow("UTF-8 text") << Fixture("utf8_text.ini") << QStringLiteral("闆\uE047姳")
                                << QStringLiteral("蹇\uE0A1箰") << none << 1 << QByteArray("1");
    QTest::newRow("UTF-16 text") << Fixture("utf16.ini") << empty << empty << none << 0
                                 << QByteArray();
    QTest::newRow("10 MB of noise before the keys")
        << Noise(kHugeSize) +
               "\r\n[information]\r\ntext1=" + profile::EncodeText(QStringLiteral("大雪纷飞")) +
               "\r\ntext2=x\r\npicdefault=\xff\xff\r\n"
        << QStringLiteral("大雪纷飞") << QStringLiteral("x") << mismatch << 0
        << QByteArray("\xff\xff");
    // A value is read into a buffer of 1024 bytes: the first 1023 of them count.
    QTest::newRow("one value of 10 MB")
        << "[information]\r\ntext1=" + QByteArray(kHugeSize, 'a') +
               "\r\ntext2=" + profile::EncodeText(QStringLiteral("尾")) + "\r\npicdefault=1\r\n"
        << QString(1023, u'a') << QStringLiteral("尾") << none << 1 << QByteArray("1");
}

void TstBadConfig::startsAndKeepsTheFile() {
    QFETCH(QByteArray, config);
    QFETCH(QString, text1);
    QFETCH(QString, text2);
    QFETCH(QStringList, failures);
    QFETCH(int, picIndex);
    QFETCH(QByteArray, picdefault);
    QVERIFY(!config.isEmpty());

    Show show(config);
    show.Start();

    // The show starts, with the report where picdefault is no number, and nothing else.
    QCOMPARE(show.port.failures, failures);
    QVERIFY(boxes_.isEmpty());
    QCOMPARE(show.scene.GroundIndex(), picIndex);
    QVERIFY2(show.Config() == config, "start-up changed config.ini");
    const QImage started = show.surface.image().copy();

    // The snow falls.
    for (int frame = 0; frame < 3; ++frame) {
        show.scene.Frame();
    }

    // The switch writes picdefault and leaves every other byte as it was.
    show.scene.SwitchGround();
    const int next = (picIndex + 1) % 3;
    QCOMPARE(show.scene.GroundIndex(), next);
    const QByteArray after = show.Config();
    const QByteArray written = "picdefault=" + QByteArray::number(next);
    if (picdefault.isNull()) {
        // A file without the entry gets the section and the key added at its end.
        QVERIFY2(after.startsWith(config), "the switch changed the file's bytes");
        QByteArray added = after.mid(config.size());
        added.replace('\r', "");
        const QByteArray entry = "[information]\n" + written + "\n";
        QVERIFY2(added == entry || added == "\n" + entry, added.constData());
    } else {
        QByteArray expected = config;
        const QByteArray old = "picdefault=" + picdefault;
        const qsizetype at = expected.indexOf(old);
        QVERIFY(at >= 0);
        expected.replace(at, old.size(), written);
        QVERIFY2(after == expected, "the switch changed more than picdefault");
    }
    CINIFile ini;
    ini.setINIFileName(show.ConfigPath());
    QCOMPARE(ini.GetIniKey(QStringLiteral("information"), QStringLiteral("picdefault")),
             QString::number(next));
    QCOMPARE(show.port.failures, failures);

    // The screen was what a clean file with the lines that the damaged one yields gives. (This
    // comes last: each start-up points the program's configuration path at its own folder.)
    Show clean("[information]\r\ntext1=" + profile::EncodeText(text1) +
               "\r\ntext2=" + profile::EncodeText(text2) +
               "\r\npicdefault=" + QByteArray::number(picIndex) + "\r\n");
    clean.Start();
    QVERIFY(clean.port.failures.isEmpty());
    QVERIFY2(started == clean.surface.image(), "the greeting differs");
}

QTEST_MAIN(TstBadConfig)
#include "tst_bad_config.moc"
