/*
 * Checks the dictionary's data module TDM1 and the decoder of its stored pictures. Most tests fill
 * a small TestDictionary, open a TDM1 on its folder and then open the datasets they need, since
 * the queries start closed, and read the results from the fields of the current record. The glyph
 * list gets its SQL from outside, here from openGlyphList, while the gallery and the glyph feature
 * query supply their own. A dictionary is declared before the module that works on it, so it is
 * still there when the module closes. Failures to open are exceptions, whose text errorOf returns.
 */
#include "DatabaseError.h"
#include "Dm.h"
#include "PictureDecoder.h"
#include "TestDictionary.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

namespace {

// The glyph list as the lookup builds it, in Thompson order.
const QStringList kGlyphList = {
    QStringLiteral("SELECT t_glifos.Id_glifo,t_glifos.Graph_glifo,t_glifos.Kestrelund,t_glifos.Th_num,"
                   "t_refo.Des_refo,t_traduccion.Des_traduccion,t_transcripcion.Des_transcripcion,"
                   "t_traduccion.Num_traduccion FROM t_glifos,t_traduccion,t_transcripcion,t_refo"),
    QStringLiteral(
        "WHERE t_glifos.Id_glifo=t_transcripcion.Id_glifo AND t_glifos.Id_glifo=t_refo.Id_glifo AND "
        "t_glifos.Id_glifo=t_traduccion.Id_glifo")};

void openGlyphList(TDM1 &dm, const QString &order)
{
    dm.QueryDM.close();
    // The order goes into the SQL as it stands, so it may carry DESC but must be a valid column
    // expression. The list is closed before its text changes and prepared before it opens again.
    dm.QueryDM.setSql(kGlyphList + QStringList{QStringLiteral("ORDER BY ") + order});
    dm.QueryDM.prepare();
    dm.QueryDM.open();
}

} // namespace

class TestDm : public QObject
{
    Q_OBJECT
private slots:
    void joinsWithFixedSeparators_data();
    void joinsWithFixedSeparators();
    void longTextsAreCutInTheListButNotInTheGallery();
    void recordNumberFollowsTheOrder();
    void featureSetLookup_data();
    void featureSetLookup();
    void glyphFeatureQuery();
    void pictureHeader_data();
    void pictureHeader();
    void enormousPicturesAreRefused_data();
    void enormousPicturesAreRefused();
    void unreadablePictureShowsNothing();
    void galleryQuery();
    void queriesStartClosed();
    void missingDatabaseFile();
    void corruptDatabaseFile();
    void databaseWithoutDictionaryTables();
    void missingTableIsTheEnginesError();
    void glyphListEventsReachTheHooks();
    void keptDataGoesWithTheClosing_data();
    void keptDataGoesWithTheClosing();
};

void TestDm::joinsWithFixedSeparators_data()
{
    QTest::addColumn<QStringList>("parts"); // number, transcription, reference, translation, comment
    QTest::addColumn<QString>("expected");
    QTest::newRow("all present") << QStringList{"T1", "u", "U", "he", "c"} << "T1  u  U  he  c ";
    // Two blanks follow each of the first four parts and one follows the comment, whether or not a
    // part is empty. T1 and "he" are thus six blanks apart.
    QTest::newRow("empty transcription and reference keep their separators")
        << QStringList{"T1", "", "", "he", "c"} << "T1      he  c ";
    // Four separators of two blanks and the one at the end leave nine blanks, not an empty text.
    QTest::newRow("all empty") << QStringList{"", "", "", "", ""} << "         ";
}

void TestDm::joinsWithFixedSeparators()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, expected);
    QCOMPARE(::calculatedLine(parts[0], parts[1], parts[2], parts[3], parts[4]), expected);
}

