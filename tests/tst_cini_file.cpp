// CINIFile over real files: the read contract (leading spaces, NUL bytes, the 1023-byte cut),
// round trips between instances, byte-exact writes, deletes, and writes that cannot happen.

#ifndef _WIN32
#include <unistd.h>
#endif

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <cstring>

#include "platform/text/text_codec.h"
#include "settings/cini_file.h"
#include "settings/config_keys.h"
#include "support/runnable_copy.h"
#include "tst_ini_files.h"

namespace {

// Run as `tst_cini_file --write-as-helper <path> <section> <key> <value>`, the test binary does
// one write and exits 0 on success; the tests start it as another user.
constexpr char kHelperFlag[] = "--write-as-helper";
// setpriv gets this as both the user id and the group id; it is a string because it is pasted
// straight into command-line options.
constexpr char kNobody[] = "65534";

QString Fixture(const QString& name) {
    return QStringLiteral(DRIFTMERE_TEST_DATA "/ini/") + name;
}

// Calling this again for the read-back gives an instance that took no part in the write, so the
// value cannot come from a member of the writing object.
CINIFile At(const QString& path) {
    CINIFile ini;
    ini.setINIFileName(path);
    return ini;
}

// "圣诞快乐" and "新年快乐" in GBK.
const QByteArray kMerryChristmas("\xca\xa5\xb5\xae\xbf\xec\xc0\xd6");
// Spelled as bytes, so the expected file contents do not depend on the codec under test.
// writeKeepsEveryOtherByte needs this sequence to occur exactly once in format.ini.
const QByteArray kHappyNewYear("\xd0\xc2\xc4\xea\xbf\xec\xc0\xd6");

}  // namespace

// Qt Test runs the private slots, and a slot ending in _data supplies the rows for the slot it is
// named after. The tests that write create their own temporary folder, so they do not depend on
// each other's files or order.
class TstCiniFile : public QObject {
    Q_OBJECT

  private slots:
    void iniFileName();
    void getIniKey_data();
    void getIniKey();
    void roundTripBetweenInstances_data();
    void roundTripBetweenInstances();
    void newFileIsGb18030WithCrlf();
    void writeTwiceKeepsOnlySecond();
    void writeKeepsEveryOtherByte();
    void deleteKeyAndSection();
    void deleteOfMissingChangesNothing();
    void unwritable_data();
    void unwritable();
    void defaultConfig();

  private:
    // Declared outside the slots section so that Qt Test does not run it as a test.
    static bool RunAsNobody(const QStringList& args, QString* output);
};

void TstCiniFile::iniFileName() {
    CINIFile ini;
    QCOMPARE(ini.INIFileName(), QString());
    // The ".." and the blank show that the name comes back exactly as given, neither normalised
    // nor made absolute. The file need not exist.
    const QString path = QStringLiteral("relative/../配置 文件.ini");
    ini.setINIFileName(path);
    QCOMPARE(ini.INIFileName(), path);
}

