/*
 * Takes texts through Cp1252::decode and Cp1252::encode and expects the same bytes back, then
 * checks what encode leaves behind when a character has no byte in code page 1252. The two
 * directions share one set of rows, so each row is a test of both.
 */
#include "Cp1252.h"

#include <QTest>

class TestCp1252 : public QObject
{
    Q_OBJECT
private slots:
    void codePage_data();
    void codePage();
    void charactersOutsideTheCodePage();
};

void TestCp1252::codePage_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << QByteArray("Th 1") << QStringLiteral("Th 1");
    QTest::newRow("latin-1 accents") << QByteArray("\xe1\xe9\xed\xf3\xfa\xf1\xd1\xfc")
                                     << QString::fromUtf8("áéíóúñÑü");
    QTest::newRow("euro, dashes, quotes")
        << QByteArray("\x80\x96\x97\x93\x94\x91\x92") << QString::fromUtf8("€–—“”‘’");
    QTest::newRow("ellipsis, ligatures, Y diaeresis")
        << QByteArray("\x85\x8c\x9c\x9f\x8a\x9a\x8e\x9e") << QString::fromUtf8("…ŒœŸŠšŽž");
    QTest::newRow("undefined bytes stay as control characters")
        << QByteArray("\x81\x8d\x8f\x90\x9d") << QString::fromUtf16(u"\u0081\u008d\u008f\u0090\u009d");
    QTest::newRow("top of the page") << QByteArray("\xa0\xff") << QString::fromUtf16(u"\u00a0\u00ff");
}

void TestCp1252::codePage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Cp1252::decode(bytes), text);
    QByteArray encoded;
    QVERIFY(Cp1252::encode(text, encoded));
    QCOMPARE(encoded, bytes);
}

void TestCp1252::charactersOutsideTheCodePage()
{
    // Filled beforehand to show that a failed encode empties its output instead of leaving old or
    // half-written bytes.
    QByteArray encoded = "left over";
    qsizetype position = -1;
    QVERIFY(!Cp1252::encode(QString::fromUtf8("ab\u014bc"), encoded, &position));
    QCOMPARE(position, 2);
    QVERIFY(encoded.isEmpty());
    // The position counts UTF-16 units: the emoji takes two, and index 1 is the first of them.
    QVERIFY(!Cp1252::encode(QString::fromUtf8("x😀"), encoded, &position));
    QCOMPARE(position, 1);
}
QTEST_GUILESS_MAIN(TestCp1252)
#include "tst_cp1252.moc"