void TestDm::longTextsAreCutInTheListButNotInTheGallery()
{
    TestDictionary dict;
    const QString th(100, QLatin1Char('1'));
    const QString ref(255, QLatin1Char('r'));
    const QString trans(100, QLatin1Char('t'));
    const QString trad(255, QLatin1Char('a'));
    const QString comment(255, QLatin1Char('c'));
    // The dictionary's helpers take the reference before the transcription, while calculatedLine
    // takes the transcription first. Swapping them in one place would go unnoticed with equal
    // texts, so each part has its own letter.
    dict.entry(1, th, ref, trans, trad, comment).general(1, th, ref, trans, trad, comment);
    TDM1 dm(dict.folder());
    openGlyphList(dm, QStringLiteral("t_glifos.Th_num"));
    const QString whole = ::calculatedLine(th, trans, ref, trad, comment);
    // The parts have 100 + 100 + 255 + 255 + 255 = 965 characters, and the nine blanks make 974.
    QCOMPARE(whole.size(), 974);
    // The list's field ends after 600 characters: number, transcription and reference with their
    // blanks take 461, so 139 characters of the translation remain and the comment is lost.
    QCOMPARE(dm.QueryDM.fieldByName(QStringLiteral("fild_cal")).asString(), whole.left(600));
    dm.openGallery();
    QCOMPARE(dm.Query_General.fieldByName(QStringLiteral("CC_General")).asString(), whole);
}

void TestDm::recordNumberFollowsTheOrder()
{
    TestDictionary dict;
    // The identifiers run against the Thompson numbers, so a record number taken from the
    // identifier would be noticed.
    dict.entry(1, QStringLiteral("T2"), QStringLiteral("r"), QStringLiteral("t"), QStringLiteral("b-sun"))
        .entry(2, QStringLiteral("T1"), QStringLiteral("r"), QStringLiteral("t"), QStringLiteral("a-moon"));
    TDM1 dm(dict.folder());
    openGlyphList(dm, QStringLiteral("t_glifos.Th_num"));
    QCOMPARE(dm.QueryDM.fieldByName(QStringLiteral("No.")).asInteger(), 1);
    QCOMPARE(dm.QueryDM.fieldByName(QStringLiteral("Id_glifo")).asInteger(), 2);
    // In descending order "b-sun" comes first, so glyph 1 now has record number 1, which glyph 2
    // had before.
    openGlyphList(dm, QStringLiteral("t_traduccion.Des_traduccion DESC"));
    QCOMPARE(dm.QueryDM.fieldByName(QStringLiteral("No.")).asInteger(), 1);
    QCOMPARE(dm.QueryDM.fieldByName(QStringLiteral("Id_glifo")).asInteger(), 1);
    dm.QueryDM.next();
    QCOMPARE(dm.QueryDM.fieldByName(QStringLiteral("No.")).asInteger(), 2);
    // The entry has no comment: two blanks after the translation and the one at the end make
    // three.
    QCOMPARE(dm.QueryDM.fieldByName(QStringLiteral("fild_cal")).asString(),
             QStringLiteral("T1  t  r  a-moon   "));
}

void TestDm::featureSetLookup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("found"); // 0: none
    // The name matches both set 2, "Default Feature Set1", and set 3, which is equal to it. A
    // match at the beginning is enough, and the lower identifier wins over the exact name.
    QTest::newRow("a longer name stored earlier wins") << "Default Feature Set" << 2;
    QTest::newRow("the beginning of a name") << "Default" << 2;
    QTest::newRow("letter case counts") << "default" << 0;
    QTest::newRow("whole name of a later set") << "Head signs" << 5;
    QTest::newRow("blanks are not trimmed") << "Head signs " << 0;
    QTest::newRow("the prompt finds nothing") << "Select Feature Set" << 0;
    // Sets 6 and 7 both begin with "Shapes". Set 7 was stored first, so the order of identifiers
    // decides and not the order of storing.
    QTest::newRow("a lower identifier stored later wins") << "Shapes" << 6;
    // The longer text no longer fits set 6, which leaves set 7.
    QTest::newRow("a longer name stored earlier") << "Shapes and" << 7;
    // The percent sign is compared as a character. Were it passed to a LIKE, it would match
    // "Shapes".
    QTest::newRow("wildcards are letters") << "Sha%" << 0;
    QTest::newRow("one wildcard letter") << "_hapes" << 0;
    QTest::newRow("letters outside ASCII") << "Señ" << 8;
}