// GetIniKey reports no failure: a missing file, section or key reads as an empty string, just like
// an entry with an empty value. The rows that expect "" therefore cannot tell these cases apart.
void TstCiniFile::getIniKey_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QString f("format.ini");
    const QString info("information");
    QTest::newRow("section and key ignore case") << f << info << "TEXT1" << u"圣诞快乐"_qs;
    QTest::newRow("blanks and tabs around key and value") << f << info << "text2" << u"新年快乐"_qs;
    // Trimming happens inside the quotes too, but at the front only: the two blanks at the end are
    // part of the expected value.
    QTest::newRow("quoted: leading spaces go, trailing stay")
        << f << info << "padded" << u"前后有空格  "_qs;
    QTest::newRow("single quotes") << f << info << "single" << u"单引号"_qs;
    QTest::newRow("unmatched quote kept") << f << info << "unmatched" << u"\"只有开头"_qs;
    QTest::newRow("inner quotes kept") << f << info << "inner"
                                       << "a\"b\"c";
    QTest::newRow("empty value") << f << info << "empty"
                                 << "";
    QTest::newRow("line without equals is no key") << f << info << u"这一行没有等号"_qs << "";
    QTest::newRow("comment line harmless") << f << info << u"; 问候语的配置"_qs << "";
    QTest::newRow("key before any section") << f << info << "orphan"
                                            << "";
    // In GBK this key is 81 41 and the next row's key is 81 61. The second bytes are "A" and "a"
    // in ASCII, so ignoring case byte by byte would merge the two keys, and one row would get the
    // other's value.
    QTest::newRow("upper-case trail byte") << f << info << u"丄"_qs << u"大写字母尾字节"_qs;
    QTest::newRow("lower-case trail byte") << f << info << u"乤"_qs << u"小写字母尾字节"_qs;
    // A second byte can equal an ASCII bracket, so a search for the end of the header that ignores
    // character boundaries would cut the section name in the middle of a character.
    QTest::newRow("bracket trail byte in a blank-padded header")
        << f << u"癩节"_qs << u"键"_qs << u"值"_qs;
    // When a section name occurs twice, the lookup stays in the first one, even for a key that
    // only the second one has.
    QTest::newRow("second section of a name not read") << f << info << "only2"
                                                       << "";
    QTest::newRow("first of duplicate keys") << f << "DUP"
                                             << "K" << u"第一个"_qs;
    QTest::newRow("missing section") << f << "nosuch"
                                     << "text1"
                                     << "";
    QTest::newRow("missing key") << f << info << "text3"
                                 << "";
    QTest::newRow("missing file") << "absent.ini" << info << "text1"
                                  << "";
    QTest::newRow("LF line ends") << "lf.ini" << info << "text1" << u"圣诞快乐"_qs;
    QTest::newRow("LF line ends, leading blank") << "lf.ini" << info << "text2" << u"新年快乐"_qs;
    // Each character takes two bytes, so 511 of them fill 1022. The 512th would end at byte 1024,
    // past the limit of 1023, and is dropped whole instead of leaving half a character.
    QTest::newRow("1023 bytes, double-byte character not split")
        << "long.ini" << info << "text1" << u"中"_qs.repeated(511);
    // One byte for "a" and 1022 for the rest make exactly 1023, so the last character still fits.
    QTest::newRow("1023 bytes exactly") << "long.ini" << info << "text2"
                                        << "a" + u"中"_qs.repeated(511);
    // 2 + 255 * 4 = 1022 bytes. The one byte left cannot hold another four-byte character, so none
    // of it is read.
    QTest::newRow("1023 bytes, four-byte character not split") << "long.ini" << info << "text3"
                                                               << "ab" + u"😀"_qs.repeated(255);
    QTest::newRow("NUL inside value removed, space kept") << "binary.ini"
                                                          << "s"
                                                          << "k1"
                                                          << "a b";
    // The trim of leading spaces has to come before the NUL is removed: it stops at the NUL, which
    // keeps the two spaces behind it. In the other order they would be lost.
    QTest::newRow("spaces after a leading NUL kept") << "binary.ini"
                                                     << "s"
                                                     << "k2"
                                                     << "  x";
    QTest::newRow("broken character read as replacement")
        << "binary.ini"
        << "s"
        << "k3" << QString(QChar::ReplacementCharacter);
    QTest::newRow("after binary noise, last line ending in CR") << "binary.ini"
                                                                << "s"
                                                                << "k4"
                                                                << "ok";
}

// Text outside GBK is stored only where the system converts all of GB18030: Windows without its
// code page 54936 (Wine 8, for one) writes such characters as "?", as the design allows. True
// for the rows about such text there.
static bool BeyondGbkOnGbkOnlySystem() {
    // The rows are picked by words in their names, so renaming a row that contains "four-byte" or
    // "outside GBK" changes whether it is skipped.
    const QByteArray row(QTest::currentDataTag());
    return !CodecCoversGb18030() && (row.contains("four-byte") || row.contains("outside GBK"));
}

