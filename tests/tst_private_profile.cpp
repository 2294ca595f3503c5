// The private-profile layer on bytes: how a file's content reads, what a write makes of it, and
// the file side (creating, refusing, large and strange files).

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/private_profile.h"
#include "tst_ini_files.h"

namespace {

// "中" and "😀" in GB18030.
const QByteArray kZhong("\xd6\xd0");
// The second and fourth bytes are 0x39 and 0x36, the ASCII digits 9 and 6, so code that judges
// single bytes would take half of this character for plain text.
const QByteArray kEmoji("\x94\x39\xfc\x36");

}  // namespace

// Qt Test runs each private slot as a test, and a slot with a _data partner once per row of that
// table. The first three pairs work on byte arrays in memory. The five tests after them touch the
// disk, each in a temporary folder of its own, so they do not depend on running order.
class TstPrivateProfile : public QObject {
    Q_OBJECT

  private slots:
    void findValue_data();
    void findValue();
    void cutToBuffer_data();
    void cutToBuffer();
    void editContent_data();
    void editContent();
    void readsDefaultWhenMissing();
    void writeCreatesFileAndDeleteOfMissingDoesNot();
    void refusedWriteLeavesFileAlone();
    void unreadableFileIsNotOverwritten();
    void largeStrangeFile();
};