void TestDm::featureSetLookup()
{
    QFETCH(QString, name);
    QFETCH(int, found);
    TestDictionary dict;
    // Set 7 is stored before set 6 on purpose, as the rows for "Shapes" depend on it.
    dict.featureSet(2, QStringLiteral("Default Feature Set1"))
        .featureSet(3, QStringLiteral("Default Feature Set"))
        .featureSet(5, QStringLiteral("Head signs"))
        .featureSet(7, QStringLiteral("Shapes and Parts"))
        .featureSet(6, QStringLiteral("Shapes"))
        .featureSet(8, QStringLiteral("Señales"));
    TDM1 dm(dict.folder());
    // The lookup works on this table, which the test has to open first.
    dm.TBL_USUARIOS.open();
    const std::optional<FeatureSetRow> row = dm.findFeatureSet(name);
    QCOMPARE(row.has_value(), found != 0);
    if (row) {
        QCOMPARE(row->id, found);
        // The lookup also moves the table to the row found, so callers can read its other fields
        // from there.
        QCOMPARE(dm.TBL_USUARIOS.fieldByName(QStringLiteral("Id_usuario")).asInteger(), found);
    }
}

void TestDm::glyphFeatureQuery()
{
    // The identifiers are written into the text as numbers. A feature is matched on both its set
    // and its number, since each set counts its features from 1.
    QCOMPARE(
        TDM1::glyphFeatureQueryText(12, 3),
        (QStringList{
            "SELECT "
            "t_distinction.Id_glifo,t_distinction.Id_usuario,t_attributes.Id_attribute,t_usuarios.Usuario,"
            "t_attributes.Attribute FROM t_distinction,t_usuarios,t_attributes",
            "WHERE t_distinction.Id_glifo = 12 AND t_distinction.Id_usuario = 3 AND t_usuarios.Id_usuario = "
            "t_distinction.Id_usuario AND (t_attributes.Id_usuario = t_distinction.Id_usuario AND "
            "t_attributes.Id_attribute = t_distinction.Id_attribute)"}));

    TestDictionary dict;
    dict.featureSet(1, QStringLiteral("Default Feature Set")).featureSet(2, QStringLiteral("Other"));
    dict.feature(1, 1, QStringLiteral("Dots"))
        .feature(1, 2, QStringLiteral("Bar"))
        .feature(1, 3, QStringLiteral("Hand"));
    dict.feature(2, 1, QStringLiteral("Round")).feature(2, 2, QStringLiteral("Tall"));
    // Feature 2 of set 2 has the same number as feature 2 of set 1: only the pair identifies a feature.
    dict.distinction(7, 1, 3).distinction(7, 1, 1).distinction(7, 2, 2).distinction(8, 1, 2);
    // The join with t_attributes drops this row, so the query for glyph 7 in set 1 yields two
    // records from three stored ones.
    dict.distinction(7, 1, 9); // no such feature: not listed
    TDM1 dm(dict.folder());
    dm.runGlyphFeatureQuery(7, 1);
    QVERIFY(dm.QueryDist.isOpen());
    QCOMPARE(dm.QueryDist.recNo(), 1);
    QCOMPARE(dm.QueryDist.recordCount(), 2);
    // Feature 3 was stored before feature 1, yet Dots comes before Hand: the texts follow the
    // feature numbers.
    QCOMPARE(dm.glyphFeatureTexts(), (QStringList{"Dots", "Hand"})); // in the set's order
    QCOMPARE(dm.QueryDist.fieldByName(QStringLiteral("Usuario")).asString(),
             QStringLiteral("Default Feature Set"));
    // Running the query again replaces the earlier result, and the caller does not have to close
    // it first.
    dm.runGlyphFeatureQuery(7, 2);
    QCOMPARE(dm.glyphFeatureTexts(), QStringList{"Tall"});
    dm.runGlyphFeatureQuery(99, 1);
    // An unknown glyph is no error: the query gives no records and the list of texts is empty.
    QVERIFY(dm.QueryDist.isEmpty());
    QCOMPARE(dm.glyphFeatureTexts(), QStringList{});
}

void TestDm::pictureHeader_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("readable");
    const QByteArray bmp = bitmapOf(Qt::red, 5, 3);
    QByteArray wrongSize = PictureDecoder::withHeader(bmp);
    // Byte 4 belongs to the size in the header, which then no longer fits the number of bytes that
    // follow.
    wrongSize[4] = char(wrongSize[4] + 1);
    QByteArray wrongType = PictureDecoder::withHeader(bmp);
    wrongType[3] = 0x02;
    QTest::newRow("no header") << bmp << true;
    QTest::newRow("valid header") << PictureDecoder::withHeader(bmp) << true;
    // A header that is not recognised is not cut off. The data then does not begin with a bitmap's
    // signature, and decoding fails.
    QTest::newRow("header whose size does not match: read from the first byte") << wrongSize << false;
    QTest::newRow("header of another type: read from the first byte") << wrongType << false;
}

