#include "BlobFile.h"
#include "ParadoxFixtures.h"
#include "ParadoxImport.h"
#include "ParadoxTable.h"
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
};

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

QTEST_GUILESS_MAIN(TestBlobFile)
#include "tst_blobfile.moc"
