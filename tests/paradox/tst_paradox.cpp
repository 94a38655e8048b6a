/*
 * Converts dictionaries between SQLite and folders of Paradox tables and checks both directions,
 * the refusals and the state of the folders afterwards. The usual path is to fill a
 * TestDictionary, export it with ParadoxExport::exportFolder, alter the resulting files or write
 * others with TableWriter, and read them back with ParadoxImport::importFolder. The outcome is
 * then examined through rowsOf, the returned ImportSummary, the written report or, independently
 * of the program's own reader, through pxlib. Expected counts and offsets rest on the contents of
 * fillSmallDictionary, so a change there reaches several tests.
 */
#include "Connection.h"
#include "Cp1252.h"
#include "ParadoxError.h"
#include "ParadoxExport.h"
#include "ParadoxImport.h"
#include "ParadoxTable.h"
#include "TestDictionary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cstdlib>

extern "C" {
#include <paradox.h>
}

namespace {

const QStringList kTables = {"t_glifos",     "t_refo",        "t_traduccion", "t_transcripcion",
                             "t_attributes", "t_distinction", "t_usuarios",   "t_general"};
const QStringList kFiles = {"t_glifos.DB",     "t_refo.DB",        "t_traduccion.DB", "t_transcripcion.db",
                            "t_attributes.db", "t_distinction.db", "t_usuarios.DB",   "t_general.db"};

// Every row of a table of a dictionary database, in stored order, every column.
QList<QVariantList> rowsOf(const QString &databaseFile, const QString &table)
{
    // Gives each call a connection name of its own, because Qt keeps database connections in one
    // registry by name and a second one under the same name would take the place of the first.
    static int connections = 0;
    Connection connection(QStringLiteral("read%1").arg(++connections));
    connection.setDatabaseFile(databaseFile);
    connection.open();
    const QStringList columns = connection.tableColumns(table);
    // SQLite promises no order without ORDER BY. Sorting by rowid lets callers compare two
    // databases row by row and refer to a row by its index; the named columns give each row the
    // order of tableColumns.
    QSqlQuery query =
        connection.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns.join(','), table));
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i)
            row.append(query.value(i));
        rows.append(row);
    }
    return rows;
}

bool hasTable(const QString &databaseFile, const QString &table)
{
    Connection connection(QStringLiteral("tables"));
    connection.setDatabaseFile(databaseFile);
    connection.open();
    return !connection.tableColumns(table).isEmpty();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// QVERIFY and QCOMPARE return from the function they stand in. A failure here marks the test as
// failed, yet the calling test runs on with the file missing or incomplete.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Fingerprints of every file of a folder, to show that nothing was touched.
QMap<QString, QByteArray> folderState(const QString &folder)
{
    QMap<QString, QByteArray> state;
    const QDir dir(folder);
    // Hidden files count too, so a scratch file with a leading dot would show up in a comparison.
    // Subfolders are not looked at. Comparing two of these maps finds files added, removed,
    // renamed or changed in content.
    for (const QString &file : dir.entryList(QDir::Files | QDir::Hidden))
        state.insert(file, QCryptographicHash::hash(readAll(dir.filePath(file)), QCryptographicHash::Sha1));
    return state;
}

// Runs the action and turns a ParadoxError into its message. If nothing is thrown the result is
// empty, which fails the callers' comparisons with an expected text. An exception unrelated to
// ParadoxError passes through to the test.
QString paradoxError(const std::function<void()> &action)
{
    try {
        action();
    } catch (const ParadoxError &error) {
        return error.message();
    }
    return {};
}

// A small dictionary with accents, a small and a large picture, one with the 8-byte header.
void fillSmallDictionary(TestDictionary &dictionary)
{
    // The 8 by 8 picture is small enough to share a block in the .MB file, while the 40 by 40 one
    // exceeds 2048 bytes and gets a block of its own. pxlibReadsWhatWeWrite and damagedFiles_data
    // depend on this.
    const QByteArray small = bitmapOf(Qt::red, 8, 8);
    const QByteArray large = bitmapOf(Qt::blue, 40, 40);
    QByteArray withHeader(8, '\0');
    // Written in little-endian order whatever the host, so the header begins with the bytes 01 00
    // 00 01, followed by the four bytes of the picture's length. The tests that read row 3 back
    // look for exactly these bytes.
    qToLittleEndian<quint16>(1, withHeader.data());
    qToLittleEndian<quint16>(0x0100, withHeader.data() + 2);
    qToLittleEndian<quint32>(quint32(large.size()), withHeader.data() + 4);
    withHeader += large;
    // Holds 11 rows: four glyphs and one row in each of the other seven tables. commandLine
    // expects that total. Glyph 2 fills its fields to the limit, 255 characters for its text and
    // 100 for the transcription, with accented letters that take one byte in code page 1252 and
    // two in UTF-8, so a width counted in UTF-8 bytes would refuse them.
    dictionary.glyph(1, "T1", QString::fromUtf8("Glifo “pequeño” — 5 € ŒŸ"), small)
        .glyph(2, "T2", QString(255, QChar(0xE1)), large)
        .glyph(3, "T3", "", withHeader)
        .glyph(4, "T4", "no picture")
        .reference(1, QString::fromUtf8("ba’"))
        .transcription(2, QString(100, QChar(0xF1)))
        .translation(1, QString::fromUtf8("señor"), -7)
        .featureSet(1, "Default Feature Set")
        .feature(1, 1, QString::fromUtf8("línea"))
        .distinction(1, 1, 1)
        .general(1, "T1", QString::fromUtf8("ba’"), "u", QString::fromUtf8("señor"), "c");
}

// A Paradox folder exported from a small dictionary.
void exportSmallDictionary(const QString &target)
{
    TestDictionary dictionary;
    fillSmallDictionary(dictionary);
    dictionary.disconnect();
    ParadoxExport::exportFolder(dictionary.folder(), target);
}

// Stops an import part of the way. It counts the calls of rowsRead and ignores their arguments, so
// the count runs on across tables, and cancelled() answers true once m_after calls have been made.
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

} // namespace