void TestDm::pictureHeader()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, readable);
    const QImage image = PictureDecoder::decode(stored);
    QCOMPARE(!image.isNull(), readable);
    if (readable) {
        QCOMPARE(image.size(), QSize(5, 3));
        // A pixel from the middle of the picture shows that the bytes after the header were read
        // from the right place.
        QCOMPARE(QColor(image.pixel(2, 1)), QColor(Qt::red));
    } else {
        // The stored bytes come back unchanged, the doubtful header included.
        QCOMPARE(PictureDecoder::bitmapBytes(stored), stored);
    }
}

namespace {

// The bitmap with the width and height of its (40-byte) info header replaced.
QByteArray claiming(QByteArray bmp, qint32 width, qint32 height)
{
    // In a BMP the 14-byte file header is followed by the info header, whose width is at byte 18
    // and height at byte 22. The pixel data stays as it was, so the bytes claim far more than they
    // hold.
    qToLittleEndian<qint32>(width, bmp.data() + 18);
    qToLittleEndian<qint32>(height, bmp.data() + 22);
    return bmp;
}

// A 1-bit picture in the old 12-byte header, whose sizes are 16-bit.
QByteArray coreHeaderBitmap(quint16 width, quint16 height)
{
    // File header, core header, a palette of two 3-byte entries and one row of pixels padded to 4
    // bytes: 36 bytes. That is enough data for 1 by 1, whatever size is claimed.
    QByteArray bmp(14 + 12 + 6 + 4, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    qToLittleEndian<quint32>(quint32(bmp.size()), bmp.data() + 2);
    // The pixels start after both headers and the palette, at byte 32.
    qToLittleEndian<quint32>(14 + 12 + 6, bmp.data() + 10);
    qToLittleEndian<quint32>(12, bmp.data() + 14);
    qToLittleEndian<quint16>(width, bmp.data() + 18);
    qToLittleEndian<quint16>(height, bmp.data() + 20);
    // One colour plane, then one bit per pixel, which is why the palette has two entries.
    qToLittleEndian<quint16>(1, bmp.data() + 22);
    qToLittleEndian<quint16>(1, bmp.data() + 24);
    // The palette starts at byte 26, so the second entry takes bytes 29 to 31.
    bmp[29] = char(0xff); // the second palette entry is white
    bmp[30] = char(0xff);
    bmp[31] = char(0xff);
    return bmp;
}

QByteArray bmpOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name from which it could be derived.
    image.save(&buffer, "BMP");
    return bytes;
}

} // namespace

void TestDm::enormousPicturesAreRefused_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QSize>("claimed");
    QTest::addColumn<bool>("readable");
    const QByteArray bmp = bitmapOf(Qt::red, 5, 3);
    QTest::newRow("100,000 by 100,000") << claiming(bmp, 100000, 100000) << QSize(100000, 100000) << false;
    // Within the toolkit's own limit, which would allocate 100 MB for these few bytes.
    QTest::newRow("5000 by 5000") << claiming(bmp, 5000, 5000) << QSize(5000, 5000) << false;
    QTest::newRow("the same behind the 8-byte header")
        << PictureDecoder::withHeader(claiming(bmp, 100000, 100000)) << QSize(100000, 100000) << false;
    // A negative height means that the rows are stored from the top. The size reported is positive
    // all the same, so the limit cannot be passed under by a sign.
    QTest::newRow("top-down, 100,000 rows")
        << claiming(bmp, 100000, -100000) << QSize(100000, 100000) << false;
    // The most negative 32-bit number has no positive counterpart, so turning the sign would
    // overflow. The size reported is the largest positive number instead.
    QTest::newRow("most negative height") << claiming(bmp, 2, std::numeric_limits<qint32>::min())
                                          << QSize(2, std::numeric_limits<qint32>::max()) << false;
    // The largest values the 16-bit fields of this header can hold.
    QTest::newRow("old header, 65,535 by 65,535")
        << coreHeaderBitmap(65535, 65535) << QSize(65535, 65535) << false;
    QTest::newRow("old header, 1 by 1") << coreHeaderBitmap(1, 1) << QSize(1, 1) << true;
    // The limit is 4096 by 4096 pixels, whatever their shape.
    QImage square(4096, 4096, QImage::Format_Mono);
    // One bit per pixel keeps the 16,777,216 pixels to about 2 MB.
    square.fill(1);
    QTest::newRow("4096 by 4096") << bmpOf(square) << QSize(4096, 4096) << true;
    QImage wider(4097, 4096, QImage::Format_Mono);
    wider.fill(1);
    // One column more makes 16,781,312 pixels, 4,096 over the limit.
    QTest::newRow("4097 by 4096") << bmpOf(wider) << QSize(4097, 4096) << false;
    QImage line(1 << 20, 16, QImage::Format_Mono);
    line.fill(0);
    // 1,048,576 times 16 is 16,777,216 again, exactly the limit. The product is what counts, not
    // the length of a side.
    QTest::newRow("a line of 1,048,576 by 16") << bmpOf(line) << QSize(1 << 20, 16) << true;
}

