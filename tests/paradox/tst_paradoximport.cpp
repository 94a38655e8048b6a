/*
 * Checks the conversion of a folder of Paradox tables into diccionario.sqlite and the report
 * written beside it. Each test works in a temporary folder of its own, filled by
 * exportSmallDictionary or by TableWriter, and many then alter bytes of the finished files.
 * ParadoxImport::importFolder runs on that folder, and the test reads back the rows, the report,
 * the returned summary or the message that paradoxError caught. Observers passed to the import
 * count its calls, cancel it or interfere with it halfway. Tests of failures compare folderState
 * from before and after, or look for particular files, to prove that nothing half done stays
 * behind.
 */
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

// Asks for cancellation once rowsRead has been called the given number of times. With 6,
// cancelled() answers false through the fifth call and true from the sixth on.
class CancellingObserver : public ImportObserver
{
public:
    explicit CancellingObserver(int after) : m_after(after) {}
    void tableStarted(const QString &, int, int, int) override {}
    // Counts calls, not rows: both arguments are ignored, so the limit is a number of progress
    // reports.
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
        // Later calls find the file and leave it alone, so the content the test compares at the
        // end was written once, in the middle of the import.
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
    // Appending instead of assigning lets a test see a second announcement as a second element.
    void importStarting(qint64 rows) override { announced.append(rows); }
    void tableStarted(const QString &, int, int, int rows) override { started.append(rows); }
    void rowsRead(int, int) override {}
    bool cancelled() override { return false; }

    QList<qint64> announced;
    QList<int> started;
};

using Change = std::function<QByteArray(const QByteArray &)>;

// t_usuarios.DB with one set per name and t_glifos.DB with one glyph per name, which its comment (a memo
// longer than its leader) and its number hold; their headers then changed.
void writeTextTables(const QString &folder, const QList<QByteArray> &names, const Change &change)
{
    TableWriter sets(folder + "/t_usuarios.DB",
                     {{"Id_usuario", PxType::Long, 4}, {"Usuario", PxType::Alpha, 50}});
    // A blob field's size includes ten bytes of descriptor. The Graphic field of 10 thus has no
    // leader, and the Memo field of 11 has a leader of one byte.
    TableWriter glyphs(folder + "/t_glifos.DB", {{"Id_glifo", PxType::Long, 4},
                                                 {"Graph_glifo", PxType::Graphic, 10},
                                                 {"Kestrelund", PxType::Memo, 11},
                                                 {"Th_num", PxType::Alpha, 100}});
    // The comment is the name twice over, so even a name of one byte gives two and overflows the
    // leader of one byte into the blob file. The name alone goes into the Alpha field, so both
    // ways of storing text hold the same characters.
    for (int i = 0; i < names.size(); ++i) {
        sets.append({i + 1, names[i]});
        glyphs.append({i + 1, QVariant(), names[i] + names[i], names[i]});
    }
    // Both tables must be finished before changeFile runs, because the change works on the bytes
    // of the complete file.
    sets.finish();
    glyphs.finish();
    // The change is applied to the .DB files alone; the blob file stays as the writer left it.
    changeFile(folder + "/t_usuarios.DB", change);
    changeFile(folder + "/t_glifos.DB", change);
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. The tests share no members, so their
// order does not matter.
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
    void codePages_data();
    void codePages();
    void undecodableTextsAreRefused_data();
    void undecodableTextsAreRefused();
    void shortLastBlock_data();
    void shortLastBlock();
    void passwordBeforeTheBlobFile_data();
    void passwordBeforeTheBlobFile();
    void formattedMemos_data();
    void formattedMemos();
};

// A table whose file is absent is no error: the import goes on with the others, creates no empty
// table for it and says so in the summary and in the report.
void TestParadoxImport::missingTableIsLeftOut()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    QVERIFY(QFile::remove(paradox.filePath("t_refo.DB")));
    const ImportSummary summary = ParadoxImport::importFolder(paradox.path());
    // The summary gives tables fixed positions, with a place even for a missing one: 0 is
    // t_glifos, 1 is t_refo and 6 is t_usuarios. Other tests index it the same way in folders that
    // hold just one or two tables.
    QVERIFY(summary.tables[1].missing);
    const QString database = paradox.filePath("diccionario.sqlite");
    QVERIFY(!hasTable(database, "t_refo"));
    QVERIFY(hasTable(database, "t_glifos"));
    QCOMPARE(rowsOf(database, "t_glifos").size(), 4);
    const QString report = QString::fromUtf8(readAll(paradox.filePath("import-report.txt")));
    QVERIFY2(report.contains("t_refo.DB: missing; the table is left out"), qPrintable(report));
    QVERIFY2(report.contains("t_glifos.DB: 4 rows read, 4 stored, 0 refused"), qPrintable(report));
    // The text begins with the end of the line of totals, so this also proves that the warning
    // comes right after the totals and that nothing follows it.
    QVERIFY2(
        report.endsWith("refused\nWarning: the table t_refo.DB is missing and left out of the dictionary\n"),
        qPrintable(report));
}

// The total given to importStarting has to agree with the rows announced table by table and with
// the rows counted in the summary. A progress display built on these numbers would otherwise end
// short of or beyond its full length.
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
    // The small dictionary has 11 rows; without the 4 glyphs 7 remain.
    QCOMPARE(read, 7);
    QCOMPARE(observer.announced, (QList<qint64>{7})); // once, before the first table
    QCOMPARE(std::accumulate(observer.started.cbegin(), observer.started.cend(), 0), 7);
}

