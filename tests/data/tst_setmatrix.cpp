// A feature set as a CSV matrix: what an export writes, what a file is refused for, the rules of the new
// set's name, and the store of a file as a new set (all or nothing, under the write lock).
#include "DatabaseError.h"
#include "Dm.h"
#include "SetMatrix.h"
#include "TestDictionary.h"

#include <QSqlDatabase>
#include <QTest>

#include <memory>

using SetMatrix::Refusal;

namespace {

// Glyphs stored out of number order, one with a comma in its number. Set 1's features are stored out of
// number order with texts CSV must quote; glyph 5 shows Hand and Dots, 2 shows Hand, 9 the Ben sign, 3
// nothing. Set 1 also has a mark of a glyph the dictionary lacks and one of a feature it does not hold.
void dictionary(TestDictionary &d)
{
    // The calls' order is the stored order, which an export must keep: 5, 2, 9, 3.
    d.glyph(5, "T5").glyph(2, "T2").glyph(9, "T9, a").glyph(3, "T3");
    d.featureSet(1, "Default Feature Set").featureSet(2, "Head signs");
    // The arguments are set, feature number and text. Set 2's Round is stored between features of
    // set 1, so reading one set has to pick its rows by set, not take a run of neighbours.
    // Together with Tall this makes five features, the count later tests start from.
    d.feature(1, 3, "Hand")
        .feature(2, 1, "Round")
        .feature(1, 1, "Dots, three")
        .feature(1, 2, "the \"Ben\" sign");
    d.feature(2, 2, "Tall");
    // The arguments are glyph, set and feature number. Glyph 5 gets features 1 and 3 of set 1,
    // which are Dots and Hand.
    d.distinction(5, 1, 1).distinction(5, 1, 3).distinction(2, 1, 3).distinction(9, 1, 2).distinction(2, 2,
                                                                                                      1);
    // These two marks belong to no row or column of a matrix, so an export must leave them out,
    // yet they count among the seven stored marks.
    d.distinction(77, 1, 1).distinction(5, 1, 8);
}

// Columns follow stored order, not feature numbers: Hand has number 3 but comes first. Only texts
// with a comma or a quote are quoted, inner quotes are doubled, and lines end in CR LF.
const QByteArray SetOneMatrix = "Id_glifo,Th_num,Hand,\"Dots, three\",\"the \"\"Ben\"\" sign\"\r\n"
                                "5,T5,1,1,0\r\n"
                                "2,T2,1,0,0\r\n"
                                "9,\"T9, a\",0,0,1\r\n"
                                "3,T3,0,0,0\r\n";

SetMatrix::Contents contentsOf(TDM1 &dm, qint32 set)
{
    QSqlDatabase db = dm.DTB_DICCIONARIO.database();
    return SetMatrix::read(db, set, dm.DTB_DICCIONARIO.databaseFile());
}

// Parses and judges a text as a file to import, without storing anything. The glyph numbers come
// from the dictionary as it is now, so glyphs must be in place before the call. The result is what
// SetMatrix::store takes.
SetMatrix::Checked checkedText(TDM1 &dm, const QString &text)
{
    QSqlDatabase db = dm.DTB_DICCIONARIO.database();
    return SetMatrix::check(Csv::parse(text), SetMatrix::glyphNumbers(db, dm.DTB_DICCIONARIO.databaseFile()),
                            SetMatrix::featureWidth());
}

QString reasonName(Refusal reason)
{
    // Without a default case a compiler can warn when a new Refusal is not named here; a value
    // outside the enum ends as "?".
    switch (reason) {
    case Refusal::HeaderShape:
        return "header";
    case Refusal::DuplicateFeature:
        return "duplicate feature";
    case Refusal::FeatureTooWide:
        return "too wide";
    case Refusal::Malformed:
        return "malformed";
    case Refusal::FieldCount:
        return "cells";
    case Refusal::NotAGlyphNumber:
        return "no number";
    case Refusal::UnknownGlyph:
        return "unknown glyph";
    case Refusal::DuplicateGlyph:
        return "duplicate glyph";
    case Refusal::BadCell:
        return "bad cell";
    }
    return "?";
}

// Each refusal as "line reason value", with the column of a bad cell, the earlier line of a duplicate and
// the cells of a line with too many or too few.
QStringList refusals(const SetMatrix::Checked &checked)
{
    QStringList rows;
    for (const SetMatrix::RefusedLine &refused : checked.refused) {
        // The reason and the value go in with one two-argument arg call, so a percent sign in a
        // value taken from the file is not mistaken for a placeholder.
        QString row =
            QStringLiteral("%1 %2 %3").arg(refused.line).arg(reasonName(refused.reason), refused.value);
        if (refused.reason == Refusal::BadCell)
            row += " under " + refused.column;
        if (refused.reason == Refusal::DuplicateGlyph)
            row += QStringLiteral(" after %1").arg(refused.earlierLine);
        // The value is empty for this reason, so its separating space remains and the count
        // follows it: "2 cells " becomes "2 cells 3 cells".
        if (refused.reason == Refusal::FieldCount)
            row += QStringLiteral("%1 cells").arg(refused.count);
        rows.append(row);
    }
    return rows;
}

// Each row accepted as "glyph:feature,feature" by the features' positions.
QStringList rowsOf(const SetMatrix::Checked &checked)
{
    QStringList rows;
    // Positions count from 0 in checked.features, not in the file's columns. A glyph showing the
    // first and second feature gives "2:0,1", one showing nothing gives "2:".
    for (const SetMatrix::Checked::Row &row : checked.rows) {
        QStringList shows;
        for (const int feature : row.shows)
            shows.append(QString::number(feature));
        rows.append(QString::number(row.glyph) + ":" + shows.join(','));
    }
    return rows;
}

// Every row of the three tables a store writes, in stored order.
QString writtenTables(TestDictionary &d)
{
    // A snapshot to compare before and after a store. In SQLite group_concat over no rows is NULL
    // and NULL joined to text is NULL, so one empty table would blank the whole text: fill all
    // three tables first, as dictionary() does.
    return d
        .scalar("SELECT (SELECT group_concat(Id_usuario || '/' || Usuario, ' ') FROM t_usuarios) || ' | ' || "
                "(SELECT group_concat(Id_usuario || '/' || Id_attribute || '/' || Attribute, ' ') FROM "
                "t_attributes) || ' | ' || (SELECT group_concat(Id_glifo || '/' || Id_usuario || '/' || "
                "Id_attribute, ' ') FROM t_distinction)")
        .toString();
}

// The set's features as "number text" in stored order.
QStringList featuresOf(TestDictionary &d, qint32 set)
{
    // The inner SELECT sorts by rowid before the texts are joined. A blank feature still gives an
    // entry, such as "4 ", because its number is written in front of the empty text.
    return d
        .scalar("SELECT group_concat(Id_attribute || ' ' || Attribute, '|') FROM (SELECT * FROM t_attributes "
                "WHERE Id_usuario = ? ORDER BY rowid)",
                {set})
        .toString()
        .split('|');
}

// Opens the module with the three tables a store writes already open, so a test can also see
// whether their record counts follow the file. Declare the TestDictionary before the result, so
// that the module is destroyed first.
std::unique_ptr<TDM1> openModule(TestDictionary &d)
{
    auto dm = std::make_unique<TDM1>(d.folder());
    for (Table *table : {&dm->TBL_USUARIOS, &dm->TBL_ATTRIBUTES, &dm->TBL_DISTINCTION})
        table->open();
    return dm;
}

} // namespace

