// Comma-separated values read back: quoted fields, line ends of either kind, the file's lines counted, and
// files that are no UTF-8 text.
#include "Csv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Fault = Csv::Record::Fault;

namespace {

// Each record as "line:field|field|...", with "!" after the line for a faulty one.
QStringList shown(const QList<Csv::Record> &records)
{
    QStringList rows;
    // The joined fields are not escaped, so test data must not contain "|" inside a field: it
    // would look like two.
    for (const Csv::Record &record : records)
        rows.append(QString::number(record.line) + (record.fault == Fault::None ? "" : "!") + ":" +
                    record.fields.join('|'));
    return rows;
}

void writeFile(const QString &file, const QByteArray &bytes)
{
    QFile out(file);
    // A failure here is recorded but returns only from this helper. The calling test goes on and
    // fails again when it reads the file.
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The file is closed when the function returns, so the bytes are on disk before a test reads
    // them.
    QCOMPARE(out.write(bytes), bytes.size());
}

} // namespace

class TestCsvReader : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void faults_data();
    void faults();
    void whatTheWriterWritesReadsBack();
    void readsUtf8AndCountsLines();
    void aFileOfAnotherEncodingIsRefusedOnItsLine_data();
    void aFileOfAnotherEncodingIsRefusedOnItsLine();
    void aMissingFileSaysWhy();
};

void TestCsvReader::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("records");
    QTest::newRow("empty text") << "" << QStringList{};
    QTest::newRow("CR LF") << "a,b\r\nc,d\r\n" << QStringList{"1:a|b", "2:c|d"};
    QTest::newRow("LF") << "a,b\nc,d\n" << QStringList{"1:a|b", "2:c|d"};
    // Both carriage returns end a record, and the one at the end of the text adds no empty record
    // after it.
    QTest::newRow("lone CR") << "a\rb\r" << QStringList{"1:a", "2:b"};
    QTest::newRow("no break at the end") << "a,b\nc" << QStringList{"1:a|b", "2:c"};
    // Three commas make four fields, the first and the last two empty.
    QTest::newRow("empty fields") << ",a,,\n" << QStringList{"1:|a||"};
    QTest::newRow("blank line is one empty field") << "a\n\nb\n" << QStringList{"1:a", "2:", "3:b"};
    QTest::newRow("quoted comma") << "\"a,b\",c\n" << QStringList{"1:a,b|c"};
    QTest::newRow("doubled quotes") << "\"say \"\"hi\"\"\",x\n" << QStringList{"1:say \"hi\"|x"};
    QTest::newRow("empty quoted field") << "\"\",x\n" << QStringList{"1:|x"};
    QTest::newRow("line breaks inside quotes count as lines")
        << "\"two\nlines\",x\r\n\"three\r\nmore\nlines\",y\nz\n"
        << QStringList{"1:two\nlines|x", "3:three\r\nmore\nlines|y", "6:z"};
    QTest::newRow("a quote inside an unquoted field is a character") << "a\"b,c\n" << QStringList{"1:a\"b|c"};
    // The mark is dropped before parsing, otherwise the first column's name would begin with an
    // invisible character.
    QTest::newRow("byte order mark") << "\xef\xbb\xbfId,x\n" << QStringList{"1:Id|x"};
    QTest::newRow("letters beyond ASCII") << "señal,\"ba\u00f1o\"\n" << QStringList{"1:señal|baño"};
}

void TestCsvReader::parse()
{
    QFETCH(QString, text);
    QFETCH(QStringList, records);
    QCOMPARE(shown(Csv::parse(text)), records);
}

void TestCsvReader::faults_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("records");
    // The stray "c" is joined to the quoted text as "bc" and the record is marked faulty. Reading
    // goes on normally with the next line.
    QTest::newRow("text after the closing quote") << "a,\"b\"c,d\nnext\n"
                                                  << QStringList{"1!:a|bc|d", "2:next"};
    QTest::newRow("the file ends inside quotes") << "a\n\"b,c\nd\n" << QStringList{"1:a", "2!:b,c\nd\n"};
}

void TestCsvReader::faults()
{
    QFETCH(QString, text);
    QFETCH(QStringList, records);
    QCOMPARE(shown(Csv::parse(text)), records);
}

void TestCsvReader::whatTheWriterWritesReadsBack()
{
    // The header holds each kind of field that needs care: comma, quotes, both line breaks and an
    // empty one at the end.
    const QList<QStringList> written = {
        {"Id_glifo", "Th_num", "Dots, three", "the \"Ben\" sign", "two\nlines", "a\rb", ""},
        {"1", "T1", "1", "0", "", "1", "0"}};
    const QList<Csv::Record> read = Csv::parse(QString::fromUtf8(Csv::encoded(written)));
    QCOMPARE(read.size(), 2);
    QCOMPARE(read.at(0).fields, written.at(0));
    QCOMPARE(read.at(1).fields, written.at(1));
    QCOMPARE(read.at(1).line, 4); // the header's fields hold two line breaks
}

void TestCsvReader::readsUtf8AndCountsLines()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("set.csv");
    writeFile(file, "Id_glifo,se\xc3\xb1"
                    "al\r\n\"1\r\n\",x\r\n2,y\r\n");
    const Csv::ReadFile read = Csv::read(file);
    QCOMPARE(read.fault, Csv::ReadFile::Fault::None);
    QCOMPARE(shown(read.records), (QStringList{"1:Id_glifo|señal", "2:1\r\n|x", "4:2|y"}));
}

void TestCsvReader::aFileOfAnotherEncodingIsRefusedOnItsLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    // In UTF-8 the byte F1 begins a longer sequence, and the letter "a" after it cannot continue
    // one. In Latin-1 the same byte is a plain "ñ".
    QTest::newRow("first line") << QByteArray("Id_glifo,se\xf1"
                                              "al\r\n1,x\r\n")
                                << 1;
    QTest::newRow("third line") << QByteArray("a\r\nb\r\nc,se\xf1"
                                              "al\r\n")
                                << 3;
    QTest::newRow("after a line break inside quotes") << QByteArray("\"a\nb\",c\n\xff\n") << 3;
    // C3 announces a second byte that never comes. The end of the file must not hide this.
    QTest::newRow("a sequence cut short at the end") << QByteArray("a\nb\xc3") << 2;
}

void TestCsvReader::aFileOfAnotherEncodingIsRefusedOnItsLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QTemporaryDir dir;
    const QString file = dir.filePath("set.csv");
    writeFile(file, bytes);
    const Csv::ReadFile read = Csv::read(file);
    QCOMPARE(read.fault, Csv::ReadFile::Fault::NotUtf8);
    QCOMPARE(read.line, line);
    // Records before the bad line are not handed out either: the file is refused as a whole.
    QVERIFY(read.records.isEmpty());
}

void TestCsvReader::aMissingFileSaysWhy()
{
    QTemporaryDir dir;
    const Csv::ReadFile read = Csv::read(dir.filePath("none.csv"));
    // A file that cannot be opened has a fault of its own, so a caller can tell it from one in
    // another encoding.
    QCOMPARE(read.fault, Csv::ReadFile::Fault::CannotOpen);
    QVERIFY(!read.reason.isEmpty());
}

QTEST_GUILESS_MAIN(TestCsvReader)
#include "tst_csvreader.moc"