// A missing blob file, unlike a missing table, stops the import as soon as a row refers to it,
// since going on would lose the value. The error names the blob file, the row and the table, and
// the folder must stay as it was.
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

// Rows that the dictionary cannot hold are refused one by one, with row number and reason, while
// the rest of their table is stored. Five tables are rewritten here so that their rows break the
// rules for width, key and whole numbers; the others stay as exported.
void TestParadoxImport::refusedRowsAreListed()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    // The blob file goes together with its table, since its contents belong to the rows being
    // replaced.
    for (const char *file :
         {"t_glifos.DB", "t_glifos.MB", "t_usuarios.DB", "t_transcripcion.db", "t_distinction.db"})
        QVERIFY(QFile::remove(paradox.filePath(file)));

    TableWriter glyphs(paradox.filePath("t_glifos.DB"), {{"Id_glifo", PxType::AutoIncrement, 4},
                                                         {"Graph_glifo", PxType::Graphic, 10},
                                                         {"Kestrelund", PxType::Memo, 30},
                                                         {"Th_num", PxType::Alpha, 100}});
    // Row 1 is the one good row. Row 2 has 300 characters for a field of 255, row 3 repeats key 5
    // and row 4 has no key, which gives 4 read, 1 stored and 3 refused.
    glyphs.append({5, QVariant(), QByteArray("five"), QByteArray("T5")});
    glyphs.append({6, QVariant(), QByteArray(300, 'x'), QByteArray("T6")});
    glyphs.append({5, QVariant(), QByteArray("again"), QByteArray("T5b")});
    glyphs.append({QVariant(), QVariant(), QVariant(), QByteArray("no number")});
    glyphs.finish();
    // Owner and Created have no counterpart in the dictionary. They are named once under the table
    // and cause no refusal, even where they hold values. The key is a two-byte Short here, so the
    // import must accept that integer size as well as Long.
    TableWriter sets(paradox.filePath("t_usuarios.DB"), {{"Id_usuario", PxType::Short, 2},
                                                         {"Usuario", PxType::Alpha, 50},
                                                         {"Owner", PxType::Alpha, 10},
                                                         {"Created", PxType::Long, 4}});
    sets.append({1, QByteArray("Default Feature Set"), QByteArray("me"), 1});
    sets.append({1, QByteArray("Second"), QVariant(), 2});
    // The name Second is stored from this row, because the row before it was refused for its key
    // 1, which row 1 already has.
    sets.append({2, QByteArray("Second"), QVariant(), 3});
    sets.finish();
    TableWriter transcriptions(paradox.filePath("t_transcripcion.db"),
                               {{"Id_glifo", PxType::Long, 4}, {"Des_transcripcion", PxType::Alpha, 150}});
    // The Paradox field is 150 wide, but the dictionary's limit of 100 decides. This text of 100
    // characters just fits although it would take 200 bytes in UTF-8, so the width is counted in
    // characters. The next row, with 101, is one too many.
    transcriptions.append({5, QByteArray(100, '\xf1')});
    transcriptions.append({5, QByteArray(101, 'a')});
    transcriptions.finish();
    TableWriter distinctions(
        paradox.filePath("t_distinction.db"),
        {{"Id_glifo", PxType::Long, 4}, {"Id_usuario", PxType::Long, 4}, {"Id_attribute", PxType::Long, 4}});
    // The key spans three fields, so rows 1 and 2 differ by their glyph and both are stored, while
    // row 3 repeats row 1. Row 2 names glyph 6, whose own row was refused above; that does not
    // refuse it here.
    distinctions.append({5, 1, 1});
    distinctions.append({6, 1, 1});
    distinctions.append({5, 1, 1});
    distinctions.finish();

    QVERIFY(QFile::remove(paradox.filePath("t_traduccion.DB")));
    TableWriter translations(paradox.filePath("t_traduccion.DB"), {{"Id_glifo", PxType::Long, 4},
                                                                   {"Des_traduccion", PxType::Alpha, 255},
                                                                   {"Num_traduccion", PxType::Number, 8}});
    // Num_traduccion arrives as a floating-point Number and must become an integer of 32 bits.
    // -3.0 is whole and stored as -3, 2.5 has a fraction, an empty value stays empty, and
    // 4294967296 is 2 to the power 32, beyond the range. All four rows share glyph 5 without a
    // duplicate key, since this table allows several rows per glyph.
    translations.append({5, QByteArray("one"), -3.0});
    translations.append({5, QByteArray("two"), 2.5});
    translations.append({5, QByteArray("three"), QVariant()});
    translations.append({5, QByteArray("four"), 4294967296.0});
    translations.finish();

    const ImportSummary summary = ParadoxImport::importFolder(paradox.path());
    const QString report = QString::fromUtf8(readAll(paradox.filePath("import-report.txt")));
    // The report file is the text of the returned summary, character for character, so checking
    // one checks the other.
    QCOMPARE(report, summary.text());
    // The last entry adds up the folder: the five rewritten tables have 4 + 2 + 3 + 3 + 4 = 16
    // rows and the untouched ones 3, together 19. Of these 3 + 1 + 1 + 1 + 2 = 8 are refused,
    // which leaves 11 stored.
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
    // The database orders its columns as number, comment, name and picture, whereas the Paradox
    // table has the picture second. The empty picture is therefore looked for at index 3.
    QCOMPARE(stored[0].mid(0, 3), (QVariantList{5, "five", "T5"}));
    QVERIFY(stored[0][3].isNull());
    QCOMPARE(rowsOf(database, "t_usuarios"),
             (QList<QVariantList>{{1, "Default Feature Set"}, {2, "Second"}}));
    QCOMPARE(rowsOf(database, "t_transcripcion")[0][1].toString(), QString(100, QChar(0xF1)));
    const QList<QVariantList> translated = rowsOf(database, "t_traduccion");
    QCOMPARE(translated.size(), 2);
    QCOMPARE(translated[0], (QVariantList{5, "one", -3}));
    // An empty number must stay NULL; a 0 would be a value the table never held.
    QVERIFY(translated[1][2].isNull());
}