class TestParadox : public QObject
{
    Q_OBJECT
private slots:
    void codePage_data();
    void codePage();
    void charactersOutsideTheCodePage();
    void demoDictionaryRoundTrip();
    void smallDictionaryRoundTrip();
    void pxlibReadsWhatWeWrite();
    void pxlibReadsOurNumbers();
    void missingTableIsLeftOut();
    void missingBlobFile();
    void refusedRowsAreListed();
    void blobFieldKinds();
    void damagedFiles_data();
    void damagedFiles();
    void cancelLeavesNoDatabase();
    void neverOverwrites();
    void exportRefusesTextsOutsideTheCodePage();
    void exportRefusals_data();
    void exportRefusals();
    void exportComposesAccents();
    void exportLeavesNoScratch();
    void leftoverPartialDatabase();
    void failedRenameKeepsTheOldReport();
    void commandLine();
};

void TestParadox::codePage_data()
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
    // Code page 1252 leaves these five bytes undefined. They map to the control characters of the
    // same number, so bytes read from a table can be written back unchanged.
    QTest::newRow("undefined bytes stay as control characters")
        << QByteArray("\x81\x8d\x8f\x90\x9d") << QString::fromUtf16(u"\u0081\u008d\u008f\u0090\u009d");
    QTest::newRow("top of the page") << QByteArray("\xa0\xff") << QString::fromUtf16(u"\u00a0\u00ff");
}

void TestParadox::codePage()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(Cp1252::decode(bytes), text);
    QByteArray encoded;
    QVERIFY(Cp1252::encode(text, encoded));
    QCOMPARE(encoded, bytes);
}

void TestParadox::charactersOutsideTheCodePage()
{
    QByteArray encoded = "left over";
    qsizetype position = -1;
    QVERIFY(!Cp1252::encode(QString::fromUtf8("ab\u014bc"), encoded, &position));
    QCOMPARE(position, 2);
    QVERIFY(encoded.isEmpty());
    QVERIFY(!Cp1252::encode(QString::fromUtf8("x😀"), encoded, &position));
    QCOMPARE(position, 1);
}

void TestParadox::demoDictionaryRoundTrip()
{
    // The demo, with accented texts added at full width.
    QTemporaryDir source;
    QVERIFY(QFile::copy(QStringLiteral(ORVANEL_DEMO_DIR "/diccionario.sqlite"),
                        source.filePath("diccionario.sqlite")));
    {
        // The braces confine the connection, so it is closed and gone before the export reads the
        // file.
        Connection connection(QStringLiteral("accents"));
        connection.setDatabaseFile(source.filePath("diccionario.sqlite"));
        connection.open();
        connection.exec(QStringLiteral("UPDATE t_glifos SET Kestrelund = ? WHERE rowid = 1"),
                        {QString::fromUtf8("Glifo «ajaw»: señor, “rey” – 2 €")});
        connection.exec(QStringLiteral("UPDATE t_general SET Des_traduccion = ? WHERE rowid = 2"),
                        {QString(255, QChar(0xE9))});
        connection.close();
    }
    QTemporaryDir paradox;
    ParadoxExport::exportFolder(source.path(), paradox.path());
    const ImportSummary summary = ParadoxImport::importFolder(paradox.path());

    const QString imported = paradox.filePath("diccionario.sqlite");
    int pictures = 0;
    for (const QString &table : kTables) {
        const QList<QVariantList> expected = rowsOf(source.filePath("diccionario.sqlite"), table);
        const QList<QVariantList> actual = rowsOf(imported, table);
        // Without this, a table that is empty on both sides would pass with nothing compared.
        QVERIFY2(!expected.isEmpty(), qPrintable(table));
        QCOMPARE(actual.size(), expected.size());
        for (int row = 0; row < expected.size(); ++row) {
            QCOMPARE(actual[row].size(), expected[row].size());
            for (int c = 0; c < expected[row].size(); ++c) {
                // The type on the expected side selects the branch. Pictures are compared as raw
                // bytes and counted; the total of 51 below shows that this comparison did take
                // place, and it has to follow any change to the demo's pictures.
                if (expected[row][c].metaType().id() == QMetaType::QByteArray) {
                    QCOMPARE(actual[row][c].toByteArray(), expected[row][c].toByteArray());
                    ++pictures;
                } else {
                    QCOMPARE(actual[row][c], expected[row][c]);
                }
            }
        }
    }
    QCOMPARE(pictures, 51);
    QCOMPARE(rowsOf(imported, "t_glifos")[0][1].toString(),
             QString::fromUtf8("Glifo «ajaw»: señor, “rey” – 2 €"));
    for (const TableImport &table : summary.tables) {
        QVERIFY(!table.missing);
        QCOMPARE(table.refused, 0);
        QCOMPARE(table.stored, table.read);
    }
    QCOMPARE(summary.tables[5].stored, 296);
}

