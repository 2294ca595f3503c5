// The conversion of the text of config.ini's number keys to a 32-bit signed integer.

#include <QtTest>

#include "settings/config_keys.h"

// Qt Test runs toInt32 once for each row that toInt32_data adds, handing the row's text to
// config::ToInt32 and comparing what comes back. The two slots are paired by the _data suffix, so
// they must be renamed together. Rows cover accepted texts, numbers outside 32 bits and texts that
// are no whole decimal number.
class TstIniConfigKeys : public QObject {
    Q_OBJECT

  private slots:
    void toInt32_data();
    void toInt32();
};

void TstIniConfigKeys::toInt32_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("error");

    const QString mismatch = u"类型不匹配"_qs;
    const QString overflow = u"溢出"_qs;
    QTest::newRow("zero") << "0" << true << 0 << "";
    QTest::newRow("two") << "2" << true << 2 << "";
    QTest::newRow("blanks around") << " 7 " << true << 7 << "";
    QTest::newRow("tabs around") << "\t7\t" << true << 7 << "";
    QTest::newRow("plus sign") << "+12" << true << 12 << "";
    QTest::newRow("minus sign") << " -12" << true << -12 << "";
    QTest::newRow("leading zeros") << "007" << true << 7 << "";
    QTest::newRow("largest") << "2147483647" << true << 2147483647 << "";
    // 2147483648 does not fit an int, so the smallest value is built as -2147483647 - 1.
    QTest::newRow("smallest") << "-2147483648" << true << int(-2147483647 - 1) << "";
    // Overflow depends on the value, not on the count of digits.
    QTest::newRow("many leading zeros") << "0000000000000000000001" << true << 1 << "";
    QTest::newRow("one past largest") << "2147483648" << false << 0 << overflow;
    QTest::newRow("one past smallest") << "-2147483649" << false << 0 << overflow;
    // Too big even for an unsigned 64-bit integer, so converting to a wider type first does not
    // catch it.
    QTest::newRow("twenty digits") << "99999999999999999999" << false << 0 << overflow;
    QTest::newRow("empty") << "" << false << 0 << mismatch;
    QTest::newRow("blanks only") << "  " << false << 0 << mismatch;
    QTest::newRow("sign only") << "-" << false << 0 << mismatch;
    QTest::newRow("two signs") << "+-1" << false << 0 << mismatch;
    QTest::newRow("blank after sign") << "- 1" << false << 0 << mismatch;
    QTest::newRow("blank inside") << "1 2" << false << 0 << mismatch;
    QTest::newRow("fraction") << "1.5" << false << 0 << mismatch;
    QTest::newRow("exponent") << "1e3" << false << 0 << mismatch;
    QTest::newRow("hexadecimal") << "0x10" << false << 0 << mismatch;
    QTest::newRow("word") << "one" << false << 0 << mismatch;
    QTest::newRow("full-width digit") << u"１"_qs << false << 0 << mismatch;
    // QString::trimmed() would strip this newline and accept the text.
    QTest::newRow("newline is no blank") << "1\n" << false << 0 << mismatch;
    // Form comes before range: the digits alone overflow, but the x makes it a mismatch.
    QTest::newRow("long number with a letter") << "99999999999999999999x" << false << 0 << mismatch;
}

void TstIniConfigKeys::toInt32() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(int, value);
    QFETCH(QString, error);
    const config::Int32Result result = config::ToInt32(text);
    QCOMPARE(result.ok, ok);
    QCOMPARE(result.error, error);
    // The 0 in failing rows is only a filler and is not compared.
    if (ok) QCOMPARE(result.value, value);
}

QTEST_GUILESS_MAIN(TstIniConfigKeys)
#include "tst_ini_config_keys.moc"
