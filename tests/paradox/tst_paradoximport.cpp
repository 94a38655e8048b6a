#include "ParadoxError.h"
#include "ParadoxExport.h"
#include "ParadoxFixtures.h"
#include "ParadoxImport.h"
#include "ParadoxTable.h"
#include "TestDictionary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <numeric>

namespace {

class CancellingObserver : public ImportObserver
{
public:
    explicit CancellingObserver(int after) : m_after(after) {}
    void tableStarted(const QString &, int, int, int) override {}
    void rowsRead(int, int) override { ++m_rows; }
    bool cancelled() override { return m_rows >= m_after; }

private:
    int m_after;
    int m_rows = 0;
};

// Puts a database in place while the conversion runs, as another program could.
class CompetingObserver : public ImportObserver
{
public:
    explicit CompetingObserver(QString database) : m_database(std::move(database)) {}
    void tableStarted(const QString &, int, int, int) override {}
    void rowsRead(int, int) override
    {
        if (!QFile::exists(m_database))
            writeAll(m_database, "theirs");
    }
    bool cancelled() override { return false; }

private:
    QString m_database;
};

// Notes the rows announced for the whole import and those of each table as it starts.
class CountingObserver : public ImportObserver
{
public:
    void importStarting(qint64 rows) override { announced.append(rows); }
    void tableStarted(const QString &, int, int, int rows) override { started.append(rows); }
    void rowsRead(int, int) override {}
    bool cancelled() override { return false; }

    QList<qint64> announced;
    QList<int> started;
};

} // namespace

class TestParadoxImport : public QObject
{
    Q_OBJECT
private slots:
    void missingTableIsLeftOut();
    void announcesTheRowsOfAllTables();
    void missingBlobFile();
    void refusedRowsAreListed();
    void damagedFiles_data();
    void damagedFiles();
    void cancelLeavesNoDatabase();
    void neverOverwrites();
    void leftoverPartialDatabase();
    void failedRenameKeepsTheOldReport();
};

void TestParadoxImport::missingTableIsLeftOut()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    QVERIFY(QFile::remove(paradox.filePath("t_refo.DB")));
    const ImportSummary summary = ParadoxImport::importFolder(paradox.path());
    QVERIFY(summary.tables[1].missing);
    const QString database = paradox.filePath("diccionario.sqlite");
    QVERIFY(!hasTable(database, "t_refo"));
    QVERIFY(hasTable(database, "t_glifos"));
    QCOMPARE(rowsOf(database, "t_glifos").size(), 4);
    const QString report = QString::fromUtf8(readAll(paradox.filePath("import-report.txt")));
    QVERIFY2(report.contains("t_refo.DB: missing; the table is left out"), qPrintable(report));
    QVERIFY2(report.contains("t_glifos.DB: 4 rows read, 4 stored, 0 refused"), qPrintable(report));
    QVERIFY2(
        report.endsWith("refused\nWarning: the table t_refo.DB is missing and left out of the dictionary\n"),
        qPrintable(report));
}

void TestParadoxImport::announcesTheRowsOfAllTables()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    QVERIFY(QFile::remove(paradox.filePath("t_glifos.DB"))); // 4 rows fewer, and the first table left out
    CountingObserver observer;
    const ImportSummary summary = ParadoxImport::importFolder(paradox.path(), &observer);
    int read = 0;
    for (const TableImport &table : summary.tables)
        read += table.read;
    QCOMPARE(read, 7);
    QCOMPARE(observer.announced, (QList<qint64>{7})); // once, before the first table
    QCOMPARE(std::accumulate(observer.started.cbegin(), observer.started.cend(), 0), 7);
}

void TestParadoxImport::missingBlobFile()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    QVERIFY(QFile::remove(paradox.filePath("t_glifos.MB")));
    const QMap<QString, QByteArray> before = folderState(paradox.path());
    const QString error = paradoxError([&] { ParadoxImport::importFolder(paradox.path()); });
    QCOMPARE(error, QStringLiteral("\"%1\" is missing, and row 1 keeps a value there (table \"%2\")")
                        .arg(QDir::toNativeSeparators(QDir(paradox.path()).absoluteFilePath("t_glifos.MB")),
                             QDir::toNativeSeparators(QDir(paradox.path()).absoluteFilePath("t_glifos.DB"))));
    QCOMPARE(folderState(paradox.path()), before);
}