void TestDm::enormousPicturesAreRefused()
{
    QFETCH(QByteArray, stored);
    QFETCH(QSize, claimed);
    QFETCH(bool, readable);
    // The size is read from the bytes left after the 8-byte header is cut off, so both forms of
    // storage give the same claim.
    QCOMPARE(PictureDecoder::declaredSize(PictureDecoder::bitmapBytes(stored)), claimed);
    // A claim beyond the limit is refused from the header alone, before the toolkit's reader sees it (the
    // reader would warn when it reaches its own limit).
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    const QImage image = PictureDecoder::decode(stored);
    QCOMPARE(!image.isNull(), readable);
    if (readable)
        QCOMPARE(image.size(), claimed);
}

void TestDm::unreadablePictureShowsNothing()
{
    QVERIFY(PictureDecoder::decode(QByteArray()).isNull());
    // The signature is right but the rest is no header, so the first two bytes alone must not
    // decide.
    QVERIFY(PictureDecoder::decode(QByteArray("BM not really")).isNull());
    // The header is valid and its size fits, but the three bytes behind it are no picture.
    QVERIFY(PictureDecoder::decode(PictureDecoder::withHeader(QByteArray(3, 'x'))).isNull());
    // One byte short of a header: nothing may be cut off or read beyond the end.
    QCOMPARE(PictureDecoder::bitmapBytes(QByteArray("\x01\x00\x00\x01\x00\x00\x00", 7)).size(), 7);
    const QByteArray header8 = PictureDecoder::withHeader(QByteArray());
    QCOMPARE(PictureDecoder::bitmapBytes(header8), QByteArray()); // 8 bytes, size 0: a header and nothing
}

void TestDm::galleryQuery()
{
    TestDictionary dict;
    const QByteArray plain = bitmapOf(Qt::blue);
    // Glyphs 4 and 5 hold the same bitmap, stored without and with the header, for the comparison
    // at the end.
    dict.glyph(4, QStringLiteral("T4"), QStringLiteral("c"), plain)
        .glyph(5, QStringLiteral("T5"), QStringLiteral("c"), PictureDecoder::withHeader(plain))
        .glyph(6, QStringLiteral("T6"));
    dict.general(4, QStringLiteral("T4"), QStringLiteral("na"), QStringLiteral("na"), QStringLiteral("house"),
                 QStringLiteral("c4"))
        .general(5, QStringLiteral("T5"), QStringLiteral("ka"), QStringLiteral("ka"), QStringLiteral("comb"),
                 QStringLiteral("c5"));
    TDM1 dm(dict.folder());
    dm.openGallery();
    // One line, exactly as written, the double blank before the second t_general included.
    QCOMPARE(dm.Query_General.sqlText(),
             QStringLiteral(
                 "SELECT t_glifos.Graph_glifo,t_glifos.id_glifo, t_general.Kestrelund, t_general.Th_num, "
                 "t_general.Des_refo, t_general.Des_traduccion, t_general.Des_transcripcion, "
                 "t_general.Id_glifo FROM t_glifos INNER JOIN t_general ON t_glifos.Id_glifo =  "
                 "t_general.Id_glifo"));
    QCOMPARE(dm.Query_General.recordCount(), 2); // glyph 6 has no gallery text
    // Two selected columns are called Id_glifo, and the second gets the suffix _1. The join makes
    // their values equal.
    QCOMPARE(dm.Query_General.fieldByName(QStringLiteral("Id_glifo_1")).asInteger(),
             dm.Query_General.fieldByName(QStringLiteral("Id_glifo")).asInteger());
    QCOMPARE(dm.Query_General.fieldByName(QStringLiteral("CC_General")).asString(),
             QStringLiteral("T4  na  na  house  c4 "));
    // Decoded before next(), because the field gives the value of the current record.
    const QImage first =
        PictureDecoder::decode(dm.Query_General.fieldByName(QStringLiteral("Graph_glifo")).asBytes());
    dm.Query_General.next();
    const QImage second =
        PictureDecoder::decode(dm.Query_General.fieldByName(QStringLiteral("Graph_glifo")).asBytes());
    // Two null images compare equal, so the comparison below would pass for pictures that could
    // not be read.
    QVERIFY(!first.isNull());
    QCOMPARE(first, second); // with and without the header: the same bitmap
}

