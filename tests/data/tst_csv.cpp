// Comma-separated values as RFC 4180 writes them, and their file written whole or not at all.
#include "Csv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestCsv : public QObject
{
    Q_OBJECT
private slots:
    void field_data();
    void field();
    void recordsEndWithCrLf();
    void writesUtf8();
    void aFileThatCannotBeWrittenSaysWhy();
};

void TestCsv::field_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "Head profile"
                           << "Head profile";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("comma") << "Dots, three"
                           << "\"Dots, three\"";
    // A quote inside the value is doubled and the whole field enclosed, so "Ben" between its
    // quotes becomes ""Ben"".
    QTest::newRow("quote") << "the \"Ben\" sign"
                           << "\"the \"\"Ben\"\" sign\"";
    QTest::newRow("line break") << "two\nlines"
                                << "\"two\nlines\"";
    // A carriage return alone needs quotes too, because the reader takes it for the end of a
    // record.
    QTest::newRow("carriage return") << "a\rb"
                                     << "\"a\rb\"";
    // Only the comma separates fields here, so a semicolon needs no quotes.
    QTest::newRow("semicolon stays") << "Head; Bar"
                                     << "Head; Bar";
}

void TestCsv::field()
{
    QFETCH(QString, value);
    QFETCH(QString, written);
    QCOMPARE(Csv::field(value), written);
}

void TestCsv::recordsEndWithCrLf()
{
    // The last field is empty: nothing stands between the second comma and the line end, yet the
    // record has three fields.
    QCOMPARE(Csv::record({"a", "b,c", ""}), QStringLiteral("a,\"b,c\",\r\n"));
    // No fields at all still give a line, which reads back as one empty field.
    QCOMPARE(Csv::record({}), QStringLiteral("\r\n"));
}

void TestCsv::writesUtf8()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("check.csv");
    QString error;
    QVERIFY(Csv::write(file, {{"finding", "glyphs"}, {"señal", "T1 T2"}}, &error));
    QFile in(file);
    QVERIFY(in.open(QIODevice::ReadOnly));
    // The literal is split after \xb1 because the "a" that follows would be read as a further
    // hexadecimal digit.
    QCOMPARE(in.readAll(), QByteArray("finding,glyphs\r\nse\xc3\xb1"
                                      "al,T1 T2\r\n"));
}

void TestCsv::aFileThatCannotBeWrittenSaysWhy()
{
    QTemporaryDir dir;
    QString error;
    // The folder is missing, and writing does not create it.
    QVERIFY(!Csv::write(dir.filePath("no/such/folder/check.csv"), {{"a"}}, &error));
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestCsv)
#include "tst_csv.moc"
