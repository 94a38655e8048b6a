/*
 * Checks the Paradox export in two ways: by importing its files again and comparing the rows with
 * the source database, and by reading them with pxlib. The second way matters because a mistake
 * shared by our writer and our reader would cancel out in a round trip. Other tests give the
 * export texts and values that the tables cannot hold and expect an exact message and an empty
 * target folder. Where a test changes a database itself, it closes its connection before the
 * export starts.
 */
#include "Connection.h"
#include "ParadoxExport.h"
#include "ParadoxFixtures.h"
#include "ParadoxImport.h"
#include "ParadoxTable.h"
#include "TestDictionary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

extern "C" {
#include <paradox.h>
}

class TestParadoxExport : public QObject
{
    Q_OBJECT
private slots:
    void demoDictionaryRoundTrip();
    void smallDictionaryRoundTrip();
    void pxlibReadsWhatWeWrite();
    void pxlibReadsOurNumbers();
    void exportRefusesTextsOutsideTheCodePage();
    void exportRefusals_data();
    void exportRefusals();
    void exportComposesAccents();
    void exportLeavesNoScratch();
    void exportRecordsCodePage1252();
};

void TestParadoxExport::demoDictionaryRoundTrip()
{
    // The demo, with accented texts added at full width.
    QTemporaryDir source;
    QVERIFY(QFile::copy(QStringLiteral(ORVANEL_DEMO_DIR "/diccionario.sqlite"),
                        source.filePath("diccionario.sqlite")));
    {
        Connection connection(QStringLiteral("accents"));
        connection.setDatabaseFile(source.filePath("diccionario.sqlite"));
        connection.open();
        // The quotes, the dash and the euro sign have code page 1252 bytes between 0x80 and 0x9F,
        // where Latin-1 has control characters, so a plain Latin-1 conversion would fail here.
        connection.exec(QStringLiteral("UPDATE t_glifos SET Kestrelund = ? WHERE rowid = 1"),
                        {QString::fromUtf8("Glifo «ajaw»: señor, “rey” – 2 €")});
        // 255 accented letters take 510 bytes in UTF-8 but 255 in the code page, so they fit only
        // if the width is measured after the conversion.
        connection.exec(QStringLiteral("UPDATE t_general SET Des_traduccion = ? WHERE rowid = 2"),
                        {QString(255, QChar(0xE9))});
        connection.close();
    }
    QTemporaryDir paradox;
    ParadoxExport::exportFolder(source.path(), paradox.path());
    // The import puts its database into the folder of the tables, beside the files just exported.
    const ImportSummary summary = ParadoxImport::importFolder(paradox.path());

    const QString imported = paradox.filePath("diccionario.sqlite");
    int pictures = 0;
    for (const QString &table : kTables) {
        const QList<QVariantList> expected = rowsOf(source.filePath("diccionario.sqlite"), table);
        const QList<QVariantList> actual = rowsOf(imported, table);
        // An empty table would pass the comparison below without testing anything.
        QVERIFY2(!expected.isEmpty(), qPrintable(table));
        QCOMPARE(actual.size(), expected.size());
        for (int row = 0; row < expected.size(); ++row) {
            QCOMPARE(actual[row].size(), expected[row].size());
            for (int c = 0; c < expected[row].size(); ++c) {
                // Pictures are compared as bytes and counted, so that the total after the loops
                // proves that they were really among the values compared.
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
        // The import can succeed with tables missing or rows refused, so the summary is checked as
        // well as the rows.
        QVERIFY(!table.missing);
        QCOMPARE(table.refused, 0);
        QCOMPARE(table.stored, table.read);
    }
    QCOMPARE(summary.tables[5].stored, 296);
}

void TestParadoxExport::smallDictionaryRoundTrip()
{
    TestDictionary dictionary;
    fillSmallDictionary(dictionary);
    QTemporaryDir paradox;
    // folder() and file() are still used after this; disconnecting ends the connection but leaves
    // the database in place.
    dictionary.disconnect();
    ParadoxExport::exportFolder(dictionary.folder(), paradox.path());
    ParadoxImport::importFolder(paradox.path());
    for (const QString &table : kTables)
        QCOMPARE(rowsOf(paradox.filePath("diccionario.sqlite"), table), rowsOf(dictionary.file(), table));
    const QList<QVariantList> glyphs = rowsOf(paradox.filePath("diccionario.sqlite"), "t_glifos");
    QVERIFY(glyphs[3][3].isNull()); // no picture stays none
    // This picture was stored with 8 bytes in front of its bitmap, and they must come back too.
    // The export may not strip them or add a second set.
    QCOMPARE(glyphs[2][3].toByteArray().left(4), QByteArray("\x01\x00\x00\x01", 4));
    QCOMPARE(rowsOf(paradox.filePath("diccionario.sqlite"), "t_traduccion")[0][2].toInt(), -7);
}

void TestParadoxExport::pxlibReadsWhatWeWrite()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());

    // pxlib's own reader: a copy of the .MB one byte longer keeps it clear of its faulty block scan.
    QByteArray blobs = readAll(paradox.filePath("t_glifos.MB"));
    // The blob file is made of whole blocks of 4096 bytes, so its last block must be filled up.
    QCOMPARE(blobs.size() % 4096, 0);
    writeAll(paradox.filePath("copy.MB"), blobs + QByteArray(1, '\0'));
    pxdoc_t *doc = PX_new();
    QVERIFY(PX_open_file(doc, QFile::encodeName(paradox.filePath("t_glifos.DB")).constData()) == 0);
    QVERIFY(PX_set_blob_file(doc, QFile::encodeName(paradox.filePath("copy.MB")).constData()) == 0);
    // pxlib counts fields from 0: field 1 is the picture and field 2 the text of 255 bytes.
    QCOMPARE(PX_get_num_records(doc), 4);
    QCOMPARE(PX_get_num_fields(doc), 4);
    QCOMPARE(QByteArray(PX_get_field(doc, 1)->px_fname), QByteArray("Graph_glifo"));
    QCOMPARE(int(PX_get_field(doc, 1)->px_ftype), pxfGraphic);
    QCOMPARE(int(PX_get_field(doc, 2)->px_ftype), pxfAlpha);
    QCOMPARE(PX_get_field(doc, 2)->px_flen, 255);

    QList<QByteArray> pictures;
    QList<QByteArray> comments;
    QByteArray record(PX_get_recordsize(doc), '\0');
    for (int i = 0; i < 4; ++i) {
        QVERIFY(PX_get_record(doc, i, record.data()));
        int mod = 0;
        int size = 0;
        char *value = nullptr;
        // The record has no gaps: 4 bytes of glyph number, then 10 for the picture field, then the
        // text at 4 + 10 = 14.
        const int found = PX_get_data_graphic(doc, record.data() + 4, 10, &mod, &size, &value);
        // The bytes are copied into the list before pxlib's buffer is given back with the
        // document's own free function.
        pictures.append(found > 0 && value ? QByteArray(value, size) : QByteArray());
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
    // The case needs a picture above 2048 bytes, as a smaller one would go into a shared block and
    // come back shifted, like the first picture below.
    QVERIFY(large.size() > 2048);
    QCOMPARE(pictures[1], large); // a block of its own
    QCOMPARE(pictures[2].mid(8), large);
    // After four fixed bytes comes the size of the bitmap as four bytes, lowest first. A size of
    // 0x1234 would give 34 12 00 00; the last two are written as zero here, so the size must stay
    // below 65536.
    QCOMPARE(pictures[2].left(8), QByteArray("\x01\x00\x00\x01", 4) +
                                      QByteArray(1, char(large.size() & 0xFF)) +
                                      QByteArray(1, char(large.size() >> 8)) + QByteArray(2, '\0'));
    // A small picture shares a block; pxlib then keeps the 8 bytes before it and drops as many at its end.
    const QByteArray small = bitmapOf(Qt::red, 8, 8);
    QCOMPARE(pictures[0].mid(8), small.left(small.size() - 8));
    QVERIFY(pictures[3].isEmpty());
    // The bytes are those of code page 1252: 93 and 94 are the curly quotes, F1 is ñ, 97 the long
    // dash, 80 the euro sign, 8C is Œ and 9F is Ÿ.
    QCOMPARE(comments[0], QByteArray("Glifo \x93peque\xf1o\x94 \x97 5 \x80 \x8c\x9f"));
    // A text as wide as its field leaves no room for a closing zero byte, so this also checks that
    // the last character is not lost.
    QCOMPARE(comments[1], QByteArray(255, '\xe1'));
    QCOMPARE(comments[3], QByteArray("no picture"));
}

void TestParadoxExport::pxlibReadsOurNumbers()
{
    QTemporaryDir dir;
    TableWriter writer(dir.filePath("n.DB"), {{"S", PxType::Short, 2},
                                              {"L", PxType::Long, 4},
                                              {"A", PxType::AutoIncrement, 4},
                                              {"N", PxType::Number, 8}});
    // Paradox stores integers highest byte first with the sign bit flipped: -2 as a Short is FFFE,
    // stored as 7F FE. Negative values are the ones that show a missing flip.
    writer.append({-2, -100000, 7, -0.25});
    // The largest Short and Long, and a Number beyond 32 bits. The smallest integers are left out,
    // because with the sign bit flipped they would be all zero bytes, which means empty.
    writer.append({32767, 2147483647, 1, 1e10});
    writer.append({QVariant(), QVariant(), QVariant(), QVariant()});
    writer.finish();

    pxdoc_t *doc = PX_new();
    QVERIFY(PX_open_file(doc, QFile::encodeName(dir.filePath("n.DB")).constData()) == 0);
    QByteArray record(PX_get_recordsize(doc), '\0');
    QList<QVariantList> rows;
    QCOMPARE(PX_get_num_records(doc), 3);
    QVERIFY(PX_get_record(doc, 2, record.data()));
    // 18 is the whole record, 2 + 4 + 4 + 8. A real zero differs from an empty field, since its
    // flipped sign bit makes a Short 80 00.
    QCOMPARE(record, QByteArray(18, '\0')); // empty fields are all zero bytes
    for (int i = 0; i < 2; ++i) {
        QVERIFY(PX_get_record(doc, i, record.data()));
        short s = 0;
        long l = 0;
        long a = 0;
        double n = 0;
        QVariantList row;
        // The getters return a positive number only when the field holds a value, so an empty one
        // becomes a null QVariant instead of 0. The offsets 0, 2, 6 and 10 add up the widths of
        // the fields before.
        row << (PX_get_data_short(doc, record.data(), 2, &s) > 0 ? QVariant(int(s)) : QVariant());
        row << (PX_get_data_long(doc, record.data() + 2, 4, &l) > 0 ? QVariant(qlonglong(l)) : QVariant());
        row << (PX_get_data_long(doc, record.data() + 6, 4, &a) > 0 ? QVariant(qlonglong(a)) : QVariant());
        row << (PX_get_data_double(doc, record.data() + 10, 8, &n) > 0 ? QVariant(n) : QVariant());
        rows.append(row);
    }
    PX_delete(doc);
    QCOMPARE(rows, (QList<QVariantList>{{-2, -100000, 7, -0.25}, {32767, 2147483647, 1, 1e10}}));
}

void TestParadoxExport::exportRefusesTextsOutsideTheCodePage()
{
    TestDictionary dictionary;
    fillSmallDictionary(dictionary);
    // Two more rows after the one already there, so the bad text is in the third and the message
    // has to count rows correctly.
    dictionary.reference(2, "fine").reference(3, QString::fromUtf8("ŋa"));
    dictionary.disconnect();
    QTemporaryDir target;
    const QString error =
        paradoxError([&] { ParadoxExport::exportFolder(dictionary.folder(), target.path()); });
    QCOMPARE(error, QStringLiteral(
                        "t_refo, row 3 (Id_glifo 3): the text of Des_refo holds the character U+014B, which "
                        "code page 1252 cannot hold"));
    // Hidden entries are listed too, so neither a finished table nor a working folder may be left
    // after the failure.
    QVERIFY(QDir(target.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestParadoxExport::exportRefusals_data()
{
    QTest::addColumn<QString>("sql"); // changes the small dictionary with one bound value
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");
    // The emoji takes two UTF-16 units, but the message must name it as one character, U+1F600.
    // The í before it is in the code page and must not be the one reported.
    QTest::newRow("outside the basic plane")
        << "UPDATE t_attributes SET Attribute = ?" << QVariant(QString::fromUtf8("línea 😀"))
        << "t_attributes, row 1 (Id_usuario 1, Id_attribute 1): the text of Attribute holds the character "
           "U+1F600, which code page 1252 cannot hold";
    QTest::newRow("wider than its field")
        << "UPDATE t_glifos SET Th_num = ? WHERE Id_glifo = 2" << QVariant(QString(101, 'x'))
        << "t_glifos, row 2 (Id_glifo 2): the text of Th_num is 101 characters wide, the field holds 100";
    // 2 letters and 254 accented ones make 256 characters, one too many. In UTF-8 they would be
    // 510 bytes, so the message shows that the width is counted in characters of the code page.
    QTest::newRow("wide by its accents")
        << "UPDATE t_refo SET Des_refo = ?" << QVariant(QString::fromUtf8("ba") + QString(254, QChar(0xE9)))
        << "t_refo, row 1 (Id_glifo 1): the text of Des_refo is 256 characters "
           "wide, the field holds 255";
    // SQLite keeps a text it cannot convert even in an integer column, so the export has to check
    // the value itself.
    QTest::newRow("not a number") << "UPDATE t_traduccion SET Num_traduccion = ?" << QVariant("many")
                                  << "t_traduccion, row 1 (Id_glifo 1): Num_traduccion holds \"many\", not a "
                                     "32-bit integer";
    // The message names a row by its glyph number, and with NULL there it must say "empty" rather
    // than 0.
    QTest::newRow("no glyph number") << "UPDATE t_refo SET Des_refo = ?, Id_glifo = NULL"
                                     << QVariant(QString::fromUtf8("ŋa"))
                                     << "t_refo, row 1 (Id_glifo empty): the text of Des_refo holds the "
                                        "character U+014B, which code page 1252 cannot hold";
}

void TestParadoxExport::exportRefusals()
{
    QFETCH(QString, sql);
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    TestDictionary dictionary;
    fillSmallDictionary(dictionary);
    dictionary.exec(sql, {value});
    dictionary.disconnect();
    QTemporaryDir target;
    const QString error =
        paradoxError([&] { ParadoxExport::exportFolder(dictionary.folder(), target.filePath("new/out")); });
    QCOMPARE(error, expected);
    // The folders the export created go again.
    QVERIFY(QDir(target.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestParadoxExport::exportComposesAccents()
{
    // Accents typed as combining marks, as some keyboards and programs do: one character each in the code
    // page.
    TestDictionary dictionary;
    fillSmallDictionary(dictionary);
    // 255 times a letter and its mark are 510 UTF-16 units. They fit the field of 255 only if they
    // are composed before the width is checked.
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

void TestParadoxExport::exportLeavesNoScratch()
{
    TestDictionary dictionary;
    fillSmallDictionary(dictionary);
    dictionary.disconnect();
    // An export killed halfway left its hidden working folder behind; the next one clears it away.
    QTemporaryDir target;
    // The name starts with a dot and the prefix of the export's working folders, by which the next
    // export can tell it from other content of the target.
    const QString stale = target.filePath(".paradox-export-aB12cD");
    QVERIFY(QDir().mkpath(stale));
    writeAll(stale + "/t_glifos.DB", "half");
    ParadoxExport::exportFolder(dictionary.folder(), target.path());
    // The full list has to match: it shows that the old folder is gone, that this run left none of
    // its own, and that the finished tables were moved to the target. Directories and hidden names
    // are included for that reason.
    QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{"t_attributes.db", "t_distinction.db", "t_general.db", "t_glifos.DB", "t_glifos.MB",
                          "t_refo.DB", "t_traduccion.DB", "t_transcripcion.db", "t_usuarios.DB"}));
}
void TestParadoxExport::exportRecordsCodePage1252()
{
    QTemporaryDir paradox;
    exportSmallDictionary(paradox.path());
    for (const QString &file : QDir(paradox.path()).entryList({"*.DB", "*.db"}, QDir::Files)) {
        const QByteArray table = readAll(paradox.filePath(file));
        // The code page is a 16-bit number at offset 0x6A of the header, lowest byte first: 1252
        // is 0x04E4, so the bytes are E4 04.
        QCOMPARE(qFromLittleEndian<quint16>(table.constData() + 0x6A), quint16(1252));
    }
    // 850 is asked for on purpose: the code page recorded in a table must win over the requested
    // one, which counts just for tables that record none.
    const ImportSummary summary = ParadoxImport::importFolder(paradox.path(), nullptr, 850);
    const QString report = QString::fromUtf8(readAll(paradox.filePath("import-report.txt")));
    QCOMPARE(report.count(QStringLiteral(", code page 1252 (recorded in the table)\n")), 8);
    for (const TableImport &table : summary.tables) {
        // Both are checked, because the recorded number could be read correctly while the texts
        // were still converted with the requested 850.
        QCOMPARE(table.recordedCodePage, 1252);
        QCOMPARE(table.codePage, 1252);
        QCOMPARE(paradoxVersion(table.versionByte), QStringLiteral("7"));
    }
}

QTEST_GUILESS_MAIN(TestParadoxExport)
#include "tst_paradoxexport.moc"