void TestDm::queriesStartClosed()
{
    TestDictionary dict;
    TDM1 dm(dict.folder());
    QVERIFY(dm.DTB_DICCIONARIO.isOpen());
    // The list's type is written out because it mixes queries and a table, from which no common
    // pointer type could be deduced.
    for (Dataset *dataset : std::initializer_list<Dataset *>{
             &dm.QueryDM, &dm.QueryDist, &dm.Query_hi, &dm.Query_final, &dm.Query_General, &dm.TBL_GLIFO})
        QVERIFY2(!dataset->isOpen(), qPrintable(dataset->name()));
    QCOMPARE(dm.DataSource1.dataset(), &dm.QueryDM);
    QCOMPARE(dm.DataSource3.dataset(), &dm.Query_General);
    // The full stop of the field's name is left out of the object name.
    QCOMPARE(dm.QueryDM.fieldByName(QStringLiteral("No.")).objectName(), QStringLiteral("QueryDMNo"));
    // The fields exist before the query is opened: the eight selected columns, No. and fild_cal.
    QCOMPARE(dm.QueryDM.fieldCount(), 10);
    QCOMPARE(dm.Query_hi.fieldByName(QStringLiteral("rep")).objectName(), QStringLiteral("Query_hirep"));

    dm.openGallery();
    dm.runGlyphFeatureQuery(1, 1);
    dm.DTB_DICCIONARIO.close();
    // Closing the connection closes the datasets open on it, so code holding one must expect to
    // find it closed.
    QVERIFY(!dm.Query_General.isOpen());
    QVERIFY(!dm.QueryDist.isOpen());
}

namespace {

// The smallest possible kind of kept data: the test needs only its address.
struct Kept : DerivedData
{
};

} // namespace

void TestDm::keptDataGoesWithTheClosing_data()
{
    QTest::addColumn<bool>("close");
    QTest::addColumn<bool>("kept");
    QTest::newRow("dictionary open all along") << false << true;
    QTest::newRow("closed and opened again") << true << false;
}

void TestDm::keptDataGoesWithTheClosing()
{
    QFETCH(bool, close);
    QFETCH(bool, kept);
    TestDictionary dict;
    TDM1 dm(dict.folder());
    QCOMPARE(dm.featureIndexCache.get(), nullptr);
    auto data = std::make_unique<Kept>();
    // Taken before the pointer is moved away. The cache owns the object afterwards, so this
    // address is only compared and never followed.
    DerivedData *const keptData = data.get();
    dm.featureIndexCache.keep(std::move(data));
    QCOMPARE(dm.featureIndexCache.get(), keptData);
    if (close) {
        dm.DTB_DICCIONARIO.close();
        // Opening again does not bring the data back: it was derived from a dictionary that may
        // have changed meanwhile.
        dm.DTB_DICCIONARIO.open();
    }
    QCOMPARE(dm.featureIndexCache.get(), kept ? keptData : nullptr);
}