void TestParadoxImport::refusedRowsAreListed()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    for (const char *file :
         {"t_glifos.DB", "t_glifos.MB", "t_usuarios.DB", "t_transcripcion.db", "t_distinction.db"})
        QVERIFY(QFile::remove(paradox.filePath(file)));

    TableWriter glyphs(paradox.filePath("t_glifos.DB"), {{"Id_glifo", PxType::AutoIncrement, 4},
                                                         {"Graph_glifo", PxType::Graphic, 10},
                                                         {"Kestrelund", PxType::Memo, 30},
                                                         {"Th_num", PxType::Alpha, 100}});
    glyphs.append({5, QVariant(), QByteArray("five"), QByteArray("T5")});
    glyphs.append({6, QVariant(), QByteArray(300, 'x'), QByteArray("T6")});
    glyphs.append({5, QVariant(), QByteArray("again"), QByteArray("T5b")});
    glyphs.append({QVariant(), QVariant(), QVariant(), QByteArray("no number")});
    glyphs.finish();
    TableWriter sets(paradox.filePath("t_usuarios.DB"), {{"Id_usuario", PxType::Short, 2},
                                                         {"Usuario", PxType::Alpha, 50},
                                                         {"Owner", PxType::Alpha, 10},
                                                         {"Created", PxType::Long, 4}});
    sets.append({1, QByteArray("Default Feature Set"), QByteArray("me"), 1});
    sets.append({1, QByteArray("Second"), QVariant(), 2});
    sets.append({2, QByteArray("Second"), QVariant(), 3});
    sets.finish();
    TableWriter transcriptions(paradox.filePath("t_transcripcion.db"),
                               {{"Id_glifo", PxType::Long, 4}, {"Des_transcripcion", PxType::Alpha, 150}});
    transcriptions.append({5, QByteArray(100, '\xf1')});
    transcriptions.append({5, QByteArray(101, 'a')});
    transcriptions.finish();
    TableWriter distinctions(
        paradox.filePath("t_distinction.db"),
        {{"Id_glifo", PxType::Long, 4}, {"Id_usuario", PxType::Long, 4}, {"Id_attribute", PxType::Long, 4}});
    distinctions.append({5, 1, 1});
    distinctions.append({6, 1, 1});
    distinctions.append({5, 1, 1});
    distinctions.finish();

    QVERIFY(QFile::remove(paradox.filePath("t_traduccion.DB")));
    TableWriter translations(paradox.filePath("t_traduccion.DB"), {{"Id_glifo", PxType::Long, 4},
                                                                   {"Des_traduccion", PxType::Alpha, 255},
                                                                   {"Num_traduccion", PxType::Number, 8}});
    translations.append({5, QByteArray("one"), -3.0});
    translations.append({5, QByteArray("two"), 2.5});
    translations.append({5, QByteArray("three"), QVariant()});
    translations.append({5, QByteArray("four"), 4294967296.0});
    translations.finish();

    const ImportSummary summary = ParadoxImport::importFolder(paradox.path());
    const QString report = QString::fromUtf8(readAll(paradox.filePath("import-report.txt")));
    QCOMPARE(report, summary.text());
    const QStringList expected = {
        "t_glifos.DB: 4 rows read, 1 stored, 3 refused\n"
        "    row 2: the text of Kestrelund is 300 characters wide, the field holds 255\n"
        "    row 3: duplicate key Id_glifo 5 (row 1 has it)\n"
        "    row 4: the key field Id_glifo is empty\n",
        "t_transcripcion.db: 2 rows read, 1 stored, 1 refused\n"
        "    row 2: the text of Des_transcripcion is 101 characters wide, the field holds 100\n",
        "t_distinction.db: 3 rows read, 2 stored, 1 refused\n"
        "    row 3: duplicate key Id_usuario 1, Id_attribute 1, Id_glifo 5 (row 1 has it)\n",
        "t_usuarios.DB: 3 rows read, 2 stored, 1 refused\n"
        "    fields left out, the dictionary has no place for them: Owner, Created\n"
        "    row 2: duplicate key Id_usuario 1 (row 1 has it)\n",
        "t_traduccion.DB: 4 rows read, 2 stored, 2 refused\n"
        "    row 2: Num_traduccion holds 2.5, not a whole number of 32 bits\n"
        "    row 4: Num_traduccion holds 4294967296, not a whole number of 32 bits\n",
        "In all: 19 rows read, 11 stored, 8 refused\n"};
    for (const QString &part : expected)
        QVERIFY2(report.contains(part), qPrintable(report + "\nlacks:\n" + part));

    const QString database = paradox.filePath("diccionario.sqlite");
    const QList<QVariantList> stored = rowsOf(database, "t_glifos");
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].mid(0, 3), (QVariantList{5, "five", "T5"}));
    QVERIFY(stored[0][3].isNull());
    QCOMPARE(rowsOf(database, "t_usuarios"),
             (QList<QVariantList>{{1, "Default Feature Set"}, {2, "Second"}}));
    QCOMPARE(rowsOf(database, "t_transcripcion")[0][1].toString(), QString(100, QChar(0xF1)));
    const QList<QVariantList> translated = rowsOf(database, "t_traduccion");
    QCOMPARE(translated.size(), 2);
    QCOMPARE(translated[0], (QVariantList{5, "one", -3}));
    QVERIFY(translated[1][2].isNull());
}