// Each row is a lookup and its outcome. findValue() compares value only where found is true, so
// rows that expect nothing leave it empty.
void TstPrivateProfile::findValue_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QByteArray>("value");

    // Shared by the rows that vary just the names asked for.
    const QByteArray plain("[a]\r\nx=1\r\n");
    QTest::newRow("plain") << plain << QByteArray("a") << QByteArray("x") << true
                           << QByteArray("1");
    QTest::newRow("names ignore case")
        << plain << QByteArray("A") << QByteArray("X") << true << QByteArray("1");
    // Blanks and tabs around the names asked for are dropped before comparing, as they are around
    // the names in the content.
    QTest::newRow("given names trimmed")
        << plain << QByteArray(" a\t") << QByteArray(" x ") << true << QByteArray("1");
    QTest::newRow("missing key") << plain << QByteArray("a") << QByteArray("y") << false
                                 << QByteArray();
    QTest::newRow("missing section")
        << plain << QByteArray("b") << QByteArray("x") << false << QByteArray();
    QTest::newRow("empty content")
        << QByteArray() << QByteArray("a") << QByteArray("x") << false << QByteArray();
    // A key above the first header belongs to no section, so x=0 does not count for the [a] that
    // follows it.
    QTest::newRow("key before any section") << QByteArray("x=0\r\n[a]\r\n") << QByteArray("a")
                                            << QByteArray("x") << false << QByteArray();
    // The next header ends the search. Reading on past [b] would return a value that belongs to
    // another section.
    QTest::newRow("key of the next section")
        << QByteArray("[a]\r\n[b]\r\nx=1\r\n") << QByteArray("a") << QByteArray("x") << false
        << QByteArray();
    // Blanks go in front of the header, inside its brackets, and around key and value; the one
    // inside "1 2" is part of the value and stays.
    QTest::newRow("blanks around everything")
        << QByteArray(" \t[ a ] \r\n \tx \t= \t1 2 \t\r\n") << QByteArray("a") << QByteArray("x")
        << true << QByteArray("1 2");
    // Order matters here: the outer blanks are trimmed first, then the pair of quotes is removed,
    // and what was inside is not trimmed again. That is how a value can keep blanks at its ends.
    QTest::newRow("double quotes") << QByteArray("[a]\nx= \" 1 \" \n") << QByteArray("a")
                                   << QByteArray("x") << true << QByteArray(" 1 ");
    QTest::newRow("single quotes") << QByteArray("[a]\nx='1'\n") << QByteArray("a")
                                   << QByteArray("x") << true << QByteArray("1");
    // A pair means the same quote at both ends, so a single quote closed by a double one is left
    // as text.
    QTest::newRow("mixed quotes stay") << QByteArray("[a]\nx='1\"\n") << QByteArray("a")
                                       << QByteArray("x") << true << QByteArray("'1\"");
    // The one byte is both first and last, yet it is no pair: removing a quote from each end needs
    // at least two bytes.
    QTest::newRow("lone quote stays") << QByteArray("[a]\nx=\"\n") << QByteArray("a")
                                      << QByteArray("x") << true << QByteArray("\"");
    QTest::newRow("only one pair removed") << QByteArray("[a]\nx=\"\"1\"\"\n") << QByteArray("a")
                                           << QByteArray("x") << true << QByteArray("\"1\"");
    // Names ignore case, so x and X are duplicates, and the earlier line wins.
    QTest::newRow("first key counts") << QByteArray("[a]\nx=1\nX=2\n") << QByteArray("a")
                                      << QByteArray("x") << true << QByteArray("1");
    // The lookup settles on the first section of that name. It lacks x, so the answer is nothing
    // rather than the 2 from the second one.
    QTest::newRow("first section counts") << QByteArray("[a]\ny=1\n[A]\nx=2\n") << QByteArray("a")
                                          << QByteArray("x") << false << QByteArray();
    QTest::newRow("header text after bracket ignored")
        << QByteArray("[a] ; note\nx=1\n") << QByteArray("a") << QByteArray("x") << true
        << QByteArray("1");
    // Without a closing bracket "[b" does not start a section, so x still belongs to [a].
    QTest::newRow("open bracket alone is no header")
        << QByteArray("[a]\n[b\nx=1\n") << QByteArray("a") << QByteArray("x") << true
        << QByteArray("1");
    QTest::newRow("first equals sign splits") << QByteArray("[a]\nx=1=2\n") << QByteArray("a")
                                              << QByteArray("x") << true << QByteArray("1=2");
    QTest::newRow("line without equals skipped") << QByteArray("[a]\nx\nx=1\n") << QByteArray("a")
                                                 << QByteArray("x") << true << QByteArray("1");
    // Every CR directly before the LF belongs to the line end; otherwise the value would come back
    // with a CR attached.
    QTest::newRow("several CR before LF") << QByteArray("[a]\r\r\nx=1\r\r\n") << QByteArray("a")
                                          << QByteArray("x") << true << QByteArray("1");
    // The content ends without an LF, and the final CR still does not become part of the value.
    QTest::newRow("last line ends with CR") << QByteArray("[a]\r\nx=1\r") << QByteArray("a")
                                            << QByteArray("x") << true << QByteArray("1");
    // 0xB0 0x5D is one character whose second byte is "]".
    QTest::newRow("bracket as trail byte")
        << QByteArray("[\xb0]]\r\nx=1\r\n") << QByteArray("\xb0]") << QByteArray("x") << true
        << QByteArray("1");
    // 0x81 0x41 and 0x81 0x61 are two characters whose second bytes are "A" and "a".
    QTest::newRow("letter trail bytes not folded")
        << QByteArray("[a]\r\n\x81\x41=upper\r\n\x81\x61=lower\r\n") << QByteArray("a")
        << QByteArray("\x81\x61") << true << QByteArray("lower");
    // The lengths are given because a QByteArray made from a bare literal stops at the first NUL.
    // The content is 12 bytes with its two NULs, the value 4: "1", NUL, blank, "2". The blank also
    // keeps the digit out of the octal escape.
    QTest::newRow("NUL bytes are ordinary")
        << QByteArray("[a\0]\nx=1\0 2\n", 12) << QByteArray("a\0", 2) << QByteArray("x") << true
        << QByteArray("1\0 2", 4);
}

void TstPrivateProfile::findValue() {
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(bool, found);
    QFETCH(QByteArray, value);

    const auto result = profile::FindValue(content, section, key);
    // A failed QCOMPARE leaves the function, so result is dereferenced below only when it holds a
    // value.
    QCOMPARE(result.has_value(), found);
    if (found) QCOMPARE(result->toByteArray(), value);
}