void TestDm::missingDatabaseFile()
{
    QTemporaryDir dir;
    const QString message = errorOf([&] { TDM1 dm(dir.path()); });
    // A null message means that nothing was thrown.
    QVERIFY2(!message.isNull(), "no error");
    QVERIFY2(message.contains(QStringLiteral("diccionario.sqlite")), qPrintable(message));
    QVERIFY2(message.contains(QDir::toNativeSeparators(dir.path())), qPrintable(message));
    // SQLite creates a missing file by default. A failed start must not leave an empty database
    // that the next one would find.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("diccionario.sqlite"))));
    QVERIFY_THROWS_EXCEPTION(ProgramError, TDM1(dir.filePath(QStringLiteral("no-such-folder"))));
}

void TestDm::corruptDatabaseFile()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("diccionario.sqlite")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("This is a text file, not a dictionary.\n");
    file.close();
    // SQLite notices a wrong file only when it reads from it, so the constructor has to read
    // something for the error to come here.
    const QString message = errorOf([&] { TDM1 dm(dir.path()); });
    QVERIFY2(!message.isNull(), "no error");
    QVERIFY2(message.contains(QStringLiteral("not a database")), qPrintable(message));
}

void TestDm::databaseWithoutDictionaryTables()
{
    QTemporaryDir dir;
    {
        // The inner block closes the file before the module opens it.
        QFile empty(dir.filePath(QStringLiteral("diccionario.sqlite")));
        QVERIFY(empty.open(QIODevice::WriteOnly)); // an empty file is an empty SQLite database
    }
    // To SQLite this file is valid, so the module itself must look for the dictionary's tables and
    // refuse.
    const QString message = errorOf([&] { TDM1 dm(dir.path()); });
    QVERIFY2(!message.isNull(), "no error");
    QVERIFY2(message.contains(QStringLiteral("not a dictionary")), qPrintable(message));
}

void TestDm::missingTableIsTheEnginesError()
{
    TestDictionary dict;
    dict.exec(QStringLiteral("DROP TABLE t_general"));
    // The constructor accepts a dictionary without t_general. The error comes when that table is
    // opened.
    TDM1 dm(dict.folder());
    dm.TBL_GLIFO.open();
    const QString message = errorOf([&] { dm.TBL_GENERAL.open(); });
    QVERIFY2(!message.isNull(), "no error");
    // The engine's text is passed on unchanged, without anything added.
    QCOMPARE(message, QStringLiteral("no such table: t_general"));
    // The failure stays with the one table: those already open remain so.
    QVERIFY(dm.TBL_GLIFO.isOpen());
}

void TestDm::glyphListEventsReachTheHooks()
{
    TestDictionary dict;
    dict.entry(1, QStringLiteral("T1"), QStringLiteral("u"), QStringLiteral("u"), QStringLiteral("he"))
        .entry(2, QStringLiteral("T2"), QStringLiteral("r"), QStringLiteral("t"), QStringLiteral("sun"));
    TDM1 dm(dict.folder());
    QStringList events;
    // The record number is read while the hook runs: it shows the record being left here and the
    // one reached in the other hook.
    dm.onGlyphListBeforeScroll = [&] { events << QStringLiteral("before:%1").arg(dm.QueryDM.recNo()); };
    dm.onGlyphListAfterScroll = [&] { events << QStringLiteral("after:%1").arg(dm.QueryDM.recNo()); };
    openGlyphList(dm, QStringLiteral("t_glifos.Th_num"));
    QCOMPARE(events, QStringList{"after:1"});
    openGlyphList(dm, QStringLiteral("t_glifos.Th_num DESC")); // reopening: the after-move event only
    QCOMPARE(events, (QStringList{"after:1", "after:1"}));
    events.clear();
    // A search without a match announces a move that does not happen: "before:1" is noted, and no
    // "after" follows as the record stays the same.
    QVERIFY(!dm.QueryDM.locate(QStringLiteral("Th_num"), {QStringLiteral("T9")}, LocateOption::PartialKey));
    dm.QueryDM.next();
    dm.QueryDM.close();
    // The failed search gives the first "before:1", next() gives the second and "after:2", and
    // closing adds nothing.
    QCOMPARE(events, (QStringList{"before:1", "before:1", "after:2"}));
}

// QImage needs no GUI application, so the picture tests run without one too.
QTEST_GUILESS_MAIN(TestDm)
#include "tst_dm.moc"