void TestParadox::smallDictionaryRoundTrip()
{
    TestDictionary dictionary;
    fillSmallDictionary(dictionary);
    QTemporaryDir paradox;
    dictionary.disconnect();
    ParadoxExport::exportFolder(dictionary.folder(), paradox.path());
    ParadoxImport::importFolder(paradox.path());
    for (const QString &table : kTables)
        QCOMPARE(rowsOf(paradox.filePath("diccionario.sqlite"), table), rowsOf(dictionary.file(), table));
    // The dictionary keeps the columns of a glyph as number, Kestrelund, Th_num and picture, so
    // index 3 is the picture. The exported Paradox table has the picture second.
    const QList<QVariantList> glyphs = rowsOf(paradox.filePath("diccionario.sqlite"), "t_glifos");
    QVERIFY(glyphs[3][3].isNull()); // no picture stays none
    // Row 3 was stored with a header in front of its bitmap. It must come back as part of the
    // value, not be taken for a header of the Paradox field and stripped.
    QCOMPARE(glyphs[2][3].toByteArray().left(4), QByteArray("\x01\x00\x00\x01", 4));
    QCOMPARE(rowsOf(paradox.filePath("diccionario.sqlite"), "t_traduccion")[0][2].toInt(), -7);
}

void TestParadox::pxlibReadsWhatWeWrite()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());

    // pxlib's own reader: a copy of the .MB one byte longer keeps it clear of its faulty block scan.
    QByteArray blobs = readAll(paradox.filePath("t_glifos.MB"));
    QCOMPARE(blobs.size() % 4096, 0);
    writeAll(paradox.filePath("copy.MB"), blobs + QByteArray(1, '\0'));
    pxdoc_t *doc = PX_new();
    QVERIFY(PX_open_file(doc, QFile::encodeName(paradox.filePath("t_glifos.DB")).constData()) == 0);
    QVERIFY(PX_set_blob_file(doc, QFile::encodeName(paradox.filePath("copy.MB")).constData()) == 0);
    QCOMPARE(PX_get_num_records(doc), 4);
    QCOMPARE(PX_get_num_fields(doc), 4);
    QCOMPARE(QByteArray(PX_get_field(doc, 1)->px_fname), QByteArray("Graph_glifo"));
    QCOMPARE(int(PX_get_field(doc, 1)->px_ftype), pxfGraphic);
    QCOMPARE(int(PX_get_field(doc, 2)->px_ftype), pxfAlpha);
    QCOMPARE(PX_get_field(doc, 2)->px_flen, 255);

    QList<QByteArray> pictures;
    QList<QByteArray> comments;
    // One buffer serves all records and is overwritten by each PX_get_record. In it the number
    // takes 4 bytes and the picture field 10, so the picture begins at offset 4 and the text at 4
    // + 10 = 14.
    QByteArray record(PX_get_recordsize(doc), '\0');
    for (int i = 0; i < 4; ++i) {
        QVERIFY(PX_get_record(doc, i, record.data()));
        int mod = 0;
        int size = 0;
        char *value = nullptr;
        const int found = PX_get_data_graphic(doc, record.data() + 4, 10, &mod, &size, &value);
        pictures.append(found > 0 && value ? QByteArray(value, size) : QByteArray());
        // pxlib allocates the value with the document's own allocator, so it has to be released
        // through the document, and before PX_delete.
        if (value)
            doc->free(doc, value);
        char *text = nullptr;
        PX_get_data_alpha(doc, record.data() + 14, 255, &text);
        comments.append(text ? QByteArray(text) : QByteArray());
        if (text)
            doc->free(doc, text);
    }
    PX_delete(doc);

    const QByteArray large = bitmapOf(Qt::blue, 40, 40);
    QVERIFY(large.size() > 2048);
    QCOMPARE(pictures[1], large); // a block of its own
    QCOMPARE(pictures[2].mid(8), large);
    // Spells out the header of fillSmallDictionary byte by byte: the two 16-bit numbers, then the
    // length with its low byte first. The last two bytes are zero as long as the bitmap stays
    // under 65536 bytes.
    QCOMPARE(pictures[2].left(8), QByteArray("\x01\x00\x00\x01", 4) +
                                      QByteArray(1, char(large.size() & 0xFF)) +
                                      QByteArray(1, char(large.size() >> 8)) + QByteArray(2, '\0'));
    // A small picture shares a block; pxlib then keeps the 8 bytes before it and drops as many at its end.
    const QByteArray small = bitmapOf(Qt::red, 8, 8);
    QCOMPARE(pictures[0].mid(8), small.left(small.size() - 8));
    QVERIFY(pictures[3].isEmpty());
    // The text as code page 1252 bytes: the quotes are 0x93 and 0x94, the dash 0x97 and the euro
    // 0x80, so an export in another encoding would show here.
    QCOMPARE(comments[0], QByteArray("Glifo \x93peque\xf1o\x94 \x97 5 \x80 \x8c\x9f"));
    QCOMPARE(comments[1], QByteArray(255, '\xe1'));
    QCOMPARE(comments[3], QByteArray("no picture"));
}