// One byte of bufferSize is kept back, as for the closing NUL of a C string: a size of 4 leaves
// room for 3 bytes of value. Within that room the cut falls between GB18030 characters.
void TstPrivateProfile::cutToBuffer_data() {
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<qlonglong>("bufferSize");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("fits") << QByteArray("abc") << 4LL << QByteArray("abc");
    QTest::newRow("ascii cut") << QByteArray("abcd") << 4LL << QByteArray("abc");
    QTest::newRow("no room") << QByteArray("abc") << 1LL << QByteArray();
    // With size 0 there is not even the byte to keep back; the result must be empty, not a length
    // of -1.
    QTest::newRow("no buffer") << QByteArray("abc") << 0LL << QByteArray();
    QTest::newRow("double-byte whole") << kZhong + kZhong << 5LL << kZhong + kZhong;
    // Room for 3 bytes: the first character takes 2, and the third byte would be half of the
    // second, so it is given up.
    QTest::newRow("double-byte not split") << kZhong + kZhong << 4LL << kZhong;
    // Room for 4 bytes: "a" and three quarters of the four-byte character, which is dropped whole.
    QTest::newRow("four-byte not split") << "a" + kEmoji << 5LL << QByteArray("a");
    // Room for 5 bytes: 1 for "a" and 4 for the character fill it, and "b" is cut off.
    QTest::newRow("four-byte whole") << "a" + kEmoji + "b" << 6LL << "a" + kEmoji;
    // Neither 0x20 nor 0xFF can be the second byte of a character, so each 0x81 counts as one byte
    // by itself. All 3 bytes of room are used; pairing 0x81 with 0xFF would have given only 2.
    QTest::newRow("invalid byte stands alone")
        << QByteArray("\x81\x20\x81\xff") << 4LL << QByteArray("\x81\x20\x81");
    // 511 characters take 1022 bytes. The 512th would need bytes 1023 and 1024, one more than
    // there is room for.
    QTest::newRow("1023 bytes: cut before the character that would split")
        << kZhong.repeated(600) << 1024LL << kZhong.repeated(511);
    // The leading "a" shifts the count to 1 + 2 * 511 = 1023, so no byte of room is lost.
    QTest::newRow("1023 bytes: exactly full")
        << "a" + kZhong.repeated(600) << 1024LL << "a" + kZhong.repeated(511);
}

void TstPrivateProfile::cutToBuffer() {
    QFETCH(QByteArray, value);
    QFETCH(qlonglong, bufferSize);
    QFETCH(QByteArray, expected);
    QCOMPARE(profile::CutToBuffer(value, bufferSize).toByteArray(), expected);
}