// Each test builds its own temporary dictionary, so none depends on what another stored. Qt Test
// calls a slot ending in _data first, then runs the slot of the same name once per row it added.
class TestSetMatrix : public QObject
{
    Q_OBJECT
private slots:
    void exportWritesOneRowPerGlyph();
    void aSetWithoutFeaturesHasTheHeaderAlone();
    void roundTripGivesTheSetAgain();
    void refusedLines_data();
    void refusedLines();
    void aHeaderOfAnotherShapeRefusesTheFile_data();
    void aHeaderOfAnotherShapeRefusesTheFile();
    void nameRules_data();
    void nameRules();
    void storeNumbersTheSetAndItsFeatures();
    void aFailingWriteStoresNothing_data();
    void aFailingWriteStoresNothing();
    void aCancelStoresNothing_data();
    void aCancelStoresNothing();
    void progressIsToldAsTheMarksAreWritten();
    void aNameAnotherProgramTookIsRefusedUnderTheLock();
};

void TestSetMatrix::exportWritesOneRowPerGlyph()
{
    TestDictionary d;
    dictionary(d);
    TDM1 dm(d.folder());
    const SetMatrix::Contents contents = contentsOf(dm, 1);
    // Three of the dictionary's five features belong to set 1. All four glyphs are listed, glyph 3
    // too, although it shows nothing.
    QCOMPARE(contents.features.size(), 3);
    QCOMPARE(contents.glyphs.size(), 4);
    QCOMPARE(SetMatrix::csv(contents), SetOneMatrix);
    // The same glyphs under the other set's columns: glyph 2 alone has a 1, from its mark of
    // Round.
    QCOMPARE(SetMatrix::csv(contentsOf(dm, 2)), QByteArray("Id_glifo,Th_num,Round,Tall\r\n5,T5,0,0\r\n"
                                                           "2,T2,1,0\r\n9,\"T9, a\",0,0\r\n3,T3,0,0\r\n"));
}