void TestParadox::pxlibReadsOurNumbers()
{
    QTemporaryDir dir;
    // Four numeric fields at offsets 0, 2, 6 and 10, which make a record of 2 + 4 + 4 + 8 = 18
    // bytes. The loop below reads them at these offsets.
    TableWriter writer(dir.filePath("n.DB"), {{"S", PxType::Short, 2},
                                              {"L", PxType::Long, 4},
                                              {"A", PxType::AutoIncrement, 4},
                                              {"N", PxType::Number, 8}});
    writer.append({-2, -100000, 7, -0.25});
    writer.append({32767, 2147483647, 1, 1e10});
    writer.append({QVariant(), QVariant(), QVariant(), QVariant()});
    writer.finish();

    pxdoc_t *doc = PX_new();
    QVERIFY(PX_open_file(doc, QFile::encodeName(dir.filePath("n.DB")).constData()) == 0);
    QByteArray record(PX_get_recordsize(doc), '\0');
    QList<QVariantList> rows;
    QCOMPARE(PX_get_num_records(doc), 3);
    QVERIFY(PX_get_record(doc, 2, record.data()));
    QCOMPARE(record, QByteArray(18, '\0')); // empty fields are all zero bytes
    for (int i = 0; i < 2; ++i) {
        QVERIFY(PX_get_record(doc, i, record.data()));
        short s = 0;
        long l = 0;
        long a = 0;
        double n = 0;
        QVariantList row;
        // A result of 0 or less becomes an invalid QVariant, so a number that pxlib takes for an
        // empty field fails the comparison instead of passing as 0.
        row << (PX_get_data_short(doc, record.data(), 2, &s) > 0 ? QVariant(int(s)) : QVariant());
        row << (PX_get_data_long(doc, record.data() + 2, 4, &l) > 0 ? QVariant(qlonglong(l)) : QVariant());
        row << (PX_get_data_long(doc, record.data() + 6, 4, &a) > 0 ? QVariant(qlonglong(a)) : QVariant());
        row << (PX_get_data_double(doc, record.data() + 10, 8, &n) > 0 ? QVariant(n) : QVariant());
        rows.append(row);
    }
    PX_delete(doc);
    QCOMPARE(rows, (QList<QVariantList>{{-2, -100000, 7, -0.25}, {32767, 2147483647, 1, 1e10}}));
}

void TestParadox::missingTableIsLeftOut()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    QVERIFY(QFile::remove(paradox.filePath("t_refo.DB")));
    const ImportSummary summary = ParadoxImport::importFolder(paradox.path());
    // Index 1 is t_refo. A missing table is no error for the import: it is recorded here and in
    // the report, and the other tables are still converted.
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

void TestParadox::missingBlobFile()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    QVERIFY(QFile::remove(paradox.filePath("t_glifos.MB")));
    // Taken after the .MB file is removed, so the comparison at the end shows that the failed
    // import left behind neither a database nor a report.
    const QMap<QString, QByteArray> before = folderState(paradox.path());
    const QString error = paradoxError([&] { ParadoxImport::importFolder(paradox.path()); });
    // Row 1 is the first with a picture, so it is the one the message names. Unlike a missing
    // table, a missing .MB file stops the whole import when a record keeps a value in it.
    QCOMPARE(error, QStringLiteral("\"%1\" is missing, and row 1 keeps a value there (table \"%2\")")
                        .arg(QDir::toNativeSeparators(QDir(paradox.path()).absoluteFilePath("t_glifos.MB")),
                             QDir::toNativeSeparators(QDir(paradox.path()).absoluteFilePath("t_glifos.DB"))));
    QCOMPARE(folderState(paradox.path()), before);
}

