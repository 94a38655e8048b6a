#include "BlobFile.h"
#include "ParadoxFixtures.h"
#include "ParadoxImport.h"
#include "ParadoxTable.h"
#include "PictureDecoder.h"
#include "TestDictionary.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestBlobFile : public QObject
{
    Q_OBJECT
private slots:
    void blobFieldKinds();
    void memoRoundTrip_data();
    void memoRoundTrip();
    void graphicHeader_data();
    void graphicHeader();
};

// How a picture comes to its field.
enum class Stored {
    Graphic,              // a graphic field, the graphic header before the value, as Paradox writes it
    GraphicWithoutHeader, // a graphic field that holds the value alone
    Binary                // a binary field
};
Q_DECLARE_METATYPE(Stored)

void TestBlobFile::blobFieldKinds()
{
    // Memos in the record's leader, in a shared block and in a block of their own; a binary picture.
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    QVERIFY(QFile::remove(paradox.filePath("t_glifos.DB")));
    QVERIFY(QFile::remove(paradox.filePath("t_glifos.MB")));
    QVERIFY(QFile::remove(paradox.filePath("t_general.db")));
    const QByteArray picture = bitmapOf(Qt::green, 30, 30);
    TableWriter glyphs(paradox.filePath("t_glifos.DB"), {{"ID_GLIFO", PxType::Long, 4},
                                                         {"Graph_glifo", PxType::Binary, 20},
                                                         {"Kestrelund", PxType::FormattedMemo, 40},
                                                         {"Th_num", PxType::Memo, 11}});
    glyphs.append({1, picture, QByteArray("short \xe9"), QByteArray(90, '\xfc')});
    glyphs.append({2, QByteArray("tiny"), QByteArray(200, 'k'), QByteArray("T2")});
    glyphs.finish();
    TableWriter general(paradox.filePath("t_general.db"), {{"Id_glifo", PxType::Long, 4},
                                                           {"Kestrelund", PxType::Memo, 10},
                                                           {"Th_num", PxType::Alpha, 100},
                                                           {"Des_refo", PxType::Alpha, 255},
                                                           {"Des_traduccion", PxType::Alpha, 255},
                                                           {"Des_transcripcion", PxType::Alpha, 100}});
    general.append({1, QByteArray(3000, '\xe1'), QByteArray("T1"), QVariant(), QVariant(), QVariant()});
    general.append({2, QByteArray(255, '\xe1'), QByteArray("T2"), QVariant(), QVariant(), QVariant()});
    general.finish();

    const ImportSummary summary = ParadoxImport::importFolder(paradox.path());
    const QString database = paradox.filePath("diccionario.sqlite");
    QCOMPARE(rowsOf(database, "t_glifos"),
             (QList<QVariantList>{{1, QString::fromUtf8("short é"), QString(90, QChar(0xFC)), picture},
                                  {2, QString(200, 'k'), "T2", QByteArray("tiny")}}));
    QCOMPARE(summary.tables[7].refusals,
             QStringList{"row 1: the text of Kestrelund is 3000 characters wide, the field holds 255"});
    QCOMPARE(rowsOf(database, "t_general")[0][1].toString(), QString(255, QChar(0xE1)));
}

void TestBlobFile::memoRoundTrip_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("fieldLength"); // the leader is the field less its descriptor
    QTest::addColumn<int>("length");      // of the text
    QTest::addColumn<qint64>("blobFileSize");
    const int memo = PxType::Memo;
    const qint64 header = BlobFile::BlockSize;
    const qint64 block = BlobFile::BlockSize;
    QTest::newRow("empty") << memo << 20 << 0 << header;
    QTest::newRow("shorter than the leader") << memo << 20 << 9 << header;
    QTest::newRow("exactly the leader") << memo << 20 << 10 << header;
    QTest::newRow("one longer than the leader") << memo << 20 << 11 << header + block;
    QTest::newRow("formatted, exactly the leader") << int(PxType::FormattedMemo) << 40 << 30 << header;
    QTest::newRow("formatted, one longer") << int(PxType::FormattedMemo) << 40 << 31 << header + block;
    QTest::newRow("no leader at all") << memo << 10 << 1 << header + block;
    QTest::newRow("a block of its own") << memo << 20 << 5000 << header + 2 * block;
}