// Each row damages one file of the exported dictionary, by shortening it, by overwriting bytes in
// place, or both, and gives a part of the message to expect. Integers in these files are
// little-endian. Byte arrays containing zeros are given their length, because a plain literal
// would end at the first zero and change fewer bytes or none.
void TestParadoxImport::damagedFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("cut"); // new length, or -1
    QTest::addColumn<int>("at");  // offset of bytes to replace, or -1
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // t_refo.DB: header of 2048 bytes, then blocks of 2048 holding records of 259 bytes; one record.
    QTest::newRow("truncated .DB") << "t_refo.DB" << 2048 + 6 + 100 << -1 << QByteArray()
                                   << "t_refo.DB\" is truncated";
    QTest::newRow("truncated header")
        << "t_usuarios.DB" << 60 << -1 << QByteArray() << "t_usuarios.DB\" is not a Paradox table";
    // 8292 bytes keep the header block, the whole shared block with row 1's picture and the first
    // 100 bytes of row 2's own block. Row 1 can still be read, so the error must name row 2.
    QTest::newRow(".MB shorter than a record says")
        << "t_glifos.MB" << 4096 + 4096 + 100 << -1 << QByteArray()
        << "t_glifos.MB\" is damaged: the value of row 2";
    // With just the header block left, the first picture is already out of reach, so the error
    // names row 1.
    QTest::newRow(".MB cut to its header")
        << "t_glifos.MB" << 4096 << -1 << QByteArray() << "t_glifos.MB\" is damaged: the value of row 1";
    QTest::newRow(".MB without its header block")
        << "t_glifos.MB" << 100 << -1 << QByteArray() << "t_glifos.MB\" is not a Paradox blob file";
    // First record of t_glifos.DB at 2048 + 6: Id_glifo (4 bytes), then the picture's descriptor.
    QTest::newRow("descriptor outside the file")
        << "t_glifos.DB" << -1 << 2048 + 6 + 4 << QByteArray("\xff\x00\x00\x7f", 4)
        << "t_glifos.MB\" is damaged: the value of row 1 points to offset";
    // Offset 0 lies inside the file, so a check against the file's length alone would accept it.
    // The first 4096 bytes are the header block, however, and hold no values.
    QTest::newRow("descriptor into the header block")
        << "t_glifos.DB" << -1 << 2048 + 6 + 4 << QByteArray("\x00\x00\x00\x00", 4)
        << "t_glifos.MB\" is damaged: the value of row 1 points to offset 0";
    // The four bytes after the offset are the value's length. 00 00 01 00 reads as 65536, far more
    // than the shared block of 4096 bytes that holds this picture.
    QTest::newRow("size larger than its block")
        << "t_glifos.DB" << -1 << 2048 + 6 + 4 + 4 << QByteArray("\x00\x00\x01\x00", 4)
        << "t_glifos.MB\" is damaged: the value of row 1";
    // t_glifos.MB: a shared block at 4096 holding the small picture of row 1 (its slot at 4096 + 12), then
    // the block of its own of row 2's picture at 8192 (its size at 8192 + 3).
    QTest::newRow("small value past the end of its block")
        << "t_glifos.MB" << -1 << 4096 + 12 << QByteArray("\xff")
        << "t_glifos.MB\" is damaged: the value of row 1 lies outside its block";
    // The length of a large value is kept twice, in the record and in its block. Here the block's
    // copy becomes 16 while the record still says 4862, and the import must notice the difference
    // instead of picking one of them.
    QTest::newRow("sizes of field and block differ")
        << "t_glifos.MB" << -1 << 8192 + 3 << QByteArray("\x10\x00\x00\x00", 4)
        << "t_glifos.MB\" is damaged: the value of row 2 has 4862 bytes by its field and 16 by its block";
    QTest::newRow("wrong file type") << "t_usuarios.DB" << -1 << 4 << QByteArray("\x09")
                                     << "t_usuarios.DB\" is not a Paradox table";
    QTest::newRow("wrong version") << "t_usuarios.DB" << -1 << 0x39 << QByteArray("\x63")
                                   << "t_usuarios.DB\" is not a Paradox table";
    QTest::newRow("password") << "t_usuarios.DB" << -1 << 0x5C << QByteArray("\x12\x34\x56\x78", 4)
                              << "t_usuarios.DB\" is protected by a password";
    // 00 10 00 00 reads as 4096 records, more than the table's blocks hold.
    QTest::newRow("record count beyond the blocks")
        << "t_distinction.db" << -1 << 6 << QByteArray("\x00\x10\x00\x00", 4)
        << "t_distinction.db\" is damaged";
    // An integer field is written with two or four bytes in these tables; a size of three fits no
    // known type, so the import must not guess how to read it.
    QTest::newRow("integer field of three bytes")
        << "t_usuarios.DB" << -1 << 0x79 << QByteArray("\x03")
        << "t_usuarios.DB\" is damaged: field 1 has an unknown type or size";
    // The first two bytes of the header give the record size. 16 no longer agrees with the sum of
    // the field sizes, and reading on would cut records at the wrong places.
    QTest::newRow("record size against the fields")
        << "t_attributes.db" << -1 << 0 << QByteArray("\x10\x00", 2) << "t_attributes.db\" is damaged";
    // The first two bytes of a data block name the next block. Block 1 now names itself, so a
    // reader that merely followed the chain would never end.
    QTest::newRow("block chain in a loop") << "t_distinction.db" << -1 << 2048 << QByteArray("\x01\x00", 2)
                                           << "t_distinction.db\" is damaged: its chain of data blocks";
    // A cut to 0 empties the file, and the replacement at 0 then inserts the text, which leaves
    // 228 bytes of plain text under a table's name. The length is enough to get past a check that
    // looks for very short files alone.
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
    // An empty array would mean that the fixture did not write the file named in the row, and the
    // damage would then test nothing.
    QVERIFY(!content.isEmpty());
    if (cut >= 0) {
        // A length at or beyond the end would leave the file whole, so a change of the fixture
        // that shrinks it shows up here.
        QVERIFY(cut < content.size());
        content.truncate(cut);
    }
    // As many bytes are removed as are put in, so the file keeps its length and the offsets behind
    // the patch stay valid.
    if (at >= 0)
        content.replace(at, bytes.size(), bytes);
    writeAll(paradox.filePath(file), content);
    // Taken after the damage is written, so the comparison at the end shows what the import did
    // and not what the test did.
    const QMap<QString, QByteArray> before = folderState(paradox.path());

    const QString error = paradoxError([&] { ParadoxImport::importFolder(paradox.path()); });
    QVERIFY2(error.contains(expected), qPrintable(error));
    QCOMPARE(folderState(paradox.path()), before); // nothing written, nothing changed
}