// Each row is an edit of before. An edit that is unchanged or refused carries no content, so after
// is empty in those rows rather than a copy of before.
void TstPrivateProfile::editContent_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("op");  // "set", "delete key" or "delete section"
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QByteArray>("after");

    const int changed = int(profile::Edit::Outcome::Changed);
    const int unchanged = int(profile::Edit::Outcome::Unchanged);
    const int refused = int(profile::Edit::Outcome::Refused);
    const QByteArray a("a");
    const QByteArray x("x");
    const QByteArray y("y");
    const QString set("set");
    const QString delKey("delete key");
    const QString delSec("delete section");

    // Just the bytes of the value are exchanged. The comment, the indent, the spelling of X, the
    // blanks around the value and the x of [b] all stay.
    QTest::newRow("value replaced in place")
        << QByteArray("; top\r\n[A]\r\n  X = old  \r\ny=2\r\n\r\n[b]\r\nx=3\r\n") << set << a << x
        << QByteArray("new") << changed
        << QByteArray("; top\r\n[A]\r\n  X = new  \r\ny=2\r\n\r\n[b]\r\nx=3\r\n");
    // The old quotes belong to the value's place and go with it; the new text needs none.
    QTest::newRow("quoted value replaced")
        << QByteArray("[a]\nx=\"old\"\n") << set << a << x << QByteArray("new") << changed
        << QByteArray("[a]\nx=new\n");
    QTest::newRow("empty value filled")
        << QByteArray("[a]\r\nx=\r\n") << set << a << x << QByteArray("v") << changed
        << QByteArray("[a]\r\nx=v\r\n");
    // The write must hit the line a lookup would read. Changing the second one would leave the
    // lookup at 1.
    QTest::newRow("first of two keys written")
        << QByteArray("[a]\r\nx=1\r\nX=2\r\n") << set << a << x << QByteArray("9") << changed
        << QByteArray("[a]\r\nx=9\r\nX=2\r\n");
    // The first [a] is the one that lookups use, so it gets a new x although a later [a] already
    // has one.
    QTest::newRow("first of two sections written")
        << QByteArray("[a]\r\n[b]\r\n[a]\r\nx=1\r\n") << set << a << x << QByteArray("2") << changed
        << QByteArray("[a]\r\nx=2\r\n[b]\r\n[a]\r\nx=1\r\n");
    // A comment counts as a filled line, an empty line does not: y goes below the note, and the
    // empty line still separates the sections.
    QTest::newRow("missing key after last filled line")
        << QByteArray("[a]\r\nx=1\r\n; note\r\n\r\n[b]\r\n") << set << a << y << QByteArray("2")
        << changed << QByteArray("[a]\r\nx=1\r\n; note\r\ny=2\r\n\r\n[b]\r\n");
    // With no filled line below it, the header itself is the line to insert after.
    QTest::newRow("missing key in empty section")
        << QByteArray("[a]\r\n[b]\r\n") << set << a << y << QByteArray("2") << changed
        << QByteArray("[a]\r\ny=2\r\n[b]\r\n");
    // The line break is put in front of the new key, to keep it off the x line, and the content
    // still ends without one.
    QTest::newRow("missing key, no final line break")
        << QByteArray("[a]\r\nx=1") << set << a << y << QByteArray("2") << changed
        << QByteArray("[a]\r\nx=1\r\ny=2");
    // The inserted line takes the line end that the content already uses.
    QTest::newRow("missing key, LF file")
        << QByteArray("[a]\nx=1\n") << set << a << y << QByteArray("2") << changed
        << QByteArray("[a]\nx=1\ny=2\n");
    QTest::newRow("missing section appended")
        << QByteArray("[a]\r\nx=1\r\n") << set << QByteArray("b") << y << QByteArray("2") << changed
        << QByteArray("[a]\r\nx=1\r\n[b]\r\ny=2\r\n");
    // Unlike an added key, an appended section ends with a line break even where the content had
    // none.
    QTest::newRow("missing section, no final line break")
        << QByteArray("[a]\r\nx=1") << set << QByteArray("b") << y << QByteArray("2") << changed
        << QByteArray("[a]\r\nx=1\r\n[b]\r\ny=2\r\n");
    QTest::newRow("missing section, LF file")
        << QByteArray("[a]\nx=1\n") << set << QByteArray("b") << y << QByteArray("2") << changed
        << QByteArray("[a]\nx=1\n[b]\ny=2\n");
    // Empty content has no line end to copy, so CRLF is the default. The names are written
    // trimmed.
    QTest::newRow("new file uses CRLF")
        << QByteArray() << set << QByteArray(" b ") << QByteArray(" y ") << QByteArray("2")
        << changed << QByteArray("[b]\r\ny=2\r\n");
    // A lookup would trim bare blanks and return "v"; the added quotes protect them.
    QTest::newRow("blanks at the ends quoted")
        << QByteArray() << set << a << x << QByteArray(" v\t") << changed
        << QByteArray("[a]\r\nx=\" v\t\"\r\n");
    // A lookup removes one matching pair. Without the outer quotes it would take the value's own
    // and return v.
    QTest::newRow("quoted text wrapped") << QByteArray() << set << a << x << QByteArray("'v'")
                                         << changed << QByteArray("[a]\r\nx=\"'v'\"\r\n");
    // A quote at one end is no pair, so a lookup leaves it alone and no wrapping is needed.
    QTest::newRow("inner quotes as they are") << QByteArray() << set << a << x << QByteArray("\"v")
                                              << changed << QByteArray("[a]\r\nx=\"v\r\n");
    QTest::newRow("key deleted") << QByteArray("[a]\r\nx=1\r\ny=2\r\n") << delKey << a << x
                                 << QByteArray() << changed << QByteArray("[a]\r\ny=2\r\n");
    // The break after x=1 belongs to that line and stays, so the result ends with one though the
    // original did not.
    QTest::newRow("last key deleted, no final line break")
        << QByteArray("[a]\r\nx=1\r\ny=2") << delKey << a << y << QByteArray() << changed
        << QByteArray("[a]\r\nx=1\r\n");
    // A section reaches from its header to the next one, so the empty line between them goes too,
    // while the comment above the header stays.
    QTest::newRow("section deleted up to the next")
        << QByteArray("; c\r\n[a]\r\nx=1\r\n\r\n[b]\r\ny=2\r\n") << delSec << QByteArray("A")
        << QByteArray() << QByteArray() << changed << QByteArray("; c\r\n[b]\r\ny=2\r\n");
    QTest::newRow("last section deleted")
        << QByteArray("; c\r\n[a]\r\nx=1\r\n\r\n[b]\r\ny=2") << delSec << QByteArray("b")
        << QByteArray() << QByteArray() << changed << QByteArray("; c\r\n[a]\r\nx=1\r\n\r\n");
    // One call removes one section. Afterwards the second [a] is the first of its name, and
    // lookups find x=2.
    QTest::newRow("first of two sections deleted")
        << QByteArray("[a]\nx=1\n[a]\nx=2\n") << delSec << a << QByteArray() << QByteArray()
        << changed << QByteArray("[a]\nx=2\n");
    // Deleting what is not there counts as unchanged, not as refused, so it carries no error.
    QTest::newRow("missing key not deleted") << QByteArray("[a]\r\nx=1\r\n") << delKey << a << y
                                             << QByteArray() << unchanged << QByteArray();
    QTest::newRow("key of missing section not deleted")
        << QByteArray("[a]\r\nx=1\r\n") << delKey << QByteArray("b") << x << QByteArray()
        << unchanged << QByteArray();
    QTest::newRow("missing section not deleted")
        << QByteArray("[a]\r\nx=1\r\n") << delSec << QByteArray("b") << QByteArray() << QByteArray()
        << unchanged << QByteArray();
    // The header would end at the first "]" and read back as section a.
    QTest::newRow("section name with bracket refused")
        << QByteArray() << set << QByteArray("a]b") << x << QByteArray("1") << refused
        << QByteArray();
    QTest::newRow("section name with line break refused")
        << QByteArray() << set << QByteArray("a\nb") << x << QByteArray("1") << refused
        << QByteArray();
    // The line x=y=1 would read back as key x with value y=1.
    QTest::newRow("key with equals sign refused") << QByteArray() << set << a << QByteArray("x=y")
                                                  << QByteArray("1") << refused << QByteArray();
    // The line [x]=1 would open a section x, since text after the closing bracket is ignored.
    QTest::newRow("key that reads as a header refused")
        << QByteArray() << set << a << QByteArray("[x]") << QByteArray("1") << refused
        << QByteArray();
    // A CR at the end of a name is refused, not trimmed away like a blank.
    QTest::newRow("key with CR refused") << QByteArray() << set << a << QByteArray("x\r")
                                         << QByteArray("1") << refused << QByteArray();
    // The text after the line break would become a header, and the keys below it would change
    // section.
    QTest::newRow("value with line break refused")
        << QByteArray("[a]\r\nx=1\r\n") << set << a << x << QByteArray("1\n[b]") << refused
        << QByteArray();
}

