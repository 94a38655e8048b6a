/*
 * Decodes bytes of single-byte DOS and Windows code pages through CodePage::Decoder and compares
 * the result with known text. Qt Test runs a slot once for each row its _data partner supplies, so
 * covering another page takes little more than a new row. The tests fix three outcomes: a defined
 * byte gives its character, an undefined byte gives no text but its position, and an unknown page
 * number throws ParadoxError from the constructor. Page 1252 departs from the second, as it passes
 * its undefined bytes through as control characters.
 */
#include "CodePage.h"
#include "ParadoxError.h"

#include <QTest>

class TestCodePage : public QObject
{
    Q_OBJECT
private slots:
    void decodes_data();
    void decodes();
    void undefinedBytes_data();
    void undefinedBytes();
    void undefinedBytesOf1252StayControlCharacters();
    void asciiInEveryCodePage();
    void codePagesNotKnown_data();
    void codePagesNotKnown();
};

// The bytes as each code page's published mapping has them.
void TestCodePage::decodes_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    const auto row = [](int page, const char *bytes, const char *text) {
        QTest::newRow(qPrintable(QString::number(page)))
            << page << QByteArray(bytes) << QString::fromUtf8(text);
    };
    // The literals are split where a hex digit follows an escape: \x takes as many hex digits as
    // it finds, so "\x80a" would be read as one number, 0x80A, instead of the byte 0x80 and the
    // letter a.
    row(437,
        "\x80"
        "a co\x96te 5 \x9c, a\xa4o se\xa4"
        "al \xa3nico",
        "Ça coûte 5 £, año señal único");
    row(737, "\x80\x9f\xe3\xa4\x98", "Αθήνα");
    row(850,
        "\x9d"
        "deg\x86rd \xc7\xe5 \xf3",
        "Ødegård ÃÕ ¾");
    row(852,
        "\x9d\xa2"
        "d\xab \xbe\xa2\x88\x86",
        "Łódź żółć");
    row(855, "\xdd\xe1\xb7\xeb\xa8\xe5", "Привет");
    row(857, "\x98stanbul \xa7\x81\x9f\x94\x87", "İstanbul ğüşöç");
    row(860, "a\x87\x84o S\x84o Jo\x84o", "ação São João");
    row(861, "\x8d\xa2r\x8cur \x97r", "Þórður Ýr");
    row(863, "\x8e l'\x82t\x82 \x80", "À l'été Ç");
    row(865, "\x9drsted \x91\x9b\x86", "Ørsted æøå");
    row(866, "\x8f\xe0\xa8\xa2\xa5\xe2, \xac\xa8\xe0", "Привет, мир");
    row(869, "\xa4\xe2\x9e\xe7\xd6", "Αθήνα");
    row(1250,
        "\xa3\xf3"
        "d\x9f \x9elu\x9dou\xe8k\xfd",
        "Łódź žluťoučký");
    row(1251, "\xcf\xf0\xe8\xe2\xe5\xf2", "Привет");
    row(1252,
        "Caf\xe9 \x80 \x93"
        "a\x94",
        "Café € “a”");
    row(1253, "\xc1\xe8\xde\xed\xe1", "Αθήνα");
    row(1254, "\xddstanbul \xf0\xfe", "İstanbul ğş");
}

void TestCodePage::decodes()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    const CodePage::Decoder decoder(codePage);
    QCOMPARE(decoder.codePage(), codePage);
    QCOMPARE(decoder.decode(bytes), std::optional<QString>(text));
}

void TestCodePage::undefinedBytes_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("position");
    QTest::newRow("1250") << 1250 << QByteArray("ab\x81") << qsizetype(2);
    QTest::newRow("1251") << 1251 << QByteArray("\xcf\x98") << qsizetype(1);
    QTest::newRow("1253, first of two") << 1253 << QByteArray("x\xd2y\xff") << qsizetype(1);
    QTest::newRow("1254") << 1254 << QByteArray("\x9e") << qsizetype(0);
    QTest::newRow("857, a DOS page with holes") << 857 << QByteArray("ok \xd5") << qsizetype(3);
    QTest::newRow("869") << 869 << QByteArray("\xa4\x80") << qsizetype(1);
}

void TestCodePage::undefinedBytes()
{
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, position);
    // Starts at a value no row expects, so a decoder that leaves the position alone fails the
    // comparison. In the row of 1253, 0xD2 at index 1 and 0xFF at index 3 are both undefined, and
    // the first is the one to be named.
    qsizetype bad = -1;
    QCOMPARE(CodePage::Decoder(codePage).decode(bytes, &bad), std::nullopt);
    QCOMPARE(bad, position);
}

// What the export writes for them comes back unchanged.
void TestCodePage::undefinedBytesOf1252StayControlCharacters()
{
    QCOMPARE(CodePage::Decoder(1252).decode(QByteArray("\x81\x8d\x8f\x90\x9d")),
             std::optional<QString>(QString::fromUtf16(u"\u0081\u008d\u008f\u0090\u009d")));
}

void TestCodePage::asciiInEveryCodePage()
{
    QByteArray ascii;
    // Covers the 95 printable characters from 0x20 to 0x7E, which have to decode alike in every
    // known page.
    for (char c = 0x20; c < 0x7F; ++c)
        ascii.append(c);
    QVERIFY(CodePage::known().contains(CodePage::AssumedByDefault));
    for (int page : CodePage::known())
        QCOMPARE(CodePage::Decoder(page).decode(ascii), std::optional<QString>(QString::fromLatin1(ascii)));
}

void TestCodePage::codePagesNotKnown_data()
{
    QTest::addColumn<int>("codePage");
    QTest::newRow("none") << 0;
    QTest::newRow("Japanese") << 932;
    QTest::newRow("UTF-8") << 65001;
    // The number of a known page with its sign turned, so a lookup that drops the sign would be
    // caught.
    QTest::newRow("negative") << -437;
}

void TestCodePage::codePagesNotKnown()
{
    QFETCH(int, codePage);
    QVERIFY(!CodePage::isKnown(codePage));
    QString error;
    try {
        CodePage::Decoder decoder(codePage);
    } catch (const ParadoxError &e) {
        // Stays empty if the constructor does not throw, and the prefix check below then fails.
        error = e.message();
    }
    QVERIFY2(error.startsWith(
                 QStringLiteral("Code page %1 is not one the conversion reads (437, 737, 850").arg(codePage)),
             qPrintable(error));
    QCOMPARE(error, CodePage::notKnownText(codePage));
}

QTEST_GUILESS_MAIN(TestCodePage)
#include "tst_codepage.moc"