void TestParadoxImport::damagedFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("cut"); // new length, or -1
    QTest::addColumn<int>("at");  // offset of bytes to replace, or -1
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // t_refo.DB: header of 2048 bytes, then blocks of 2048 holding records of 259 bytes.
    QTest::newRow("truncated .DB") << "t_refo.DB" << 2048 + 6 + 259 + 100 << -1 << QByteArray()
                                   << "t_refo.DB\" is truncated";
    QTest::newRow("truncated header")
        << "t_usuarios.DB" << 60 << -1 << QByteArray() << "t_usuarios.DB\" is not a Paradox table";
    QTest::newRow(".MB shorter than a record says")
        << "t_glifos.MB" << 4096 + 4096 + 100 << -1 << QByteArray()
        << "t_glifos.MB\" is damaged: the value of row 2";
    QTest::newRow(".MB cut to its header")
        << "t_glifos.MB" << 4096 << -1 << QByteArray() << "t_glifos.MB\" is damaged: the value of row 1";
    QTest::newRow(".MB without its header block")
        << "t_glifos.MB" << 100 << -1 << QByteArray() << "t_glifos.MB\" is not a Paradox blob file";
    // First record of t_glifos.DB at 2048 + 6: Id_glifo (4 bytes), then the picture's descriptor.
    QTest::newRow("descriptor outside the file")
        << "t_glifos.DB" << -1 << 2048 + 6 + 4 << QByteArray("\xff\x00\x00\x7f", 4)
        << "t_glifos.MB\" is damaged: the value of row 1 points to offset";
    QTest::newRow("descriptor into the header block")
        << "t_glifos.DB" << -1 << 2048 + 6 + 4 << QByteArray("\x00\x00\x00\x00", 4)
        << "t_glifos.MB\" is damaged: the value of row 1 points to offset 0";
    QTest::newRow("size larger than its block")
        << "t_glifos.DB" << -1 << 2048 + 6 + 4 + 4 << QByteArray("\x00\x00\x01\x00", 4)
        << "t_glifos.MB\" is damaged: the value of row 1";
    // t_glifos.MB: a shared block at 4096 holding the small picture of row 1 (its slot at 4096 + 12), then
    // the block of its own of row 2's picture at 8192 (its size at 8192 + 3).
    QTest::newRow("small value past the end of its block")
        << "t_glifos.MB" << -1 << 4096 + 12 << QByteArray("\xff")
        << "t_glifos.MB\" is damaged: the value of row 1 lies outside its block";
    QTest::newRow("sizes of field and block differ")
        << "t_glifos.MB" << -1 << 8192 + 3 << QByteArray("\x10\x00\x00\x00", 4)
        << "t_glifos.MB\" is damaged: the value of row 2 has 4862 bytes by its field and 16 by its block";
    QTest::newRow("wrong file type") << "t_usuarios.DB" << -1 << 4 << QByteArray("\x09")
                                     << "t_usuarios.DB\" is not a Paradox table";
    QTest::newRow("wrong version") << "t_usuarios.DB" << -1 << 0x39 << QByteArray("\x63")
                                   << "t_usuarios.DB\" is not a Paradox table";
    QTest::newRow("password") << "t_usuarios.DB" << -1 << 0x5C << QByteArray("\x12\x34\x56\x78", 4)
                              << "t_usuarios.DB\" is protected by a password";
    QTest::newRow("record count beyond the blocks")
        << "t_distinction.db" << -1 << 6 << QByteArray("\x00\x10\x00\x00", 4)
        << "t_distinction.db\" is damaged";
    QTest::newRow("integer field of three bytes")
        << "t_usuarios.DB" << -1 << 0x79 << QByteArray("\x03")
        << "t_usuarios.DB\" is damaged: field 1 has an unknown type or size";
    QTest::newRow("record size against the fields")
        << "t_attributes.db" << -1 << 0 << QByteArray("\x10\x00", 2) << "t_attributes.db\" is damaged";
    QTest::newRow("block chain in a loop") << "t_distinction.db" << -1 << 2048 << QByteArray("\x01\x00", 2)
                                           << "t_distinction.db\" is damaged: its chain of data blocks";
    QTest::newRow("not a Paradox file")
        << "t_attributes.db" << 0 << 0
        << QByteArray("This is a text file that happens to bear a table's name.\n").repeated(4)
        << "t_attributes.db\" is not a Paradox table";
}