// Cancelling counts as a failure for the files: neither a database, nor a partial one, nor a
// report may remain. The limit of 6 falls in the middle of a dictionary of 11 rows.
void TestParadoxImport::cancelLeavesNoDatabase()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    const QMap<QString, QByteArray> before = folderState(paradox.path());
    CancellingObserver observer(6);
    // The flag makes the test fail if the import runs to its end without throwing ImportCancelled.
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
    // needsConversion answers no for such a folder, and importFolder refuses it when called
    // regardless, so the protection does not depend on the caller asking first.
    QVERIFY(!ParadoxImport::needsConversion(paradox.path()));
    QVERIFY(paradoxError([&] { ParadoxImport::importFolder(paradox.path()); }).contains("exists already"));
    QCOMPARE(readAll(paradox.filePath("diccionario.sqlite")), QByteArray("mine"));

    // An export into a folder that holds a table already writes nothing.
    QTemporaryDir target;
    // The name differs from t_refo.DB in case alone. The export must see the two as the same file
    // even where the file system keeps them apart.
    writeAll(target.filePath("T_REFO.db"), "old");
    TestDictionary dictionary;
    fillSmallDictionary(dictionary);
    dictionary.disconnect();
    const QString error =
        paradoxError([&] { ParadoxExport::exportFolder(dictionary.folder(), target.path()); });
    QVERIFY2(error.contains("T_REFO.db\" exists already"), qPrintable(error));
    // Hidden files and directories are listed too, so a temporary file or folder left by the
    // refused export would be found.
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot | QDir::Dirs),
             QStringList{"T_REFO.db"});
}

// Leftovers under the .part name are not the user's data, so unlike diccionario.sqlite they may be
// replaced. Both must be gone after the import has succeeded.
void TestParadoxImport::leftoverPartialDatabase()
{
    // A conversion killed halfway left its unfinished file; the next one starts afresh.
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    writeAll(paradox.filePath("diccionario.sqlite.part"), "SQLite format 3 and then nothing");
    // SQLite looks for a rollback journal under the database's name with -journal added. A stale
    // one must not stay beside the new partial file, where it could be taken for that file's own.
    writeAll(paradox.filePath("diccionario.sqlite.part-journal"), "journal");
    ParadoxImport::importFolder(paradox.path());
    QCOMPARE(rowsOf(paradox.filePath("diccionario.sqlite"), "t_glifos").size(), 4);
    QVERIFY(!QFile::exists(paradox.filePath("diccionario.sqlite.part")));
    QVERIFY(!QFile::exists(paradox.filePath("diccionario.sqlite.part-journal")));
}

// The target is free when the import starts and taken when the finished database is to be moved
// there. The import must then give way: the other program's file and the earlier report stay as
// they are, and the partial database is removed. A new report may therefore not replace the old
// one before the database is in place.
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