void TestSetMatrix::aSetWithoutFeaturesHasTheHeaderAlone()
{
    TestDictionary d;
    dictionary(d);
    d.featureSet(3, "Empty");
    TDM1 dm(d.folder());
    const QByteArray written = SetMatrix::csv(contentsOf(dm, 3));
    QCOMPARE(written, QByteArray("Id_glifo,Th_num\r\n5,T5\r\n2,T2\r\n9,\"T9, a\"\r\n3,T3\r\n"));
    const SetMatrix::Checked checked = checkedText(dm, QString::fromUtf8(written));
    // The two fixed columns are enough for a header, so the export of an empty set can be read
    // back: no features, but still a row for each of the four glyphs.
    QVERIFY(checked.headerFine);
    QVERIFY(checked.refused.isEmpty());
    QCOMPARE(checked.features, QStringList{});
    QCOMPARE(checked.rows.size(), 4);
}

void TestSetMatrix::roundTripGivesTheSetAgain()
{
    TestDictionary d;
    dictionary(d);
    d.feature(1, 7, ""); // a blank feature, as a typed empty line leaves one
    auto dm = openModule(d);
    const QByteArray exported = SetMatrix::csv(contentsOf(*dm, 1));
    const SetMatrix::Checked checked = checkedText(*dm, QString::fromUtf8(exported));
    QVERIFY(checked.refused.isEmpty());
    // The header line and four glyph lines.
    QCOMPARE(checked.lines, 5);
    const SetMatrix::Stored stored = SetMatrix::store(*dm, "Copy of the default", checked);
    QCOMPARE(stored.fault, SetMatrix::NameFault::None);
    QVERIFY(!stored.cancelled);
    // The highest set number was 2, so the copy gets 3.
    QCOMPARE(stored.set, 3);
    // The same texts in the same order, numbered anew; the same glyphs show the same features.
    QCOMPARE(textsOf(dm->featuresOfSet(3)), textsOf(dm->featuresOfSet(1)));
    // Features are numbered from 1 in column order: Hand, number 3 in set 1, becomes 1 here. The
    // blank feature keeps its place as number 4.
    QCOMPARE(featuresOf(d, 3), (QStringList{"1 Hand", "2 Dots, three", "3 the \"Ben\" sign", "4 "}));
    // The matrix holds no feature numbers, so the copy's export equals the first one byte for byte
    // despite the new numbering.
    QCOMPARE(SetMatrix::csv(contentsOf(*dm, 3)), exported);
    QCOMPARE(d.distinctionsOf(5, 3), (QList<qint32>{1, 2}));
    QCOMPARE(d.distinctionsOf(2, 3), (QList<qint32>{1}));
    QCOMPARE(d.distinctionsOf(9, 3), (QList<qint32>{3}));
    QCOMPARE(d.distinctionsOf(3, 3), (QList<qint32>{}));
    // The module's tables hold what is stored.
    QCOMPARE(dm->TBL_USUARIOS.recordCount(), 3);
    // Five features from dictionary() and the blank one make six; the copy adds four.
    QCOMPARE(dm->TBL_ATTRIBUTES.recordCount(), 10);
    // Seven marks were stored and the copy adds four: two for glyph 5, one each for 2 and 9. The
    // two stray marks of set 1 were not exported, so they are not copied.
    QCOMPARE(dm->TBL_DISTINCTION.recordCount(), 11);
    // The lookup finds a set by the beginning of its name.
    QCOMPARE(dm->findFeatureSet("Copy")->id, 3);
}