void TestParadox::refusedRowsAreListed()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    // Clears the way for the tables written by hand below. The .MB file goes as well, since it
    // belongs to the exported t_glifos.DB. The tables that stay from the export to the end,
    // t_refo, t_attributes and t_general, add one row each to the totals.
    for (const char *file :
         {"t_glifos.DB", "t_glifos.MB", "t_usuarios.DB", "t_transcripcion.db", "t_distinction.db"})
        QVERIFY(QFile::remove(paradox.filePath(file)));

    TableWriter glyphs(paradox.filePath("t_glifos.DB"), {{"Id_glifo", PxType::AutoIncrement, 4},
                                                         {"Graph_glifo", PxType::Graphic, 10},
                                                         {"Kestrelund", PxType::Memo, 30},
                                                         {"Th_num", PxType::Alpha, 100}});
    glyphs.append({5, QVariant(), QByteArray("five"), QByteArray("T5")});
    // A Paradox memo can hold 300 characters; the limit of 255 that refuses this row is the
    // dictionary's.
    glyphs.append({6, QVariant(), QByteArray(300, 'x'), QByteArray("T6")});
    glyphs.append({5, QVariant(), QByteArray("again"), QByteArray("T5b")});
    glyphs.append({QVariant(), QVariant(), QVariant(), QByteArray("no number")});
    glyphs.finish();
    TableWriter sets(paradox.filePath("t_usuarios.DB"), {{"Id_usuario", PxType::Short, 2},
                                                         {"Usuario", PxType::Alpha, 50},
                                                         {"Owner", PxType::Alpha, 10},
                                                         {"Created", PxType::Long, 4}});
    sets.append({1, QByteArray("Default Feature Set"), QByteArray("me"), 1});
    // Refused for repeating key 1. The next row bears the same name and is stored, so a refused
    // row leaves nothing behind that could clash.
    sets.append({1, QByteArray("Second"), QVariant(), 2});
    sets.append({2, QByteArray("Second"), QVariant(), 3});
    sets.finish();
    TableWriter transcriptions(paradox.filePath("t_transcripcion.db"),
                               {{"Id_glifo", PxType::Long, 4}, {"Des_transcripcion", PxType::Alpha, 150}});
    // The Paradox field is 150 wide but the dictionary's holds 100, and the narrower one decides:
    // 100 characters pass and 101 do not.
    transcriptions.append({5, QByteArray(100, '\xf1')});
    transcriptions.append({5, QByteArray(101, 'a')});
    transcriptions.finish();
    TableWriter distinctions(
        paradox.filePath("t_distinction.db"),
        {{"Id_glifo", PxType::Long, 4}, {"Id_usuario", PxType::Long, 4}, {"Id_attribute", PxType::Long, 4}});
    distinctions.append({5, 1, 1});
    // Glyph 6 was refused above, yet this row is stored: the import checks the key of the row, not
    // whether the glyph it names is there.
    distinctions.append({6, 1, 1});
    distinctions.append({5, 1, 1});
    distinctions.finish();

    QVERIFY(QFile::remove(paradox.filePath("t_traduccion.DB")));
    TableWriter translations(paradox.filePath("t_traduccion.DB"), {{"Id_glifo", PxType::Long, 4},
                                                                   {"Des_traduccion", PxType::Alpha, 255},
                                                                   {"Num_traduccion", PxType::Number, 8}});
    // Num_traduccion is a floating-point field here and a 32-bit integer in the dictionary. -3.0
    // becomes -3 and an empty field stays empty, while 2.5 has a fraction and 4294967296, which is
    // 2 to the power 32, is out of range. The shared Id_glifo 5 is no clash, as it is not a unique
    // key in this table.
    translations.append({5, QByteArray("one"), -3.0});
    translations.append({5, QByteArray("two"), 2.5});
    translations.append({5, QByteArray("three"), QVariant()});
    translations.append({5, QByteArray("four"), 4294967296.0});
    translations.finish();

    const ImportSummary summary = ParadoxImport::importFolder(paradox.path());
    const QString report = QString::fromUtf8(readAll(paradox.filePath("import-report.txt")));
    QCOMPARE(report, summary.text());
    // The totals run over all eight tables: 4 + 1 + 4 + 2 + 1 + 3 + 3 + 1 = 19 rows read, with 3 +
    // 2 + 1 + 1 + 1 = 8 refused, which leaves 11.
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
    // Index 1 is the third row written, since the second was refused.
    QVERIFY(translated[1][2].isNull());
}

void TestParadox::blobFieldKinds()
{
    // Memos in the record's leader, in a shared block and in a block of their own; a binary picture.
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    QVERIFY(QFile::remove(paradox.filePath("t_glifos.DB")));
    QVERIFY(QFile::remove(paradox.filePath("t_glifos.MB")));
    QVERIFY(QFile::remove(paradox.filePath("t_general.db")));
    const QByteArray picture = bitmapOf(Qt::green, 30, 30);
    // The field name in capitals shows that names are matched without regard to case. A memo field
    // ends in a 10-byte descriptor and keeps the start of the value in the bytes before it: 40
    // leaves 30 bytes, enough for "short é" but not for 200 letters, while 11 leaves a single
    // byte, so the 90 letters need the .MB file.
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
    // 3000 bytes exceed what a shared block takes, so this memo lies in a block of its own. It is
    // read in full and only then found too wide for the dictionary, as the length in the refusal
    // shows.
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

// Each row describes one damage to a fresh export: the file, the length to cut it to, the offset
// where bytes are replaced, and a part of the error message. The offsets follow the layout of the
// files exported from the small dictionary, so a change to that layout or to its rows can move
// them.
void TestParadox::damagedFiles_data()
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
    // Keeps the header and the shared block, 4096 bytes each, and 100 bytes of the block after
    // them. The picture of row 1 is still whole in the shared block, so row 2 is the first to
    // fail.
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
    // The length is passed because the bytes hold zeros, at which a plain C string would end.
    // Offset 0 lies inside the file, but in its header block, where no value can be.
    QTest::newRow("descriptor into the header block")
        << "t_glifos.DB" << -1 << 2048 + 6 + 4 << QByteArray("\x00\x00\x00\x00", 4)
        << "t_glifos.MB\" is damaged: the value of row 1 points to offset 0";
    // The size follows the 4-byte offset in the descriptor. Read with the low byte first, these
    // bytes are 0x00010000, or 65536.
    QTest::newRow("size larger than its block")
        << "t_glifos.DB" << -1 << 2048 + 6 + 4 + 4 << QByteArray("\x00\x00\x01\x00", 4)
        << "t_glifos.MB\" is damaged: the value of row 1";
    // t_glifos.MB: a shared block at 4096 holding the small picture of row 1 (its slot at 4096 + 12), then
    // the block of its own of row 2's picture at 8192 (its size at 8192 + 3).
    QTest::newRow("small value past the end of its block")
        << "t_glifos.MB" << -1 << 4096 + 12 << QByteArray("\xff")
        << "t_glifos.MB\" is damaged: the value of row 1 lies outside its block";
    // The size is kept twice, in the descriptor of the record and in the block. The block's is set
    // to 0x10 = 16 while the field still says 4862, and the two must agree.
    QTest::newRow("sizes of field and block differ")
        << "t_glifos.MB" << -1 << 8192 + 3 << QByteArray("\x10\x00\x00\x00", 4)
        << "t_glifos.MB\" is damaged: the value of row 2 has 4862 bytes by its field and 16 by its block";
    QTest::newRow("wrong file type") << "t_usuarios.DB" << -1 << 4 << QByteArray("\x09")
                                     << "t_usuarios.DB\" is not a Paradox table";
    QTest::newRow("wrong version") << "t_usuarios.DB" << -1 << 0x39 << QByteArray("\x63")
                                   << "t_usuarios.DB\" is not a Paradox table";
    QTest::newRow("password") << "t_usuarios.DB" << -1 << 0x5C << QByteArray("\x12\x34\x56\x78", 4)
                              << "t_usuarios.DB\" is protected by a password";
    // Sets the record count at offset 6 to 0x1000 = 4096, where the table holds one record.
    QTest::newRow("record count beyond the blocks")
        << "t_distinction.db" << -1 << 6 << QByteArray("\x00\x10\x00\x00", 4)
        << "t_distinction.db\" is damaged";
    // Offset 0x79 holds the size of the first field, an integer; the integer fields in these
    // tables take 2 or 4 bytes, so 3 fits none of them.
    QTest::newRow("integer field of three bytes")
        << "t_usuarios.DB" << -1 << 0x79 << QByteArray("\x03")
        << "t_usuarios.DB\" is damaged: field 1 has an unknown type or size";
    QTest::newRow("record size against the fields")
        << "t_attributes.db" << -1 << 0 << QByteArray("\x10\x00", 2) << "t_attributes.db\" is damaged";
    // The first two bytes of a data block name the next block. The first block, at 2048, now names
    // block 1, itself, so a reader that just followed the chain would never end.
    QTest::newRow("block chain in a loop") << "t_distinction.db" << -1 << 2048 << QByteArray("\x01\x00", 2)
                                           << "t_distinction.db\" is damaged: its chain of data blocks";
    QTest::newRow("not a Paradox file")
        << "t_attributes.db" << 0 << 0
        << QByteArray("This is a text file that happens to bear a table's name.\n").repeated(4)
        << "t_attributes.db\" is not a Paradox table";
}