// Covers which code page the import uses. The one recorded in the table wins; the one given by the
// caller serves when the table's version has no such entry, when the entry is 0, or when it names
// a page the conversion does not read. The release column ties version bytes to the names in the
// report: 3 is 3.0, 4 is 3.5, 9 is 4, 11 is 5 and 12 is 7.
void TestParadoxImport::codePages_data()
{
    QTest::addColumn<int>("version");  // the header's version byte
    QTest::addColumn<int>("recorded"); // the code page put in the header; -1 leaves the writer's 1252
    QTest::addColumn<int>("assumed");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("release");
    QTest::addColumn<QString>("codePageRead");

    // The literal is split because a hexadecimal escape takes in every hex digit that follows:
    // without the break, the a of al would become part of the escape.
    const QByteArray spanish437 = "a\xa4o se\xa4"
                                  "al \xa3nico";
    const QString spanish = QString::fromUtf8("año señal único");
    const QByteArray cyrillic866 = "\x8f\xe0\xa8\xa2\xa5\xe2, \xac\xa8\xe0";
    const QString cyrillic = QString::fromUtf8("Привет, мир");
    // Several of these bytes mean something else in 437, the page assumed in the test: 0x9D is Ø
    // in 850 but the yen sign in 437. A fallback to the assumed page would therefore change the
    // text.
    const QByteArray nordic850 = "\x9d"
                                 "deg\x86rd \xc7\xe5 \xa4";
    const QByteArray soren = "S\x9b"
                             "ren"; // Søren in 850, S¢ren in 437
    QTest::newRow("437") << 12 << 437 << 437 << spanish437 << spanish << "7"
                         << "code page 437 (recorded in the table)";
    QTest::newRow("850") << 12 << 850 << 437 << nordic850 << QString::fromUtf8("Ødegård ÃÕ ñ") << "7"
                         << "code page 850 (recorded in the table)";
    QTest::newRow("866") << 12 << 866 << 437 << cyrillic866 << cyrillic << "7"
                         << "code page 866 (recorded in the table)";
    QTest::newRow("1251") << 12 << 1251 << 437 << QByteArray("\xcf\xf0\xe8\xe2\xe5\xf2")
                          << QString::fromUtf8("Привет") << "7"
                          << "code page 1251 (recorded in the table)";
    // Windows-1252 leaves 0x81 undefined, yet here it becomes the control character U+0081 and the
    // row is stored. The other pages refuse such bytes, as undecodableTextsAreRefused checks.
    QTest::newRow("1252, as the export writes")
        << 12 << -1 << 437 << QByteArray("Caf\xe9 \x80 \x81") << QString::fromUtf8("Café € \u0081") << "7"
        << "code page 1252 (recorded in the table)";
    QTest::newRow("Paradox 5 in 850") << 11 << 850 << 437 << soren << QString::fromUtf8("Søren") << "5"
                                      << "code page 850 (recorded in the table)";
    // The version byte decides, not the header's content: the writer's 1252 may still stand in the
    // file, but a table of this age is taken to record none, so the bytes are read as 437.
    QTest::newRow("Paradox 3.5 records none") << 4 << -1 << 437 << spanish437 << spanish << "3.5"
                                              << "code page 437 (assumed: the table records none)";
    QTest::newRow("Paradox 3.0 records none, 866 asked") << 3 << -1 << 866 << cyrillic866 << cyrillic << "3.0"
                                                         << "code page 866 (assumed: the table records none)";
    QTest::newRow("Paradox 4 records 0") << 9 << 0 << 437 << soren << QString::fromUtf8("S¢ren") << "4"
                                         << "code page 437 (assumed: the table records none)";
    // A page that is recorded but not supported is no error. The assumed page is used, and the
    // report names both so that the user can see why the text may look wrong.
    QTest::newRow("unknown code page")
        << 12 << 867 << 437 << spanish437 << spanish << "7"
        << "code page 437 (assumed: the table records code page 867, which the conversion does not read)";
    QTest::newRow("unknown code page, 850 asked")
        << 12 << 932 << 850 << soren << QString::fromUtf8("Søren") << "7"
        << "code page 850 (assumed: the table records code page 932, which the conversion does not read)";
    QTest::newRow("the recorded one before the one asked")
        << 12 << 866 << 850 << cyrillic866 << cyrillic << "7"
        << "code page 866 (recorded in the table)";
}