void TstPrivateProfile::editContent() {
    QFETCH(QByteArray, before);
    QFETCH(QString, op);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(int, outcome);
    QFETCH(QByteArray, after);

    // The two optionals choose the operation: key and value set, a key alone deletes it, neither
    // deletes the section. The views point into the fetched arrays, which outlive the call.
    std::optional<QByteArrayView> keyArg;
    std::optional<QByteArrayView> valueArg;
    if (op != QLatin1String("delete section")) keyArg = key;
    if (op == QLatin1String("set")) valueArg = value;
    const profile::Edit edit = profile::EditContent(before, section, keyArg, valueArg);
    QCOMPARE(int(edit.outcome), outcome);
    QCOMPARE(edit.content, after);
    // An error text goes with a refusal and with nothing else.
    QCOMPARE(edit.error.isEmpty(), outcome != int(profile::Edit::Outcome::Refused));
    // Round trip: a lookup with the same names must return the value as it was given, even where
    // the written text differs from it, as in the rows that add quotes.
    if (edit.outcome == profile::Edit::Outcome::Changed && valueArg) {
        const auto readBack = profile::FindValue(edit.content, section, key);
        QVERIFY(readBack);
        QCOMPARE(readBack->toByteArray(), value);
    }
}

void TstPrivateProfile::readsDefaultWhenMissing() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("config.ini");
    QCOMPARE(profile::GetPrivateProfileString("a", "x", "dflt", 1024, path), QByteArray("dflt"));
    // The default is cut like a value from the file: size 3 leaves room for "df".
    QCOMPARE(profile::GetPrivateProfileString("a", "x", "dflt", 3, path), QByteArray("df"));
    QVERIFY(WriteAll(path, "[a]\r\nx=value\r\n"));
    QCOMPARE(profile::GetPrivateProfileString("a", "x", "dflt", 1024, path), QByteArray("value"));
    QCOMPARE(profile::GetPrivateProfileString("a", "x", "dflt", 4, path), QByteArray("val"));
    // File and section exist here; the missing key alone is enough for the default.
    QCOMPARE(profile::GetPrivateProfileString("a", "y", "dflt", 1024, path), QByteArray("dflt"));
    // A folder in place of the file reads as missing.
    QCOMPARE(profile::GetPrivateProfileString("a", "x", "dflt", 1024, dir.path()),
             QByteArray("dflt"));
}