void TestSetMatrix::refusedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QStringList>("features");
    QTest::addColumn<QStringList>("rows");
    const QString header = "Id_glifo,Th_num,A,B\r\n";
    // The second line has no Th_num and is still accepted: the glyph is known by its number alone.
    QTest::newRow("every line accepted; empty cells are 0")
        << header + "5,T5,1,\r\n2,,0,1\r\n"
        << QStringList{} << QStringList{"A", "B"} << QStringList{"5:0", "2:1"};
    QTest::newRow("no glyph has the number")
        << header + "5,T5,1,0\r\n77,T77,1,1\r\n"
        << QStringList{"3 unknown glyph 77"} << QStringList{"A", "B"} << QStringList{"5:0"};
    // The text must be a plain whole number: spaces are not trimmed and "5.0" is not taken as 5.
    // The last number does not fit in 32 bits, and is told as no number instead of as an unknown
    // glyph.
    QTest::newRow("no glyph number")
        << header + "x,T5,1,0\r\n5.0,T5,0,0\r\n 5,T5,0,0\r\n,T5,0,0\r\n99999999999,T,0,0\r\n"
        << QStringList{"2 no number x", "3 no number 5.0", "4 no number  5", "5 no number ",
                       "6 no number 99999999999"}
        << QStringList{"A", "B"} << QStringList{};
    QTest::newRow("cells other than 0, 1 or empty")
        << header + "5,T5,2,0\r\n2,T2,1,yes\r\n9,T9, 1,0\r\n3,T3,1.0,0\r\n"
        << QStringList{"2 bad cell 2 under A", "3 bad cell yes under B", "4 bad cell  1 under A",
                       "5 bad cell 1.0 under A"}
        << QStringList{"A", "B"} << QStringList{};
    // The header has four columns, so lines of three and five cells are refused; a short line is
    // not filled up with zeros.
    QTest::newRow("too few or too many cells")
        << header + "5,T5,1\r\n2,T2,1,0,1\r\n9,T9,0,1\r\n"
        << QStringList{"2 cells 3 cells", "3 cells 5 cells"} << QStringList{"A", "B"} << QStringList{"9:1"};
    // The first line of a glyph stands and the later one is refused, with the earlier line's
    // number. Glyph 2 shows nothing and is accepted as a row all the same.
    QTest::newRow("a glyph twice") << header + "5,T5,1,0\r\n2,T2,0,0\r\n5,T5,0,1\r\n"
                                   << QStringList{"4 duplicate glyph 5 after 2"} << QStringList{"A", "B"}
                                   << QStringList{"5:0", "2:"};
    // The x under the second A is not told as a bad cell, and glyph 2's 1 in that column gives no
    // mark. The column still counts towards the cells a line must have.
    QTest::newRow("a feature named twice: its second column is left out, unread")
        << "Id_glifo,Th_num,A,B,A\r\n5,T5,1,0,x\r\n2,T2,0,1,1\r\n"
        << QStringList{"1 duplicate feature A"} << QStringList{"A", "B"} << QStringList{"5:0", "2:1"};
    // A text of 60 characters is accepted, one of 61 refuses its column only. The remaining
    // feature moves to position 0, so the glyph's two marks shrink to "5:0".
    QTest::newRow("a feature longer than a feature's text")
        << "Id_glifo,Th_num," + QString(61, 'w') + "," + QString(60, 'v') + "\r\n5,T5,1,1\r\n"
        << QStringList{"1 too wide " + QString(61, 'w')} << QStringList{QString(60, 'v')}
        << QStringList{"5:0"};
    QTest::newRow("quotes CSV does not write")
        << header + "5,\"T5\"x,1,0\r\n2,T2,1,1\r\n"
        << QStringList{"2 malformed "} << QStringList{"A", "B"} << QStringList{"2:0,1"};
    QTest::newRow("lines counted as the file's: blank lines and breaks inside quotes")
        << "\r\nId_glifo,Th_num,\"two\nlines\",B\r\n\r\n5,T5,1,0\r\n\"7\n\",T7,1,0\r\n77,T,0,0\r\n"
        << QStringList{"6 no number 7\n", "8 unknown glyph 77"} << QStringList{"two\nlines", "B"}
        << QStringList{"5:0"};
    QTest::newRow("only the first fault of a line is told")
        << header + "77,T77,x,y\r\n"
        << QStringList{"2 unknown glyph 77"} << QStringList{"A", "B"} << QStringList{};
}