void TestParadoxImport::codePages()
{
    QFETCH(int, version);
    QFETCH(int, recorded);
    QFETCH(int, assumed);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, release);
    QFETCH(QString, codePageRead);
    QTemporaryDir paradox;
    // One name suffices, and both tables get the same change. Version 12 is what the writer
    // produces, so the version byte is touched just for the other releases.
    writeTextTables(paradox.path(), {bytes}, [&](const QByteArray &table) {
        const QByteArray recording = recorded >= 0 ? TableBytes::withCodePage(table, recorded) : table;
        return version == 12 ? recording : TableBytes::withVersion(recording, version);
    });
    const ImportSummary summary = ParadoxImport::importFolder(paradox.path(), nullptr, assumed);
    const QString database = paradox.filePath("diccionario.sqlite");
    QCOMPARE(rowsOf(database, "t_usuarios"), (QList<QVariantList>{{1, text}}));
    const QList<QVariantList> glyphs = rowsOf(database, "t_glifos");
    QCOMPARE(glyphs.size(), 1);
    // The comment comes from the blob file and the name from the record itself, so this proves
    // that the same code page is applied to both.
    QCOMPARE(glyphs[0].mid(0, 3), (QVariantList{1, text + text, text}));
    QVERIFY(glyphs[0][3].isNull());
    const QString report = QString::fromUtf8(readAll(paradox.filePath("import-report.txt")));
    for (const QString file : {"t_glifos.DB", "t_usuarios.DB"}) {
        // Byte 5 of the header is the block size in KB. Reading it from the file keeps the test
        // independent of the size the writer chooses.
        const int blockKb = readAll(paradox.filePath(file)).at(0x05);
        const QString part =
            QStringLiteral("%1: 1 rows read, 1 stored, 0 refused\n    Paradox %2, blocks of %3 KB, %4\n")
                .arg(file, release)
                .arg(blockKb)
                .arg(codePageRead);
        QVERIFY2(report.contains(part), qPrintable(report + "\nlacks:\n" + part));
    }
    QCOMPARE(summary.tables[6].versionByte, version);
    // Version bytes below 5 have no such entry and give 0; -1 means the writer's own 1252 was left
    // in place. Otherwise the number is handed on as found, even one like 867 that was not used
    // for reading.
    QCOMPARE(summary.tables[6].recordedCodePage, version < 5 ? 0 : recorded < 0 ? 1252 : recorded);
}

// Each row has a byte that its code page assigns to no character. Storing a substitute would lose
// the original unnoticed, so the row is refused and the message names field, byte and code page.
void TestParadoxImport::undecodableTextsAreRefused_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("table"); // that holds the bytes in its second row
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("a text in 1253") << 1253 << "t_usuarios.DB" << QByteArray("Ath\xd2na")
                                    << "row 2: the text of Usuario holds the byte 0xD2, which code page 1253 "
                                       "leaves undefined";
    QTest::newRow("a text in 857") << 857 << "t_usuarios.DB" << QByteArray("\xd5")
                                   << "row 2: the text of Usuario holds the byte 0xD5, which code page 857 "
                                      "leaves undefined";
    // 30 letters and the bad byte make 31 bytes, too many for the leader of one byte, so the text
    // is read from the blob file. The next case is a single byte that fits in the leader and takes
    // the other path.
    QTest::newRow("a memo in the blob file")
        << 1251 << "t_glifos.DB" << QByteArray(30, 'a') + "\x98"
        << "row 2: the text of Kestrelund holds the byte 0x98, which code "
           "page 1251 leaves undefined";
    QTest::newRow("a memo in its leader")
        << 1250 << "t_glifos.DB" << QByteArray("\x81")
        << "row 2: the text of Kestrelund holds the byte 0x81, which code page "
           "1250 leaves undefined";
}

void TestParadoxImport::undecodableTextsAreRefused()
{
    QFETCH(int, codePage);
    QFETCH(QString, table);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, refusal);
    QTemporaryDir paradox;
    // Inside this lambda, bytes is the whole table file and hides the fetched bytes of the same
    // name; the same holds for the changeFile call below.
    writeTextTables(paradox.path(), {"one", "two", "three"},
                    [&](const QByteArray &bytes) { return TableBytes::withCodePage(bytes, codePage); });
    // The second row of one table holds the bytes; t_glifos.DB keeps them in its comment alone.
    const QString path = paradox.filePath(table);
    QVERIFY(QFile::remove(path));
    // t_usuarios has no blob file, so remove returns false there and the second condition lets it
    // pass. For t_glifos the removal has to succeed.
    QVERIFY(QFile::remove(QString(path).replace(".DB", ".MB")) || table == "t_usuarios.DB");
    if (table == "t_usuarios.DB") {
        TableWriter sets(path, {{"Id_usuario", PxType::Long, 4}, {"Usuario", PxType::Alpha, 50}});
        sets.append({1, QByteArray("one")});
        sets.append({2, bytes});
        sets.append({3, QByteArray("three")});
        sets.finish();
    } else {
        TableWriter glyphs(path, {{"Id_glifo", PxType::Long, 4},
                                  {"Graph_glifo", PxType::Graphic, 10},
                                  {"Kestrelund", PxType::Memo, 11},
                                  {"Th_num", PxType::Alpha, 100}});
        glyphs.append({1, QVariant(), QByteArray("oneone"), QByteArray("one")});
        glyphs.append({2, QVariant(), bytes, QByteArray("two")});
        glyphs.append({3, QVariant(), QByteArray("threethree"), QByteArray("three")});
        glyphs.finish();
    }
    // The rewritten file has the writer's code page again, so the tested one must be put in a
    // second time; without it the bytes would be read as 1252.
    changeFile(path, [&](const QByteArray &bytes) { return TableBytes::withCodePage(bytes, codePage); });

    const ImportSummary summary = ParadoxImport::importFolder(paradox.path());
    const TableImport &refusing = summary.tables[table == "t_usuarios.DB" ? 6 : 0];
    QCOMPARE(refusing.refusals, QStringList{refusal});
    QCOMPARE(refusing.stored, 2);
    const QString database = paradox.filePath("diccionario.sqlite");
    const QString name = table == "t_usuarios.DB" ? "t_usuarios" : "t_glifos";
    const QList<QVariantList> rows = rowsOf(database, name);
    QCOMPARE(rows.size(), 2);
    // Rows 1 and 3 remain with their own numbers: the refusal neither ends the reading of the
    // table nor shifts the rows behind it.
    QCOMPARE(rows[0][0], QVariant(1));
    QCOMPARE(rows[1][0], QVariant(3));
    // Column 1 is the name three in t_usuarios but the doubled comment threethree in t_glifos.
    // Comparing the first five characters suits both.
    QCOMPARE(rows[1][1].toString().left(5), QStringLiteral("three"));
    const QString other = table == "t_usuarios.DB" ? "t_glifos" : "t_usuarios";
    QCOMPARE(rowsOf(database, other).size(), 3);
    const QString report = QString::fromUtf8(readAll(paradox.filePath("import-report.txt")));
    QVERIFY2(report.contains(table + ": 3 rows read, 2 stored, 1 refused\n    " + refusal + "\n"),
             qPrintable(report));
}