void TstPrivateProfile::writeCreatesFileAndDeleteOfMissingDoesNot() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("config.ini");
    QString error;
    // Without a key this deletes the section, whatever the value. Both deletions succeed on a
    // missing file, and neither may create it.
    QVERIFY(profile::WritePrivateProfileString("a", std::nullopt, "", path, &error));
    QVERIFY(profile::WritePrivateProfileString("a", QByteArrayView("x"), std::nullopt, path));
    QVERIFY(!QFile::exists(path));
    QVERIFY(profile::WritePrivateProfileString("a", QByteArrayView("x"), QByteArrayView("1"), path,
                                               &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(ReadAll(path), QByteArray("[a]\r\nx=1\r\n"));
    // Nothing but the file itself is left in the folder.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"config.ini"});
}

void TstPrivateProfile::refusedWriteLeavesFileAlone() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("config.ini");
    const QByteArray original("[a]\r\nx=1\r\n");
    QVERIFY(WriteAll(path, original));
    QString error;
    // Written as it is, this value would add a [b] header to the file.
    QVERIFY(!profile::WritePrivateProfileString("a", QByteArrayView("x"),
                                                QByteArrayView("1\r\n[b]"), path, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(ReadAll(path), original);
}

void TstPrivateProfile::unreadableFileIsNotOverwritten() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A folder under the file's name exists but cannot be read as a file. A lookup may answer with
    // the default; a write must fail, because taking the content for empty would replace what is
    // there.
    QVERIFY(QDir(dir.path()).mkdir("config.ini"));
    const QString path = dir.filePath("config.ini");
    QString error;
    QVERIFY(!profile::WritePrivateProfileString("a", QByteArrayView("x"), QByteArrayView("1"), path,
                                                &error));
    // The message names the path in the platform's own spelling, with backslashes on Windows.
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    QVERIFY(QFileInfo(path).isDir());
}

// Binary noise, NUL bytes, broken multi-byte sequences and a line of megabytes before the real
// section: the key is found and written, and every byte of the noise stays.
void TstPrivateProfile::largeStrangeFile() {
    QByteArray noise;
    // Room for 3 MiB of noise, 2 MiB of brackets and the few bytes around them without growing
    // again.
    noise.reserve(6 << 20);
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    quint32 seed = 12345;
    for (int i = 0; i < (3 << 20); ++i) {
        // Unsigned arithmetic wraps at 32 bits by definition. The top byte is used below because
        // the low bits of such a generator repeat after short periods.
        seed = seed * 1664525u + 1013904223u;
        const char c = char(seed >> 24);
        // Line feeds are replaced so that the noise stays a single line.
        noise.append(c == '\n' ? '\x81' : c);
    }
    noise.append("\r\n");
    noise.append(QByteArray(2 << 20, '['));  // one line of brackets that never closes
    noise.append("\r\n[s]\r\nk = \x81\r\n");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("big.ini");
    QVERIFY(WriteAll(path, noise));
    // The value is a lead byte with no valid second byte after it; it must come back as that one
    // byte, without swallowing the CR.
    QCOMPARE(profile::GetPrivateProfileString("s", "k", "", 1024, path), QByteArray("\x81"));
    QVERIFY(
        profile::WritePrivateProfileString("s", QByteArrayView("k"), QByteArrayView("v"), path));
    QByteArray expected = noise;
    // Takes off the old value and its CR LF, the last three bytes; everything before them must be
    // unchanged in the file.
    expected.chop(3);
    expected.append("v\r\n");
    QVERIFY(ReadAll(path) == expected);
}

// Sets up a QCoreApplication, which is enough for bytes and files, so the tests run without a
// display.
QTEST_GUILESS_MAIN(TstPrivateProfile)
#include "tst_private_profile.moc"