void TstCiniFile::getIniKey() {
    // In a data-driven test this skips the current row only; the rest still run.
    if (BeyondGbkOnGbkOnlySystem()) QSKIP("this system converts GBK only");
    QFETCH(QString, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(At(Fixture(file)).GetIniKey(section, key), expected);
}

void TstCiniFile::roundTripBetweenInstances_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("Chinese") << u"圣诞快乐"_qs << u"圣诞快乐"_qs;
    QTest::newRow("outside GBK") << u"𠀀😀€"_qs << u"𠀀😀€"_qs;
    // Not symmetric: the spaces at the front are lost on the way through the file, those at the
    // end survive.
    QTest::newRow("spaces at both ends") << "  two  "
                                         << "two  ";
    QTest::newRow("tab at the start") << "\tx"
                                      << "\tx";
    // Reading strips a matching pair of quotes, as the rows of getIniKey expect, so this text
    // survives only if the write stores more than the bare value. The same goes for the single
    // quotes below.
    QTest::newRow("quoted") << "\"q\""
                            << "\"q\"";
    QTest::newRow("single-quoted") << "'q'"
                                   << "'q'";
    // The first equals sign ends the key; later ones belong to the value, and a semicolon inside a
    // value starts no comment.
    QTest::newRow("equals and semicolon") << "a=b;c"
                                          << "a=b;c";
    QTest::newRow("brackets") << "[x]"
                              << "[x]";
    // A missing key would read back the same, so here it is the result of WriteIniKey that shows
    // the write took place.
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("digits") << "0"
                            << "0";
}

void TstCiniFile::roundTripBetweenInstances() {
    if (BeyondGbkOnGbkOnlySystem()) QSKIP("this system converts GBK only");
    QFETCH(QString, value);
    QFETCH(QString, readBack);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("config.ini");
    QString error;
    QVERIFY(At(path).WriteIniKey(u"information"_qs, u"text1"_qs, value, &error));
    // A successful write must leave the caller's error text empty.
    QVERIFY(error.isEmpty());
    QCOMPARE(At(path).GetIniKey(u"information"_qs, u"text1"_qs), readBack);
}

void TstCiniFile::newFileIsGb18030WithCrlf() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("config.ini");
    QVERIFY(At(path).WriteIniKey(u"information"_qs, u"text1"_qs, u"圣诞快乐"_qs));
    // The raw bytes are compared, since a read through CINIFile would also pass if writer and
    // reader shared the same wrong encoding or line ends.
    QCOMPARE(ReadAll(path), "[information]\r\ntext1=" + kMerryChristmas + "\r\n");
}

void TstCiniFile::writeTwiceKeepsOnlySecond() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("config.ini");
    const CINIFile ini = At(path);
    QVERIFY(ini.WriteIniKey("information", "picdefault", "1"));
    // Section and key are matched without regard to case, so this replaces the entry above instead
    // of adding one, and the file keeps the spelling of the first write.
    QVERIFY(ini.WriteIniKey("INFORMATION", "PicDefault", "2"));
    QCOMPARE(At(path).GetIniKey("information", "picdefault"), "2");
    QCOMPARE(ReadAll(path), QByteArray("[information]\r\npicdefault=2\r\n"));
}

void TstCiniFile::writeKeepsEveryOtherByte() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("config.ini");
    const QByteArray original = ReadAll(Fixture("format.ini"));
    QVERIFY(!original.isEmpty());
    // QByteArray::replace below changes every occurrence, so the expected bytes are right only if
    // the old value occurs once.
    QCOMPARE(original.count(kHappyNewYear), 1);
    QVERIFY(WriteAll(path, original));

    // The new value is four bytes long and the old one eight, so everything after it moves. The
    // blanks and tabs around the value must stay as well.
    QVERIFY(At(path).WriteIniKey("information", "text2", "2024"));
    QByteArray expected = original;
    expected.replace(kHappyNewYear, "2024");
    QCOMPARE(ReadAll(path), expected);
}