// Where the file ends within its last data block: the unused rest is gone, the last record lacks a
// byte, or even the block's header is incomplete.
enum class Cut { AfterTheLastRecord, InsideTheLastRecord, InsideTheBlockHeader };
// Qt Test keeps column values by their metatype, so the enumeration must be declared to the
// metatype system before addColumn and QFETCH use it. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(Cut)

void TestParadoxImport::shortLastBlock_data()
{
    QTest::addColumn<Cut>("cut");
    QTest::addColumn<bool>("keyed");
    QTest::newRow("after the last record") << Cut::AfterTheLastRecord << false;
    QTest::newRow("after the last record, keyed") << Cut::AfterTheLastRecord << true;
    QTest::newRow("inside the last record") << Cut::InsideTheLastRecord << false;
    QTest::newRow("inside the last record, keyed") << Cut::InsideTheLastRecord << true;
    QTest::newRow("inside the block's header") << Cut::InsideTheBlockHeader << false;
}

// Some programs end a table with its last record, short of the size of its last block.
void TestParadoxImport::shortLastBlock()
{
    QFETCH(Cut, cut);
    QFETCH(bool, keyed);
    QTemporaryDir paradox;
    const QString path = paradox.filePath("t_traduccion.DB");
    // This is the one table in the folder; the missing ones do not make the import fail. A record
    // takes 4 + 255 + 4 = 263 bytes, so 80 of them need 21040 bytes and spread over several
    // blocks.
    TableWriter translations(path, {{"Id_glifo", PxType::Long, 4},
                                    {"Des_traduccion", PxType::Alpha, 255},
                                    {"Num_traduccion", PxType::Long, 4}});
    QList<QVariantList> expected;
    for (int i = 1; i <= 80; ++i) {
        translations.append({i, QByteArray("translation ") + QByteArray::number(i), 100 + i});
        expected.append({i, QStringLiteral("translation %1").arg(i), 100 + i});
    }
    translations.finish();
    QByteArray table = readAll(path);
    if (keyed)
        table = TableBytes::keyed(table);
    // Worked out from the bytes after keying, so that the positions belong to the file that is
    // really cut.
    const TableBytes::LastBlock last = TableBytes::lastBlock(table);
    QVERIFY(last.number > 1); // the chain has blocks before it
    // The three lengths keep all records, all but the last byte of the last record, or three of
    // the six bytes of the block's header.
    const qint64 length = cut == Cut::AfterTheLastRecord    ? last.endOfRecords
                          : cut == Cut::InsideTheLastRecord ? last.endOfRecords - 1
                                                            : last.start + 3;
    // Fails if the last block is exactly full, because there would then be no unused rest to cut
    // off and the first case would test nothing.
    QVERIFY(length < table.size());
    writeAll(path, table.left(length));

    const QString native = QDir::toNativeSeparators(path);
    const QString error = paradoxError([&] { ParadoxImport::importFolder(paradox.path()); });
    // Just the unused rest of the block is missing, so the import must succeed and return all 80
    // rows. An empty message from paradoxError means that nothing was thrown.
    if (cut == Cut::AfterTheLastRecord) {
        QCOMPARE(error, QString());
        QCOMPARE(rowsOf(paradox.filePath("diccionario.sqlite"), "t_traduccion"), expected);
    } else if (cut == Cut::InsideTheLastRecord) {
        // Both numbers must be exact: the file ends one byte before the records do, and the
        // message tells the user how much is lacking.
        QCOMPARE(error,
                 QStringLiteral("\"%1\" is truncated: the records of data block %2 end at byte %3, the "
                                "file has %4 bytes")
                     .arg(native)
                     .arg(last.number)
                     .arg(last.endOfRecords)
                     .arg(length));
    } else {
        QCOMPARE(error,
                 QStringLiteral("\"%1\" is truncated: data block %2 begins at byte %3, the file has %4 "
                                "bytes")
                     .arg(native)
                     .arg(last.number)
                     .arg(last.start)
                     .arg(length));
    }
    if (!error.isEmpty())
        QVERIFY(!QFile::exists(paradox.filePath("diccionario.sqlite")));
}