void TestSetMatrix::refusedLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, refused);
    QFETCH(QStringList, features);
    QFETCH(QStringList, rows);
    TestDictionary d;
    dictionary(d);
    TDM1 dm(d.folder());
    const SetMatrix::Checked checked = checkedText(dm, text);
    QVERIFY(checked.headerFine);
    QCOMPARE(refusals(checked), refused);
    QCOMPARE(checked.features, features);
    QCOMPARE(rowsOf(checked), rows);
}

void TestSetMatrix::aHeaderOfAnotherShapeRefusesTheFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::newRow("empty file") << "" << 1;
    QTest::newRow("blank lines only") << "\r\n\r\n" << 1;
    QTest::newRow("another first name") << "Id,Th_num,A\r\n5,T5,1\r\n" << 1;
    QTest::newRow("names in another order") << "Th_num,Id_glifo,A\r\n" << 1;
    QTest::newRow("case counts") << "id_glifo,Th_num,A\r\n" << 1;
    QTest::newRow("Id_glifo alone") << "Id_glifo\r\n5\r\n" << 1;
    QTest::newRow("a row number column first, as R writes it") << "\"\",Id_glifo,Th_num,A\r\n" << 1;
    QTest::newRow("quotes CSV does not write") << "\"Id_glifo\"x,Th_num,A\r\n" << 1;
    QTest::newRow("after a blank line") << "\r\nA,B\r\n" << 2;
}

void TestSetMatrix::aHeaderOfAnotherShapeRefusesTheFile()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    TestDictionary d;
    dictionary(d);
    auto dm = openModule(d);
    const SetMatrix::Checked checked = checkedText(*dm, text);
    QVERIFY(!checked.headerFine);
    // Nothing below an unfit header is judged, so the glyph lines add no refusals of their own.
    QCOMPARE(checked.refused.size(), 1);
    QCOMPARE(checked.refused.first().reason, Refusal::HeaderShape);
    QCOMPARE(checked.refused.first().line, line);
    QVERIFY(checked.rows.isEmpty());
    const QString before = writtenTables(d);
    // Storing such a check is an error, not a result with a fault, and must leave the tables as
    // they were.
    QVERIFY(!errorOf([&] { SetMatrix::store(*dm, "New", checked); }).isEmpty());
    QCOMPARE(writtenTables(d), before);
}

void TestSetMatrix::nameRules_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<SetMatrix::NameFault>("fault");
    using F = SetMatrix::NameFault;
    QTest::newRow("empty") << "" << F::Empty;
    QTest::newRow("51 characters") << QString(51, 'n') << F::TooLong;
    QTest::newRow("50 characters") << QString(50, 'n') << F::None;
    QTest::newRow("a set's name") << "Head signs" << F::Taken;
    // Since a set is found by the beginning of its name, a new "Head" would be confused with "Head
    // signs". The reverse is allowed: a longer name is not the beginning of the shorter one.
    QTest::newRow("the beginning of a set's name") << "Head" << F::Taken;
    QTest::newRow("longer than a set's name") << "Head signs 2" << F::None;
    QTest::newRow("case counts") << "head signs" << F::None;
}

void TestSetMatrix::nameRules()
{
    QFETCH(QString, name);
    QFETCH(SetMatrix::NameFault, fault);
    TestDictionary d;
    dictionary(d);
    auto dm = openModule(d);
    QCOMPARE(SetMatrix::nameFault(*dm, name), fault);
    // The store keeps to the same rules, and stores nothing for a name they refuse.
    const QString before = writtenTables(d);
    const SetMatrix::Stored stored =
        SetMatrix::store(*dm, name, checkedText(*dm, "Id_glifo,Th_num,A\r\n5,T5,1\r\n"));
    // The store returns a bad name as a fault in its result and does not throw.
    QCOMPARE(stored.fault, fault);
    if (fault != SetMatrix::NameFault::None)
        QCOMPARE(writtenTables(d), before);
    else
        QCOMPARE(featuresOf(d, stored.set), QStringList{"1 A"});
}