void TestParadox::damagedFiles()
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
        // A cut at or past the end would damage nothing; this catches a row whose length no longer
        // suits the exported file.
        QVERIFY(cut < content.size());
        content.truncate(cut);
    }
    // Comes after the cut and may run past the end: replace() takes out what is there and inserts
    // all the new bytes. The row with a cut of 0 relies on this to make its text the whole file.
    if (at >= 0)
        content.replace(at, bytes.size(), bytes);
    writeAll(paradox.filePath(file), content);
    const QMap<QString, QByteArray> before = folderState(paradox.path());

    const QString error = paradoxError([&] { ParadoxImport::importFolder(paradox.path()); });
    QVERIFY2(error.contains(expected), qPrintable(error));
    QCOMPARE(folderState(paradox.path()), before); // nothing written, nothing changed
}

void TestParadox::cancelLeavesNoDatabase()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    const QMap<QString, QByteArray> before = folderState(paradox.path());
    CancellingObserver observer(6);
    bool cancelled = false;
    // Cancelling is reported by an exception type of its own, so it is caught here directly and
    // not through paradoxError.
    try {
        ParadoxImport::importFolder(paradox.path(), &observer);
    } catch (const ImportCancelled &) {
        cancelled = true;
    }
    QVERIFY(cancelled);
    QCOMPARE(folderState(paradox.path()), before);
}

void TestParadox::neverOverwrites()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    writeAll(paradox.filePath("diccionario.sqlite"), "mine");
    // A database in the folder, even one with unusable content, means there is nothing to convert.
    // The import itself refuses too, so it does not depend on the caller asking first.
    QVERIFY(!ParadoxImport::needsConversion(paradox.path()));
    QVERIFY(paradoxError([&] { ParadoxImport::importFolder(paradox.path()); }).contains("exists already"));
    QCOMPARE(readAll(paradox.filePath("diccionario.sqlite")), QByteArray("mine"));

    // An export into a folder that holds a table already writes nothing.
    QTemporaryDir target;
    // Differs from the export's own t_refo.DB in case only. It must still count as the same file,
    // even on a system that tells the two names apart, and the message gives the name as found.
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