// A memo keeps its first bytes in the record (the leader) and, when it is longer, the whole of it in the
// .MB; one that fits the leader exactly never reaches the .MB.
void TestBlobFile::memoRoundTrip()
{
    QFETCH(int, type);
    QFETCH(int, fieldLength);
    QFETCH(int, length);
    QFETCH(qint64, blobFileSize);
    QByteArray bytes;
    for (int i = 0; i + 1 < length; ++i)
        bytes.append(char('a' + i % 26));
    if (length > 0)
        bytes.append('\xe9'); // the last byte, the one a cut at the boundary would lose
    QTemporaryDir dir;
    TableWriter writer(dir.filePath("m.DB"), {{"Id", PxType::Long, 4}, {"Note", type, fieldLength}});
    writer.append({1, bytes});
    writer.finish();
    QCOMPARE(QFileInfo(dir.filePath("m.MB")).size(), blobFileSize);

    int records = 0;
    QVariantList record;
    const QString error = paradoxError([&] {
        const auto reader = TableReader::open(dir.filePath("m.DB"), dir.filePath("m.MB"));
        records = reader->recordCount();
        record = reader->record(0);
    });
    QCOMPARE(error, QString());
    QCOMPARE(records, 1);
    QCOMPARE(record.size(), 2);
    QCOMPARE(record[1], length == 0 ? QVariant() : QVariant(QString::fromLatin1(bytes)));
}

void TestBlobFile::graphicHeader_data()
{
    QTest::addColumn<Stored>("stored");
    QTest::addColumn<int>("leader");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("expected"); // the picture imported; a null array for none

    const QByteArray large = bitmapOf(Qt::blue, 100, 100); // a block of its own
    const QByteArray small = bitmapOf(Qt::red, 8, 8);      // a shared block
    const QByteArray tiny = bitmapOf(Qt::green, 1, 1);     // fits a leader of 200 bytes with its header
    QVERIFY(large.size() > 2048 && small.size() < 2048 - 8 && tiny.size() + 8 <= 200);
    QByteArray wrongSize = PictureDecoder::withHeader(small);
    wrongSize[4] = char(wrongSize[4] + 1);
    QTest::newRow("block of its own, header") << Stored::Graphic << 0 << large << large;
    QTest::newRow("block of its own, no header") << Stored::GraphicWithoutHeader << 0 << large << large;
    QTest::newRow("shared block, header") << Stored::Graphic << 0 << small << small;
    QTest::newRow("shared block, no header") << Stored::GraphicWithoutHeader << 0 << small << small;
    QTest::newRow("leader, header") << Stored::Graphic << 190 << tiny << tiny;
    QTest::newRow("leader, no header") << Stored::GraphicWithoutHeader << 190 << tiny << tiny;
    QTest::newRow("a header whose size disagrees is picture data")
        << Stored::GraphicWithoutHeader << 0 << wrongSize << wrongSize;
    QTest::newRow("shorter than a header")
        << Stored::GraphicWithoutHeader << 0 << QByteArray("tiny!") << QByteArray("tiny!");
    QTest::newRow("a header and no picture")
        << Stored::GraphicWithoutHeader << 0 << PictureDecoder::withHeader(QByteArray()) << QByteArray();
    QTest::newRow("binary keeps a header")
        << Stored::Binary << 0 << PictureDecoder::withHeader(large) << PictureDecoder::withHeader(large);
    QTest::newRow("binary in the leader keeps a header")
        << Stored::Binary << 190 << PictureDecoder::withHeader(tiny) << PictureDecoder::withHeader(tiny);
}

// A graphic value loses its graphic header only when it has one, wherever it is kept.
void TestBlobFile::graphicHeader()
{
    QFETCH(Stored, stored);
    QFETCH(int, leader);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, expected);
    QTemporaryDir paradox;
    const QString path = paradox.filePath("t_glifos.DB");
    const int type = stored == Stored::Graphic ? PxType::Graphic : PxType::Binary;
    TableWriter glyphs(path, {{"Id_glifo", PxType::Long, 4},
                              {"Graph_glifo", type, BlobFile::DescriptorSize + leader},
                              {"Kestrelund", PxType::Alpha, 20},
                              {"Th_num", PxType::Alpha, 20}});
    glyphs.append({1, value, QByteArray("one"), QByteArray("T1")});
    glyphs.finish();
    if (stored == Stored::GraphicWithoutHeader)
        changeFile(path, [](const QByteArray &table) {
            return TableBytes::withFieldType(table, 1, PxType::Graphic);
        });
    if (leader > 0) // every value of these fits the leader: the blob file is not read
        QVERIFY(QFile::remove(paradox.filePath("t_glifos.MB")));

    ParadoxImport::importFolder(paradox.path());
    const QList<QVariantList> rows = rowsOf(paradox.filePath("diccionario.sqlite"), "t_glifos");
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][3].isNull(), expected.isNull());
    QCOMPARE(rows[0][3].toByteArray(), expected);
}

QTEST_GUILESS_MAIN(TestBlobFile)
#include "tst_blobfile.moc"