void TestSetMatrix::storeNumbersTheSetAndItsFeatures()
{
    TestDictionary d;
    d.glyph(5, "T5").glyph(2, "T2");
    // Numbering from the last row would give 5, which is in use.
    d.featureSet(5, "Five").featureSet(1, "One").featureSet(4, "Four"); // the last is not the highest
    auto dm = openModule(d);
    // Another program adds a set after the module read its table: the new set comes after it.
    d.featureSet(9, "Nine");
    const SetMatrix::Checked checked =
        checkedText(*dm, "Id_glifo,Th_num,Tall,,Round\r\n2,T2,1,1,1\r\n5,T5,0,0,1\r\n");
    const SetMatrix::Stored stored = SetMatrix::store(*dm, "Shapes", checked);
    // One more than the 9 now in the file. The module's own table, read earlier, knows 5 as the
    // highest and would have given 6.
    QCOMPARE(stored.set, 10);
    QCOMPARE(d.scalar("SELECT Usuario FROM t_usuarios WHERE Id_usuario = 10").toString(), "Shapes");
    QCOMPARE(featuresOf(d, 10), (QStringList{"1 Tall", "2 ", "3 Round"}));
    // The blank column heading becomes a feature with empty text, not NULL.
    QCOMPARE(d.scalar("SELECT count(*) FROM t_attributes WHERE Attribute IS NULL").toInt(), 0);
    QCOMPARE(d.distinctionsOf(2, 10), (QList<qint32>{1, 2, 3}));
    QCOMPARE(d.distinctionsOf(5, 10), (QList<qint32>{3}));
    dm->TBL_USUARIOS.last();
    QCOMPARE(dm->TBL_USUARIOS.fieldByName("Usuario").asString(), "Shapes");
    // Three marks for glyph 2 and one for glyph 5; the zeros store nothing.
    QCOMPARE(dm->TBL_DISTINCTION.recordCount(), 4);
}

void TestSetMatrix::aFailingWriteStoresNothing_data()
{
    QTest::addColumn<QString>("trigger");
    // The three rows fail at successive stages: the set, its features, its marks. The last trigger
    // lets two marks of the new set 3 through and stops the third of four, when most of the work
    // is already written.
    QTest::newRow("the set") << "BEFORE INSERT ON t_usuarios";
    QTest::newRow("the second feature") << "BEFORE INSERT ON t_attributes WHEN NEW.Id_attribute = 2";
    QTest::newRow("the third mark") << "BEFORE INSERT ON t_distinction WHEN (SELECT count(*) FROM "
                                       "t_distinction WHERE Id_usuario = 3) = 2";
}

void TestSetMatrix::aFailingWriteStoresNothing()
{
    QFETCH(QString, trigger);
    TestDictionary d;
    dictionary(d);
    // RAISE(ABORT) undoes only the failing statement and leaves the transaction open, so the rows
    // written before it vanish only if the store itself rolls back.
    d.exec("CREATE TRIGGER refuse " + trigger + " BEGIN SELECT RAISE(ABORT, 'the disk is full'); END");
    auto dm = openModule(d);
    const QString before = writtenTables(d);
    const SetMatrix::Checked checked = checkedText(*dm, QString::fromUtf8(SetOneMatrix));
    const QString error = errorOf([&] { SetMatrix::store(*dm, "Copy", checked); });
    QVERIFY2(error.contains("the disk is full"), qPrintable(error));
    QCOMPARE(writtenTables(d), before);
    // The module's tables, too, must be back at the counts dictionary() gave them.
    QCOMPARE(dm->TBL_USUARIOS.recordCount(), 2);
    QCOMPARE(dm->TBL_ATTRIBUTES.recordCount(), 5);
    QCOMPARE(dm->TBL_DISTINCTION.recordCount(), 7);
    QVERIFY(!dm->DTB_DICCIONARIO.inTransaction());
    // Nothing is left half-done: once the fault is gone the same store goes through.
    d.exec("DROP TRIGGER refuse");
    // The number 3 is free again, as the failed attempt left no set behind.
    QCOMPARE(SetMatrix::store(*dm, "Copy", checked).set, 3);
}