void TestParadox::exportRefusesTextsOutsideTheCodePage()
{
    TestDictionary dictionary;
    fillSmallDictionary(dictionary);
    // Row 2 is fine and row 3 is not, so the message has to name the right row, and one bad
    // character must keep the whole export from leaving anything in the target.
    dictionary.reference(2, "fine").reference(3, QString::fromUtf8("ŋa"));
    dictionary.disconnect();
    QTemporaryDir target;
    const QString error =
        paradoxError([&] { ParadoxExport::exportFolder(dictionary.folder(), target.path()); });
    QCOMPARE(error, QStringLiteral(
                        "t_refo, row 3 (Id_glifo 3): the text of Des_refo holds the character U+014B, which "
                        "code page 1252 cannot hold"));
    QVERIFY(QDir(target.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestParadox::exportRefusals_data()
{
    QTest::addColumn<QString>("sql"); // changes the small dictionary with one bound value
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    // The emoji is two UTF-16 units, but the message must give the single code point U+1F600 and
    // not half of the pair.
    QTest::newRow("outside the basic plane")
        << "UPDATE t_attributes SET Attribute = ?" << QVariant(QString::fromUtf8("línea 😀"))
        << "t_attributes, row 1 (Id_usuario 1, Id_attribute 1): the text of Attribute holds the character "
           "U+1F600, which code page 1252 cannot hold";
    QTest::newRow("wider than its field")
        << "UPDATE t_glifos SET Th_num = ? WHERE Id_glifo = 2" << QVariant(QString(101, 'x'))
        << "t_glifos, row 2 (Id_glifo 2): the text of Th_num is 101 characters wide, the field holds 100";
    // 2 + 254 = 256 characters, one more than the field holds. In UTF-8 the same text takes 510
    // bytes, so the number in the message shows that characters are counted.
    QTest::newRow("wide by its accents")
        << "UPDATE t_refo SET Des_refo = ?" << QVariant(QString::fromUtf8("ba") + QString(254, QChar(0xE9)))
        << "t_refo, row 1 (Id_glifo 1): the text of Des_refo is 256 characters "
           "wide, the field holds 255";
    // SQLite accepts text in a column meant for numbers, so the export has to check the type of
    // the value itself.
    QTest::newRow("not a number") << "UPDATE t_traduccion SET Num_traduccion = ?" << QVariant("many")
                                  << "t_traduccion, row 1 (Id_glifo 1): Num_traduccion holds \"many\", not a "
                                     "32-bit integer";
    QTest::newRow("no glyph number") << "UPDATE t_refo SET Des_refo = ?, Id_glifo = NULL"
                                     << QVariant(QString::fromUtf8("ŋa"))
                                     << "t_refo, row 1 (Id_glifo empty): the text of Des_refo holds the "
                                        "character U+014B, which code page 1252 cannot hold";
}

void TestParadox::exportRefusals()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    TestDictionary dictionary;
    fillSmallDictionary(dictionary);
    dictionary.exec(sql, {value});
    dictionary.disconnect();
    QTemporaryDir target;
    // Neither new nor new/out exists yet, so the export creates both and has to remove both when
    // it fails.
    const QString error =
        paradoxError([&] { ParadoxExport::exportFolder(dictionary.folder(), target.filePath("new/out")); });
    QCOMPARE(error, expected);
    // The folders the export created go again.
    QVERIFY(QDir(target.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestParadox::exportComposesAccents()
{
    // Accents typed as combining marks, as some keyboards and programs do: one character each in the code
    // page.
    TestDictionary dictionary;
    fillSmallDictionary(dictionary);
    // Each é is two characters here, 510 in all, for a field of 255. The text fits only if the
    // accents are composed before the width is checked and before the characters are looked up in
    // the code page.
    dictionary.exec("UPDATE t_refo SET Des_refo = ?", {QString::fromUtf16(u"e\u0301").repeated(255)});
    dictionary.exec("UPDATE t_usuarios SET Usuario = ?", {QString::fromUtf16(u"Sen\u0303or")});
    dictionary.disconnect();
    QTemporaryDir paradox;
    ParadoxExport::exportFolder(dictionary.folder(), paradox.path());
    ParadoxImport::importFolder(paradox.path());
    const QString database = paradox.filePath("diccionario.sqlite");
    QCOMPARE(rowsOf(database, "t_refo")[0][1].toString(), QString(255, QChar(0xE9)));
    QCOMPARE(rowsOf(database, "t_usuarios")[0][1].toString(), QString::fromUtf8("Señor"));
}

void TestParadox::exportLeavesNoScratch()
{
    TestDictionary dictionary;
    fillSmallDictionary(dictionary);
    dictionary.disconnect();
    // An export killed halfway left its hidden working folder behind; the next one clears it away.
    QTemporaryDir target;
    const QString stale = target.filePath(".paradox-export-aB12cD");
    QVERIFY(QDir().mkpath(stale));
    writeAll(stale + "/t_glifos.DB", "half");
    ParadoxExport::exportFolder(dictionary.folder(), target.path());
    // entryList sorts by name. Besides the eight tables there is one .MB file, as t_glifos is the
    // one table with values kept outside its records; the stale folder is gone.
    QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"t_attributes.db", "t_distinction.db", "t_general.db", "t_glifos.DB", "t_glifos.MB",
                          "t_refo.DB", "t_traduccion.DB", "t_transcripcion.db", "t_usuarios.DB"}));
}

void TestParadox::leftoverPartialDatabase()
{
    // A conversion killed halfway left its unfinished file; the next one starts afresh.
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    writeAll(paradox.filePath("diccionario.sqlite.part"), "SQLite format 3 and then nothing");
    // SQLite looks for a rollback journal under the database's name with -journal added. One left
    // behind would be taken as belonging to the new file, so it has to go together with the
    // partial database.
    writeAll(paradox.filePath("diccionario.sqlite.part-journal"), "journal");
    ParadoxImport::importFolder(paradox.path());
    QCOMPARE(rowsOf(paradox.filePath("diccionario.sqlite"), "t_glifos").size(), 4);
    QVERIFY(!QFile::exists(paradox.filePath("diccionario.sqlite.part")));
    QVERIFY(!QFile::exists(paradox.filePath("diccionario.sqlite.part-journal")));
}

namespace {

// Puts a database in place while the conversion runs, as another program could.
class CompetingObserver : public ImportObserver
{
public:
    explicit CompetingObserver(QString database) : m_database(std::move(database)) {}
    void tableStarted(const QString &, int, int, int) override {}
    // Called once reading has begun, so the file appears after the import has found the folder
    // free of a database. The conflict is then met at the end, when the finished database is to be
    // put in place. The test for existence keeps it to one write.
    void rowsRead(int, int) override
    {
        if (!QFile::exists(m_database))
            writeAll(m_database, "theirs");
    }
    bool cancelled() override { return false; }

private:
    QString m_database;
};

} // namespace

void TestParadox::failedRenameKeepsTheOldReport()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    writeAll(paradox.filePath("import-report.txt"), "the report of an earlier conversion");
    CompetingObserver observer(paradox.filePath("diccionario.sqlite"));
    const QString error = paradoxError([&] { ParadoxImport::importFolder(paradox.path(), &observer); });
    QCOMPARE(error,
             QStringLiteral("\"%1\" cannot be put in place")
                 .arg(QDir::toNativeSeparators(QDir(paradox.path()).absoluteFilePath("diccionario.sqlite"))));
    // The old report must survive, so the new one may replace it only after the database is in
    // place. The other program's file is left as it is, and the import's partial file is removed.
    QCOMPARE(readAll(paradox.filePath("import-report.txt")),
             QByteArray("the report of an earlier conversion"));
    QCOMPARE(readAll(paradox.filePath("diccionario.sqlite")), QByteArray("theirs"));
    QVERIFY(!QFile::exists(paradox.filePath("diccionario.sqlite.part")));
}

void TestParadox::commandLine()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    QProcess program;
    program.start(QStringLiteral(ORVANEL_PROGRAM), {"--import-paradox", paradox.path()});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    QVERIFY2(out.contains("t_glifos.DB (1 of 8): 4 rows"), qPrintable(out));
    QVERIFY2(out.contains("In all: 11 rows read, 11 stored, 0 refused"), qPrintable(out));
    QVERIFY(QFile::exists(paradox.filePath("diccionario.sqlite")));

    // The first run left its database in the folder, so the same command now has to fail, with
    // exit code 1 and the reason on the error output.
    program.start(QStringLiteral(ORVANEL_PROGRAM), {"--import-paradox", paradox.path()});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(QString::fromUtf8(program.readAllStandardError()).contains("exists already"));

    QTemporaryDir damaged;
    exportSmallDictionary(damaged.path());
    QByteArray table = readAll(damaged.filePath("t_refo.DB"));
    table.truncate(table.size() - 1000);
    writeAll(damaged.filePath("t_refo.DB"), table);
    program.start(QStringLiteral(ORVANEL_PROGRAM), {"--import-paradox", damaged.path()});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(QString::fromUtf8(program.readAllStandardError()).contains("t_refo.DB\" is truncated"));
    QVERIFY(!QFile::exists(damaged.filePath("diccionario.sqlite")));

    // The lines the program's window follows when it runs the conversion as its child.
    QTemporaryDir followed;
    exportSmallDictionary(followed.path());
    program.start(QStringLiteral(ORVANEL_PROGRAM), {"--import-paradox", followed.path(), "--progress-lines"});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    QStringList lines;
    // Standard output may carry other text as well; the lines for the window are known by their
    // leading @.
    for (const QString &line : QString::fromUtf8(program.readAllStandardOutput()).split('\n')) {
        if (line.startsWith('@'))
            lines.append(line);
    }
    // These lines count tables from 0, unlike the "1 of 8" in the text for people. After the index
    // come the number of tables and, for @table, the number of rows; @rows gives the rows read so
    // far and their total.
    QCOMPARE(lines.mid(0, 4),
             (QStringList{"@open 0 8 t_glifos.DB", "@table 0 8 4 t_glifos.DB", "@rows 1 4", "@rows 2 4"}));
    QVERIFY2(lines.contains("@table 7 8 1 t_general.db"), qPrintable(lines.join('\n')));
    QCOMPARE(lines.last(), QStringLiteral("@summary 11 0"));

    // Missing tables are left out, and the run says so.
    QTemporaryDir partial;
    exportSmallDictionary(partial.path());
    QVERIFY(QFile::remove(partial.filePath("t_refo.DB")));
    QVERIFY(QFile::remove(partial.filePath("t_usuarios.DB")));
    program.start(QStringLiteral(ORVANEL_PROGRAM), {"--import-paradox", partial.path()});
    QVERIFY(program.waitForFinished(60000));
    // A missing table is worth a warning, not a failure: the exit code stays 0, and one line on
    // the error output names both tables.
    QCOMPARE(program.exitCode(), 0);
    const QStringList errors = QString::fromUtf8(program.readAllStandardError()).split('\n');
    QVERIFY2(
        errors.contains("orvanel: warning: the tables t_refo.DB, t_usuarios.DB are missing and left out of "
                        "the dictionary"),
        qPrintable(errors.join('\n')));
    QVERIFY(QFile::exists(partial.filePath("diccionario.sqlite")));

    QTemporaryDir exported;
    // Exports the database that the first run of this test put into the folder, so it must come
    // after that run. The target folder does not exist beforehand.
    program.start(QStringLiteral(ORVANEL_PROGRAM),
                  {"--data", paradox.path(), "--export-paradox", exported.filePath("out")});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QDir(exported.filePath("out")).entryList(QDir::Files).size(), 9); // eight tables, one .MB
}

// Runs the tests under QCoreApplication, without a window system. The .moc file has to be included
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestParadox)
#include "tst_paradox.moc"