void TestParadoxImport::damagedFiles()
{
    QFETCH(QString, file);
    QFETCH(int, cut);
    QFETCH(int, at);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);

    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    QByteArray content = readAll(paradox.filePath(file));
    QVERIFY(!content.isEmpty());
    if (cut >= 0) {
        QVERIFY(cut < content.size());
        content.truncate(cut);
    }
    if (at >= 0)
        content.replace(at, bytes.size(), bytes);
    writeAll(paradox.filePath(file), content);
    const QMap<QString, QByteArray> before = folderState(paradox.path());

    const QString error = paradoxError([&] { ParadoxImport::importFolder(paradox.path()); });
    QVERIFY2(error.contains(expected), qPrintable(error));
    QCOMPARE(folderState(paradox.path()), before); // nothing written, nothing changed
}

void TestParadoxImport::cancelLeavesNoDatabase()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    const QMap<QString, QByteArray> before = folderState(paradox.path());
    CancellingObserver observer(6);
    bool cancelled = false;
    try {
        ParadoxImport::importFolder(paradox.path(), &observer);
    } catch (const ImportCancelled &) {
        cancelled = true;
    }
    QVERIFY(cancelled);
    QCOMPARE(folderState(paradox.path()), before);
}

void TestParadoxImport::neverOverwrites()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    writeAll(paradox.filePath("diccionario.sqlite"), "mine");
    QVERIFY(!ParadoxImport::needsConversion(paradox.path()));
    QVERIFY(paradoxError([&] { ParadoxImport::importFolder(paradox.path()); }).contains("exists already"));
    QCOMPARE(readAll(paradox.filePath("diccionario.sqlite")), QByteArray("mine"));

    // An export into a folder that holds a table already writes nothing.
    QTemporaryDir target;
    writeAll(target.filePath("T_REFO.db"), "old");
    TestDictionary dictionary;
    fillSmallDictionary(dictionary);
    dictionary.disconnect();
    const QString error =
        paradoxError([&] { ParadoxExport::exportFolder(dictionary.folder(), target.path()); });
    QVERIFY2(error.contains("T_REFO.db\" exists already"), qPrintable(error));
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::Dirs),
             QStringList{"T_REFO.db"});
}

void TestParadoxImport::leftoverPartialDatabase()
{
    // A conversion killed halfway left its unfinished file; the next one starts afresh.
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    writeAll(paradox.filePath("diccionario.sqlite.part"), "SQLite format 3 and then nothing");
    writeAll(paradox.filePath("diccionario.sqlite.part-journal"), "journal");
    ParadoxImport::importFolder(paradox.path());
    QCOMPARE(rowsOf(paradox.filePath("diccionario.sqlite"), "t_glifos").size(), 4);
    QVERIFY(!QFile::exists(paradox.filePath("diccionario.sqlite.part")));
    QVERIFY(!QFile::exists(paradox.filePath("diccionario.sqlite.part-journal")));
}

void TestParadoxImport::failedRenameKeepsTheOldReport()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    writeAll(paradox.filePath("import-report.txt"), "the report of an earlier conversion");
    CompetingObserver observer(paradox.filePath("diccionario.sqlite"));
    const QString error = paradoxError([&] { ParadoxImport::importFolder(paradox.path(), &observer); });
    QCOMPARE(error,
             QStringLiteral("\"%1\" cannot be put in place")
                 .arg(QDir::toNativeSeparators(QDir(paradox.path()).absoluteFilePath("diccionario.sqlite"))));
    QCOMPARE(readAll(paradox.filePath("import-report.txt")),
             QByteArray("the report of an earlier conversion"));
    QCOMPARE(readAll(paradox.filePath("diccionario.sqlite")), QByteArray("theirs"));
    QVERIFY(!QFile::exists(paradox.filePath("diccionario.sqlite.part")));
}
QTEST_GUILESS_MAIN(TestParadoxImport)
#include "tst_paradoximport.moc"