void TstCiniFile::deleteKeyAndSection() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("config.ini");
    QVERIFY(WriteAll(path, "[information]\r\ntext1=" + kMerryChristmas +
                               "\r\ntext2=" + kHappyNewYear + "\r\n\r\n[other]\r\nk=v\r\n"));
    const CINIFile ini = At(path);

    // The whole line goes, with its line end; a blank line in its place would fail the comparison
    // below.
    QVERIFY(ini.DelIniKey("information", "TEXT1"));
    QCOMPARE(ini.GetIniKey("information", "text1"), "");
    QCOMPARE(ReadAll(path),
             "[information]\r\ntext2=" + kHappyNewYear + "\r\n\r\n[other]\r\nk=v\r\n");

    // The section's header, its remaining key and the blank line before the next header all go, so
    // the file then starts at [other].
    QVERIFY(ini.DelIniSec("Information"));
    QCOMPARE(ini.GetIniKey("information", "text2"), "");
    QCOMPARE(ini.GetIniKey("other", "k"), "v");
    QCOMPARE(ReadAll(path), QByteArray("[other]\r\nk=v\r\n"));
}

void TstCiniFile::deleteOfMissingChangesNothing() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString absent = dir.filePath("absent.ini");
    // Deleting what is not there counts as success, and it must not create the file either.
    QVERIFY(At(absent).DelIniKey("information", "text1"));
    QVERIFY(At(absent).DelIniSec("information"));
    QVERIFY(!QFile::exists(absent));

    const QString path = dir.filePath("config.ini");
    const QByteArray original("[information]\r\ntext1=x\r\n");
    QVERIFY(WriteAll(path, original));
    // Taken before the deletes: a rewrite with identical bytes would pass the comparison of
    // contents, so the time of the last change is compared too.
    const QDateTime written = QFileInfo(path).lastModified();
    QVERIFY(At(path).DelIniKey("information", "text2"));
    // The key exists, but in another section, so the delete must not find it.
    QVERIFY(At(path).DelIniKey("other", "text1"));
    QVERIFY(At(path).DelIniSec("other"));
    QCOMPARE(ReadAll(path), original);
    QCOMPARE(QFileInfo(path).lastModified(), written);
}

// Each row makes a file or folder that the writer really cannot change, root or not: a path under
// a regular file, a file under /proc, or a folder or file that another user may not write.
void TstCiniFile::unwritable_data() {
    // unwritable() branches on this text. A kind it does not know ends up in its last branch,
    // which writes as another user.
    QTest::addColumn<QString>("kind");
    QTest::newRow("parent is a regular file") << "under file";
    QTest::newRow("file under /proc") << "proc";
    QTest::newRow("read-only folder, other user") << "folder";
    QTest::newRow("new file in read-only folder, other user") << "folder, new file";
    QTest::newRow("read-only file in writable folder, other user") << "file";
}

void TstCiniFile::unwritable() {
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray original("[information]\r\ntext1=old\r\n");
    QString path = dir.filePath("config.ini");
    bool asNobody = false;

    if (kind == "under file") {
        QVERIFY(WriteAll(dir.filePath("plain"), "not a folder"));
        path = dir.filePath("plain/config.ini");
    } else if (kind == "proc") {
        path = QStringLiteral("/proc/version");
        if (!QFile::exists(path)) QSKIP("no /proc here");
    } else {
        asNobody = true;
        const bool folderWritable = kind == "file";
        // A temporary folder is open to its owner only. Others need read and execute rights here,
        // or the writer would fail to reach the file instead of failing to write it.
        QFile::Permissions folder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                    QFile::ExeOther;
        // On Unix, renaming a new file over an old one needs write access to the folder, not to
        // the file. With the folder open, the write must still fail because the file is read-only.
        if (folderWritable) folder |= QFile::WriteGroup | QFile::WriteOther;
        QVERIFY(QFile::setPermissions(dir.path(), folder));
        if (kind != "folder, new file") {
            // In the read-only folder the file itself may be written, so only the folder stops
            // the write; in the writable folder the file is read-only.
            QVERIFY(WriteAll(path, original));
            QFile::Permissions file = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
            if (!folderWritable) file |= QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
            QVERIFY(QFile::setPermissions(path, file));
        }
    }
    // Recorded before the attempt because the rows differ: the file exists for "proc", "folder"
    // and "file", but not for "under file" and "folder, new file".
    const bool existed = QFile::exists(path);
    const QByteArray before = ReadAll(path);

    bool ok = false;
    QString error;
    if (asNobody) {
        // Failure is the expected result below, so a helper that cannot start would look like a
        // refused write. The trial run without arguments tells the two apart and skips the row.
        if (!RunAsNobody({}, nullptr)) QSKIP("cannot run a writer as another user here");
        ok = RunAsNobody({path, "information", "text1", u"新的"_qs}, &error);
    } else {
        ok = At(path).WriteIniKey("information", "text1", u"新的"_qs, &error);
    }
    QVERIFY(!ok);
    // The message has to name the file in the form the user's system shows paths.
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    QCOMPARE(QFile::exists(path), existed);
    QCOMPARE(ReadAll(path), before);
    // Guards the set-up: without it, a file that never got its contents would still compare equal
    // before and after.
    if (kind == "folder" || kind == "file") QCOMPARE(before, original);
    // No temporary file is left behind.
    if (asNobody) {
        // Hidden files are listed too, since a leftover temporary file may have a name starting
        // with a dot.
        const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        QCOMPARE(left, existed ? QStringList{"config.ini"} : QStringList{});
    }
}