void TestSetMatrix::aCancelStoresNothing_data()
{
    // How many times the progress callback answers true before it answers false, which cancels.
    QTest::addColumn<int>("answersBeforeCancel");
    QTest::newRow("at the start") << 0;
    // Four marks are too few for a report in between, so the second call is the one after the last
    // mark. Even then a cancel must undo everything.
    QTest::newRow("after the last mark") << 1;
}

void TestSetMatrix::aCancelStoresNothing()
{
    QFETCH(int, answersBeforeCancel);
    TestDictionary d;
    dictionary(d);
    auto dm = openModule(d);
    const QString before = writtenTables(d);
    int answers = 0;
    const SetMatrix::Stored stored =
        SetMatrix::store(*dm, "Copy", checkedText(*dm, QString::fromUtf8(SetOneMatrix)),
                         [&](qint64, qint64) { return answers++ < answersBeforeCancel; });
    QVERIFY(stored.cancelled);
    // A cancelled store gives 0 as the set, not the number it would have had.
    QCOMPARE(stored.set, 0);
    QCOMPARE(writtenTables(d), before);
    QCOMPARE(dm->TBL_USUARIOS.recordCount(), 2);
}

void TestSetMatrix::progressIsToldAsTheMarksAreWritten()
{
    TestDictionary d;
    QString text = "Id_glifo,Th_num";
    for (int f = 1; f <= 30; ++f)
        text += QStringLiteral(",F%1").arg(f);
    text += "\r\n";
    // One transaction around the hundred glyphs spares SQLite a commit for each.
    d.exec("BEGIN");
    for (int g = 1; g <= 100; ++g) {
        d.glyph(g, QStringLiteral("T%1").arg(g));
        // Both %1 are replaced by the same arg call, so glyph 7 gives "7,T7" followed by thirty
        // cells of 1.
        text += QStringLiteral("%1,T%1").arg(g) + QString(",1").repeated(30) + "\r\n";
    }
    d.exec("COMMIT");
    auto dm = openModule(d);
    QList<std::pair<qint64, qint64>> told;
    const SetMatrix::Stored stored =
        SetMatrix::store(*dm, "Many", checkedText(*dm, text), [&](qint64 done, qint64 total) {
            told.append({done, total});
            return true;
        });
    QCOMPARE(stored.set, 1);
    // 100 glyphs times 30 features are 3000 marks. The callback is told the start, then 2048
    // marks, then the end.
    QCOMPARE(told, (QList<std::pair<qint64, qint64>>{{0, 3000}, {2048, 3000}, {3000, 3000}}));
    QCOMPARE(d.scalar("SELECT count(*) FROM t_distinction WHERE Id_usuario = 1").toInt(), 3000);
}

void TestSetMatrix::aNameAnotherProgramTookIsRefusedUnderTheLock()
{
    TestDictionary d;
    dictionary(d);
    auto dm = openModule(d);
    const SetMatrix::Checked checked = checkedText(*dm, QString::fromUtf8(SetOneMatrix));
    // The name is free at this moment, but the answer holds no lock, so the store has to ask again
    // once it has one.
    QCOMPARE(SetMatrix::nameFault(*dm, "Copy"), SetMatrix::NameFault::None);
    d.featureSet(8, "Copy of mine"); // another program, between the question and the store
    const QString before = writtenTables(d);
    const SetMatrix::Stored stored = SetMatrix::store(*dm, "Copy", checked);
    // "Copy" is the beginning of the name just added, so the store finds it taken, although the
    // module opened its tables before that set existed.
    QCOMPARE(stored.fault, SetMatrix::NameFault::Taken);
    QCOMPARE(writtenTables(d), before);
    // A refusal must also end the transaction, or the write lock would stay held.
    QVERIFY(!dm->DTB_DICCIONARIO.inTransaction());
}

QTEST_GUILESS_MAIN(TestSetMatrix)
#include "tst_setmatrix.moc"