// The header has two places that can mark a table as protected, and either one alone must be
// enough.
void TestParadoxImport::passwordBeforeTheBlobFile_data()
{
    QTest::addColumn<int>("at"); // of the encryption flag
    QTest::newRow("flag of the main header") << 0x25;
    QTest::newRow("flag of the data header") << 0x5C;
}

// The blob file of a table protected by a password is scrambled too; the password is what to report.
void TestParadoxImport::passwordBeforeTheBlobFile()
{
    QFETCH(int, at);
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    // Four bytes other than zero at either place mark the table. The lambda takes its argument by
    // value, so it can alter and return its own copy.
    changeFile(paradox.filePath("t_glifos.DB"), [&](QByteArray table) {
        table.replace(at, 4, QByteArray("\x5a\x17\xc3\x08", 4));
        return table;
    });
    // Scrambling the first 64 bytes spoils the blob file's header. An import that opened this file
    // before looking for the password would complain of a damaged or foreign blob file and hide
    // the real cause.
    changeFile(paradox.filePath("t_glifos.MB"), [](QByteArray blobs) {
        for (int i = 0; i < 64; ++i)
            blobs[i] = char(blobs[i] ^ 0xA5);
        return blobs;
    });
    const QMap<QString, QByteArray> before = folderState(paradox.path());
    const QString error = paradoxError([&] { ParadoxImport::importFolder(paradox.path()); });
    QCOMPARE(error,
             QStringLiteral("\"%1\" is protected by a password; remove the password with Paradox first")
                 .arg(QDir::toNativeSeparators(QDir(paradox.path()).absoluteFilePath("t_glifos.DB"))));
    QCOMPARE(folderState(paradox.path()), before);
}

// An invalid QVariant in the stored column stands for a row that is refused. The field of 40 bytes
// used by the test leaves 30 for the leader, so the cases cover short values kept in the record
// and longer ones kept in the blob file.
void TestParadoxImport::formattedMemos_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QVariant>("stored"); // the comment stored; none when the row is refused
    // 8 + 36 + 5 + 8 = 57 bytes, which exceeds the leader. The lengths are given explicitly
    // because the pieces contain zero bytes.
    QByteArray formatted("\x07\x00\x00\x00\x05\x00\x00\x00", 8);
    formatted += QByteArray(36, '\0') + "hello" + QByteArray("\x00\x00\xa0\x03\x00\x00\x03\x80", 8);
    QTest::newRow("plain text in the leader")
        << QByteArray("short \xe9") << QVariant(QString::fromUtf8("short é"));
    // Line breaks and tabs are control characters too, but they belong to plain text. The check
    // for formatting must let them through unchanged.
    QTest::newRow("plain text with line breaks and tabs")
        << QByteArray("line one\r\nline two\tand more, longer than the leader")
        << QVariant(QStringLiteral("line one\r\nline two\tand more, longer than the leader"));
    QTest::newRow("binary formatting runs") << formatted << QVariant();
    QTest::newRow("binary formatting runs, in the leader")
        << QByteArray("\x07\x00\x00\x00hi", 6) << QVariant();
    // RTF consists of printable characters alone, so a search for control bytes would miss it and
    // store its markup as the comment. It has to be recognised by its form.
    QTest::newRow("RTF") << QByteArray("{\\rtf1\\ansi\\deff0 {\\b hello}}") << QVariant();
}

// The comment of a glyph as a formatted memo: its text when it is plain, the row refused when it holds
// formatting, never the formatting as text.
void TestParadoxImport::formattedMemos()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QVariant, stored);
    QTemporaryDir paradox;
    TableWriter glyphs(paradox.filePath("t_glifos.DB"), {{"Id_glifo", PxType::Long, 4},
                                                         {"Graph_glifo", PxType::Graphic, 10},
                                                         {"Kestrelund", PxType::FormattedMemo, 40},
                                                         {"Th_num", PxType::Alpha, 100}});
    glyphs.append({1, QVariant(), bytes, QByteArray("T1")});
    // A plain second row shows in each case that refusing row 1 does not stop the import. It is
    // the last stored row whether or not row 1 was kept, which is why the test looks at
    // rows.last().
    glyphs.append({2, QVariant(), QByteArray("plain"), QByteArray("T2")});
    glyphs.finish();
    const ImportSummary summary = ParadoxImport::importFolder(paradox.path());
    const QList<QVariantList> rows = rowsOf(paradox.filePath("diccionario.sqlite"), "t_glifos");
    QCOMPARE(rows.last().mid(0, 3), (QVariantList{2, "plain", "T2"}));
    // A valid value means that row 1 is stored with exactly this text; otherwise it must be absent
    // and listed as refused, with no part of its text saved.
    if (stored.isValid()) {
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.first().mid(0, 3), (QVariantList{1, stored, "T1"}));
        QVERIFY(summary.tables[0].refusals.isEmpty());
    } else {
        QCOMPARE(rows.size(), 1);
        QCOMPARE(summary.tables[0].refusals,
                 QStringList{"row 1: the formatted memo Kestrelund holds formatting with its text; the "
                             "conversion reads plain text only"});
    }
}

// Supplies a main function with a QCoreApplication, so the tests run without a display. The moc
// file must be included after it because the class with Q_OBJECT is defined in a source file, not
// in a header.
QTEST_GUILESS_MAIN(TestParadoxImport)
#include "tst_paradoximport.moc"