// Runs this binary as user nobody to do one write. With no args it only checks that this can be
// done at all (setpriv present, the binary reachable, the user really not root).
bool TstCiniFile::RunAsNobody(const QStringList& args, QString* output) {
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (setpriv.isEmpty()) return false;
    const QString self = RunnableCopyOfSelf();
    if (self.isEmpty()) return false;
    // Clearing the groups drops those inherited from the starting process, so that none of them
    // grants the write the test expects to be refused.
    QStringList all{"--reuid=" + QString(kNobody), "--regid=" + QString(kNobody), "--clear-groups",
                    self, kHelperFlag};
    all += args;
    QProcess process;
    process.start(setpriv, all);
    if (!process.waitForFinished(60000)) return false;
    // Filled in before the exit code is looked at, because the error text matters most when the
    // helper fails.
    if (output) *output = QString::fromUtf8(process.readAllStandardOutput());
    // The exit code means something only after a normal exit, so a crash counts as failure
    // whatever the code says.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void TstCiniFile::defaultConfig() {
    const QString path = QStringLiteral(DRIFTMERE_TEST_DATA "/../../data/config.ini");
    const CINIFile ini = At(path);
    QCOMPARE(ini.GetIniKey(config::kSection, config::kText1), u"圣诞快乐"_qs);
    QCOMPARE(ini.GetIniKey(config::kSection, config::kText2), u"新年快乐"_qs);
    const config::Int32Result pic =
        config::ToInt32(ini.GetIniKey(config::kSection, config::kPicDefault));
    QVERIFY(pic.ok);
    QCOMPARE(pic.value, 0);
    // Compares the whole shipped file, so any change to it, even an added comment or key, has to
    // be made here too.
    QCOMPARE(ReadAll(path), "[information]\r\ntext1=" + kMerryChristmas +
                                "\r\ntext2=" + kHappyNewYear + "\r\npicdefault=0\r\n");
}

// Whether this process has root's rights. Never so on Windows, where the tests that write as
// another user do not run (there is no setpriv).
static bool RunsAsRoot() {
#ifdef _WIN32
    return false;
#else
    // The effective user id is the one that file access is checked against.
    return geteuid() == 0;
#endif
}

// Written by hand instead of using QTEST_MAIN, because the helper call must be caught before Qt
// Test sees the arguments, which it would take for its own options.
int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], kHelperFlag) == 0) {
        if (argc == 2) return RunsAsRoot() ? 1 : 0;  // the check of RunAsNobody
        // The program name, the flag and four values make six; their order must match the list
        // that unwritable() passes to RunAsNobody.
        if (argc != 6) return 2;
        QString error;
        const bool ok = At(QString::fromLocal8Bit(argv[2]))
                            .WriteIniKey(QString::fromUtf8(argv[3]), QString::fromUtf8(argv[4]),
                                         QString::fromUtf8(argv[5]), &error);
        // Standard output is the channel back to the test: RunAsNobody reads it as UTF-8 and hands
        // it on as the error text.
        std::fputs(error.toUtf8().constData(), stdout);
        return ok ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    TstCiniFile test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cini_file.moc"
