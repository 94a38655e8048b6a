/*
 * Tests how glyphs are identified by their features: checked feature texts become feature numbers,
 * glyphs showing all of them are found, and the features of those glyphs are counted, rarest
 * first. The first tests feed plain lists to the Identify functions and to an in-memory
 * FeatureIndex. Later ones fill a temporary dictionary through TestDictionary, whose own
 * connection also plays another program, and read it through a TDM1. Two ways of answering,
 * SqlFeatureCounts and FeatureIndex, are held against each other and against separate SQL. The
 * last tests cover keeping the index current while stores, foreign commits or a closing connection
 * happen around a background read.
 */
#include "DatabaseError.h"
#include "Dm.h"
#include "FeatureCounts.h"
#include "FeatureIndex.h"
#include "Identification.h"
#include "StorageMessages.h"
#include "TestDictionary.h"

#include <QDir>
#include <QPointer>
#include <QSet>
#include <QSqlQuery>
#include <QTest>

using Occurrences = QList<Occurrence>;
using Items = QList<QList<qint32>>;
using Ids = QList<qint32>;

// A store of a glyph's features: glyph, set, the names.
struct Store
{
    qint32 glyph;
    qint32 set;
    // Feature texts, not numbers; an empty list takes every feature of the glyph away in that set.
    QStringList names;
};
using Stores = QList<Store>;
// Test data columns carry their values through Qt's meta-type system, so the custom column types
// are declared to it. Ids needs no declaration, being a QList of a built-in type.
Q_DECLARE_METATYPE(Stores)

Q_DECLARE_METATYPE(Occurrences)
Q_DECLARE_METATYPE(Items)
Q_DECLARE_METATYPE(QList<FeatureRow>)

namespace {

// Keeps the order of the rows and repeats equal texts, so callers can check either the order or,
// after sorting, just the content.
QStringList texts(const QList<FeatureFrequency> &rows)
{
    QStringList found;
    for (const FeatureFrequency &row : rows)
        found.append(row.text);
    return found;
}

// Set 1 with the one feature A, shown by glyph 4.
void oneFeature(TestDictionary &d)
{
    d.featureSet(1, "One");
    d.feature(1, 1, "A");
    d.distinction(4, 1, 1);
}

// Writes each row as text:number=count, joined by blanks: feature 1 "A" with count 2 becomes
// "A:1=2". The SQL in byQueries and queriesAnswerAsTheIndex builds the same form, so index and
// file are compared as plain strings; a change of format here has to be made there too.
QString frequencyText(const QList<FeatureFrequency> &rows)
{
    QStringList found;
    for (const FeatureFrequency &row : rows)
        found.append(QStringLiteral("%1:%2=%3").arg(row.text).arg(row.number).arg(row.rep));
    return found.join(' ');
}

// Per feature of the set, its glyphs in the stored order of t_distinction, and the count of each feature
// over every glyph of the set, ordered as the frequency result orders them: as queries find them in the
// file, and as the index holds them.
QStringList byQueries(TestDictionary &d, qint32 set)
{
    QStringList lines;
    // The numbers come back as one comma-separated text because scalar yields a single value. The
    // inner query sorts by rowid, which is the stored order the index has to follow.
    const QString features = d.scalar("SELECT group_concat(Id_attribute) FROM (SELECT Id_attribute FROM "
                                      "t_attributes WHERE Id_usuario = ? ORDER BY rowid)",
                                      {set})
                                 .toString();
    // A feature without glyphs still gets its line: group_concat over no rows is NULL, and
    // coalesce turns it into an empty text. That matches the empty join in indexed.
    for (const QString &feature : features.split(',', Qt::SkipEmptyParts))
        lines.append(feature + ": " +
                     d.scalar("SELECT coalesce(group_concat(Id_glifo), '') FROM (SELECT Id_glifo FROM "
                              "t_distinction WHERE Id_usuario = ? AND Id_attribute = ? ORDER BY rowid)",
                              {set, feature.toInt()})
                         .toString());
    // The join leaves out distinctions whose feature does not exist in the set, and a feature
    // nobody shows forms no group, so neither appears in this line. Equal counts fall back to the
    // rowid of the feature.
    lines.append(
        d.scalar("SELECT coalesce(group_concat(Attribute || ':' || Id_attribute || '=' || n, ' '), '') "
                 "FROM (SELECT a.Attribute, a.Id_attribute, count(*) AS n FROM t_distinction d JOIN "
                 "t_attributes a ON a.Id_usuario = d.Id_usuario AND a.Id_attribute = d.Id_attribute "
                 "WHERE d.Id_usuario = ? GROUP BY a.Id_attribute ORDER BY n, a.rowid)",
                 {set})
            .toString());
    return lines;
}

// Builds the same lines as byQueries, but from the index: one per feature with its glyphs, then
// the counts. A difference in any order or count therefore shows up as a differing line.
QStringList indexed(TestDictionary &d, const FeatureIndex &index, qint32 set)
{
    QStringList lines;
    for (const FeatureRow &feature : index.features()) {
        QStringList glyphs;
        for (const qint32 glyph : index.glyphsShowing(feature.number))
            glyphs.append(QString::number(glyph));
        lines.append(QString::number(feature.number) + ": " + glyphs.join(','));
    }
    // The glyphs to count are taken from the file, so a glyph the index has lost still shows as a
    // missing count. Their order does not matter, since counts do not depend on it.
    const QString all =
        d.scalar("SELECT group_concat(DISTINCT Id_glifo) FROM t_distinction WHERE Id_usuario = ?", {set})
            .toString();
    const std::optional<Ids> glyphs = Identify::parseIdList(all);
    // A set without distinctions gives an empty text here, which parses to an empty list and so to
    // no counts.
    lines.append(frequencyText(index.frequencies(glyphs.value_or(Ids{}))));
    return lines;
}

// Set 1 "Default Feature Set" with F1 to F10; glyphs 1 to 30000 each show the features f where g + f is
// not a multiple of 3: about 200,000 distinctions, enough for a read in the background to be under way.
void manyDistinctions(TestDictionary &d)
{
    d.featureSet(1, "Default Feature Set");
    for (int f = 1; f <= 10; ++f)
        d.feature(1, f, "F" + QString::number(f));
    // Glyph 2, for example, shows 2, 3, 5, 6, 8 and 9 but not 1, 4, 7 or 10, because 2 + 10 = 12
    // is a multiple of 3. storeWhileTheIndexIsReadInTheBackground relies on glyph 2 showing
    // feature 3 and not feature 10, so a change of this condition has to keep that or adapt the
    // test.
    d.exec("WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < 30000), "
           "f(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM f WHERE j < 10) "
           "INSERT INTO t_distinction (Id_glifo, Id_usuario, Id_attribute) SELECT i, 1, j FROM g, f "
           "WHERE (i + j) % 3 != 0");
}

} // namespace

// Qt Test runs the private slots as tests in the order declared here. A slot whose name ends in
// _data is not a test itself: it supplies the rows for the test of the same name, which then runs
// once per row.
class TestIdentification : public QObject
{
    Q_OBJECT
private slots:
    void factsText_data();
    void factsText();
    void idListRoundTrip_data();
    void idListRoundTrip();
    void parseRejectsAnythingButIntegers_data();
    void parseRejectsAnythingButIntegers();
    void matchesTextsInStoredOrder_data();
    void matchesTextsInStoredOrder();
    void glyphsShowingAll_data();
    void glyphsShowingAll();
    void offeredFeatures_data();
    void offeredFeatures();
    void statements();
    void listingStatement_data();
    void listingStatement();

    void featuresAndOccurrencesInStoredOrder();
    void frequencyOfTheExample();
    void frequencyRarestFirst();
    void equalCountsInStoredOrderOfTheFeatures();
    void indexFollowsChangesOfTheDictionary();
    void indexIsDroppedWhenTheDictionaryCloses_data();
    void indexIsDroppedWhenTheDictionaryCloses();
    void indexReadErrorsCarryTheEngineCodeAndTheFile_data();
    void indexReadErrorsCarryTheEngineCodeAndTheFile();
    void indexReadUnderAnotherProgramsLockShowsTheLockMessage();
    void narrowingKeepsFeaturesOfTheSetThatExist();
    void listingOrders_data();
    void listingOrders();

    void queriesAnswerAsTheIndex_data();
    void queriesAnswerAsTheIndex();
    void ourStoresKeepTheIndexCurrent_data();
    void ourStoresKeepTheIndexCurrent();
    void anotherProgramsCommitIsReadAgainInTheBackground();
    void closingWhileTheIndexIsReadInTheBackground_data();
    void closingWhileTheIndexIsReadInTheBackground();
    void storeWhileTheIndexIsReadInTheBackground();
};

void TestIdentification::factsText_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QStringList{} << "";
    // Each text gets hyphens of its own on both sides, so two neighbours meet in a double hyphen:
    // "-A-" followed by "-B-".
    QTest::newRow("two") << QStringList{"A", "B"} << "-A--B-";
    QTest::newRow("blanks and hyphens kept") << QStringList{" a-b ", "C"} << "- a-b --C-";
}

void TestIdentification::factsText()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, expected);
    QCOMPARE(Identify::factsText(texts), expected);
}

void TestIdentification::idListRoundTrip_data()
{
    QTest::addColumn<Ids>("ids");
    QTest::addColumn<QString>("text");
    QTest::newRow("three") << Ids{12, 40, 41} << "12,40,41";
    // The empty text is a valid list with no ids, not a parse failure, so empty lists survive the
    // round trip.
    QTest::newRow("none") << Ids{} << "";
    QTest::newRow("zero and negatives") << Ids{0, -7} << "0,-7";
    // The lowest qint32 is written as a subtraction because 2147483648 on its own does not fit an
    // int.
    QTest::newRow("extremes") << Ids{2147483647, -2147483647 - 1} << "2147483647,-2147483648";
}

void TestIdentification::idListRoundTrip()
{
    QFETCH(Ids, ids);
    QFETCH(QString, text);
    QCOMPARE(Identify::idList(ids), text);
    // Compares with a filled optional, so a failed parse cannot pass for an empty list.
    QCOMPARE(Identify::parseIdList(text), std::optional<Ids>(ids));
}

void TestIdentification::parseRejectsAnythingButIntegers_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("blank after comma") << "1, 2";
    QTest::newRow("empty part") << "1,,2";
    QTest::newRow("trailing comma") << "1,";
    QTest::newRow("statement") << "1) OR (1=1";
    // One more than the largest qint32: a number out of range is refused instead of wrapping
    // round.
    QTest::newRow("too large") << "2147483648";
    QTest::newRow("plus sign") << "+1";
    QTest::newRow("decimal") << "1.5";
}

void TestIdentification::parseRejectsAnythingButIntegers()
{
    QFETCH(QString, text);
    // One bad part rejects the whole text: "1,,2" gives no value at all, not the list 1, 2.
    QVERIFY(!Identify::parseIdList(text).has_value());
}

// The rows expect one walk over the features in stored order with a single position in the checked
// texts, which moves on whenever a feature's text equals the text at that position. Checked texts
// therefore have to be in stored order themselves.
void TestIdentification::matchesTextsInStoredOrder_data()
{
    QTest::addColumn<QList<FeatureRow>>("features");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<Ids>("expected");
    // The numbers are out of sequence on purpose, so a result sorted by number would fail the row
    // that checks all three.
    const QList<FeatureRow> stored = {{2, "B"}, {1, "A"}, {3, "C"}};
    QTest::newRow("stored order, not numbers") << stored << QStringList{"B", "C"} << Ids{2, 3};
    QTest::newRow("all") << stored << QStringList{"B", "A", "C"} << Ids{2, 1, 3};
    QTest::newRow("case counts") << stored << QStringList{"a"} << Ids{};
    QTest::newRow("no trimming") << stored << QStringList{"A "} << Ids{};
    // The position never gets past "X", so "C" is not reached although a feature with that text
    // exists.
    QTest::newRow("an unknown text stops the matching") << stored << QStringList{"X", "C"} << Ids{};
    QTest::newRow("texts after an unmatched one stay unmatched") << stored << QStringList{"A", "X"} << Ids{1};
    // Two features with the same text can only be told apart by position. With "Bar" and "Dot"
    // checked, row 1 is not "Bar", row 2 is, and row 3 then takes "Dot", which gives 2 and 3.
    const QList<FeatureRow> twins = {{1, "Dot"}, {2, "Bar"}, {3, "Dot"}};
    QTest::newRow("later twin alone is matched by the earlier") << twins << QStringList{"Dot"} << Ids{1};
    QTest::newRow("both twins, each by its own row") << twins << QStringList{"Dot", "Dot"} << Ids{1, 3};
    QTest::newRow("bar and the later twin") << twins << QStringList{"Bar", "Dot"} << Ids{2, 3};
    QTest::newRow("no features") << QList<FeatureRow>{} << QStringList{"A"} << Ids{};
}

void TestIdentification::matchesTextsInStoredOrder()
{
    QFETCH(QList<FeatureRow>, features);
    QFETCH(QStringList, checked);
    QFETCH(Ids, expected);
    QCOMPARE(Identify::matchFeatureNumbers(features, checked), expected);
}

void TestIdentification::glyphsShowingAll_data()
{
    QTest::addColumn<Occurrences>("occurrences"); // glyph, feature
    // Each item is a list of feature numbers. A glyph satisfies an item by showing at least one of
    // them, and has to satisfy every item to be in the result.
    QTest::addColumn<Items>("items");
    QTest::addColumn<Ids>("expected");
    // G = 7 shows A = 1, B = 2 and C = 3; H = 8 shows A only.
    QTest::newRow("G with A, B, C and H with A: A and B")
        << Occurrences{{7, 1}, {8, 1}, {7, 2}} << Items{{1}, {2}} << Ids{7};
    QTest::newRow("A alone: both") << Occurrences{{7, 1}, {8, 1}} << Items{{1}} << Ids{7, 8};
    QTest::newRow("glyph 0 like any other")
        << Occurrences{{0, 1}, {8, 1}, {0, 2}} << Items{{1}, {2}} << Ids{0};
    // Feature 1 occurs with 5, 3, 9 in that order. Glyph 5 lacks feature 2, which leaves 3, 9,
    // although feature 2 meets 9 first and although sorting is not involved.
    QTest::newRow("order of first occurrence")
        << Occurrences{{5, 1}, {3, 1}, {9, 1}, {9, 2}, {3, 2}} << Items{{1}, {2}} << Ids{3, 9};
    QTest::newRow("occurrences spread, counted once")
        << Occurrences{{4, 1}, {6, 1}, {6, 2}, {4, 3}, {6, 3}, {4, 2}} << Items{{1}, {2}, {3}} << Ids{4, 6};
    // Nothing can satisfy an empty item, so a checked text without a feature empties the whole
    // result instead of being ignored.
    QTest::newRow("an item no feature matched: no glyph") << Occurrences{{7, 1}} << Items{{1}, {}} << Ids{};
    QTest::newRow("a feature nobody shows") << Occurrences{{7, 1}, {8, 1}} << Items{{1}, {4}} << Ids{};
    QTest::newRow("one item of two features: either counts")
        << Occurrences{{2, 1}, {3, 1}, {1, 3}, {3, 3}} << Items{{1, 3}} << Ids{2, 3, 1};
    // Glyph 3 shows 1 and 3, but both belong to the first item, so the second is still
    // unsatisfied. Glyph 1 satisfies the first through 3 and the second through 2. Counting
    // matched features instead of matched items would let glyph 3 in.
    QTest::newRow("two features of one item never count as two items")
        << Occurrences{{3, 1}, {3, 3}, {1, 3}, {1, 2}} << Items{{1, 3}, {2}} << Ids{1};
    // With nothing asked for, the answer is no glyph rather than every glyph.
    QTest::newRow("no items: none") << Occurrences{{2, 1}, {1, 5}, {2, 5}} << Items{} << Ids{};
    QTest::newRow("nothing occurs") << Occurrences{} << Items{{1}} << Ids{};
}

void TestIdentification::glyphsShowingAll()
{
    QFETCH(Occurrences, occurrences);
    QFETCH(Items, items);
    QFETCH(Ids, expected);
    // The index is built in memory without a feature list, so the search has to work from the
    // occurrences alone.
    QCOMPARE(FeatureIndex(occurrences, {}).glyphsShowingAll(items), expected);
}

// Facts are removed by text, not by number, which is why one "Dot" among the facts takes away both
// features of that text. What is left keeps the order of the frequency list.
void TestIdentification::offeredFeatures_data()
{
    QTest::addColumn<QStringList>("frequency");
    QTest::addColumn<QStringList>("facts");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("initial facts removed, order kept")
        << QStringList{"C", "A", "D", "B"} << QStringList{"A", "B"} << QStringList{"C", "D"};
    QTest::newRow("case counts") << QStringList{"a", "A"} << QStringList{"A"} << QStringList{"a"};
    QTest::newRow("both twins go") << QStringList{"Dot", "Bar", "Dot"} << QStringList{"Dot"}
                                   << QStringList{"Bar"};
    QTest::newRow("nothing left") << QStringList{"A"} << QStringList{"A"} << QStringList{};
}

void TestIdentification::offeredFeatures()
{
    QFETCH(QStringList, frequency);
    QFETCH(QStringList, facts);
    QFETCH(QStringList, expected);
    QCOMPARE(Identify::offeredFeatures(frequency, facts), expected);
}

void TestIdentification::statements()
{
    // The join matches set and feature together, so a distinction whose feature does not exist in
    // its own set yields no row.
    const QString join = QStringLiteral("FROM t_distinction INNER JOIN t_attributes ON "
                                        "t_distinction.Id_usuario = t_attributes.Id_usuario AND "
                                        "t_distinction.Id_attribute = t_attributes.Id_attribute");
    // The counts are already known when this statement is made, so they travel inside it: the CASE
    // turns feature 4 into count 1 and feature 9 into count 2. The database only adds the texts
    // and sorts by count, then by rowid for equal counts.
    QCOMPARE(
        Identify::featureFrequencyStatement({{"Dots", 4, 1}, {"Bar", 9, 2}}, 3),
        (QStringList{"SELECT Attribute,Id_attribute,CASE Id_attribute WHEN 4 THEN 1 WHEN 9 THEN 2 END AS rep "
                     "FROM t_attributes",
                     "WHERE Id_usuario = 3 AND Id_attribute IN (4,9)", "ORDER BY rep,rowid"}));
    // An empty feature list means no restriction, so the line with the feature numbers is left out
    // altogether. Glyph 0 is an ordinary id.
    QCOMPARE(Identify::narrowingStatement({0, 5}, 2, {}),
             (QStringList{"SELECT t_distinction.Id_glifo,t_distinction.Id_attribute " + join,
                          "WHERE t_distinction.Id_glifo IN (0,5) AND t_distinction.Id_usuario = 2"}));
    QCOMPARE(Identify::narrowingStatement({0, 5}, 2, {4, 9}),
             (QStringList{"SELECT t_distinction.Id_glifo,t_distinction.Id_attribute " + join,
                          "WHERE t_distinction.Id_glifo IN (0,5) AND t_distinction.Id_usuario = 2",
                          "AND t_distinction.Id_attribute IN (4,9)"}));
}

// The expected texts are exact, blanks and semicolons included, so even a harmless-looking tidying
// of the clause fails here.
void TestIdentification::listingStatement_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("clause");
    QTest::newRow("Thompson") << 0 << " Order by t_glifos.Th_num;";
    QTest::newRow("translation, blank before the semicolon")
        << 1 << " Order by t_traduccion.Des_traduccion ;";
    QTest::newRow("transcription") << 2 << " Order by t_transcripcion.Des_transcripcion;";
}

void TestIdentification::listingStatement()
{
    QFETCH(int, order);
    QFETCH(QString, clause);
    // The tables are joined by plain equalities in the WHERE clause, so a glyph without a row in
    // one of them is not listed, and one with two translations is listed twice. listingOrders
    // shows both on real data.
    QCOMPARE(
        Identify::candidateListingStatement({12, 40, 41}, GlyphOrder(order)),
        (QStringList{"Select t_glifos.Id_glifo,t_glifos.Graph_glifo,t_glifos.Kestrelund,t_glifos.Th_num,"
                     "t_refo.Des_refo,t_traduccion.Des_traduccion,t_transcripcion.Des_transcripcion,"
                     "t_traduccion.Num_traduccion From t_glifos,t_traduccion,t_transcripcion,t_refo",
                     "Where t_glifos.Id_glifo in (12,40,41) and t_glifos.Id_glifo=t_transcripcion.Id_glifo "
                     "and t_glifos.Id_glifo=t_refo.Id_glifo and t_glifos.Id_glifo=t_traduccion.Id_glifo" +
                         clause}));
}

void TestIdentification::featuresAndOccurrencesInStoredOrder()
{
    TestDictionary d;
    d.featureSet(1, "One").featureSet(2, "Two");
    // The features of set 1 are stored as 3, 1, 2 with one of set 2 between them, so neither
    // sorting by number nor ignoring the set gives the expected list.
    d.feature(1, 3, "C").feature(2, 1, "Other").feature(1, 1, "A").feature(1, 2, "B");
    d.distinction(9, 1, 1).distinction(4, 1, 2).distinction(2, 1, 1).distinction(4, 2, 1).distinction(0, 1,
                                                                                                      1);
    TDM1 dm(d.folder());

    const QList<FeatureRow> features = dm.featuresOfSet(1);
    QCOMPARE(features.size(), 3);
    QCOMPARE((QList<qint32>{features[0].number, features[1].number, features[2].number}), (Ids{3, 1, 2}));
    QCOMPARE((QStringList{features[0].text, features[1].text, features[2].text}),
             (QStringList{"C", "A", "B"}));

    // The index reads each feature's glyphs in the stored order of t_distinction.
    const FeatureIndex &index = FeatureIndex::of(dm, 1);
    // Glyph 4 shows feature 1 only in set 2, so it must not appear here.
    QCOMPARE(index.glyphsShowing(1), (Ids{9, 2, 0}));
    QCOMPARE(index.glyphsShowing(2), (Ids{4}));
    QCOMPARE(index.features().size(), 3);
}

void TestIdentification::frequencyOfTheExample()
{
    // G (1) shows A, B and C; H (2) shows A only; A and B checked leave G: each feature with G's count.
    TestDictionary d;
    d.featureSet(1, "One").featureSet(2, "Two");
    d.feature(1, 1, "A").feature(1, 2, "B").feature(1, 3, "C").feature(2, 1, "A of two");
    // Glyph 1 also shows feature 1 of set 2. A count that ignored the set would give A a 2 where
    // the loop below expects 1.
    d.distinction(1, 1, 1).distinction(1, 1, 2).distinction(1, 1, 3).distinction(2, 1, 1).distinction(1, 2,
                                                                                                      1);
    TDM1 dm(d.folder());

    const FeatureIndex &index = FeatureIndex::of(dm, 1);
    // A and B are items of their own, so a glyph needs both; glyph 2 shows only A and drops out.
    const Ids candidates = index.glyphsShowingAll({{1}, {2}});
    QCOMPARE(candidates, (Ids{1}));
    // Opens the result in the data module, from where featureFrequencies reads it back, so the two
    // calls belong together in this order.
    Identify::openFeatureFrequency(dm, index.frequencies(candidates), 1);
    const QList<FeatureFrequency> rows = Identify::featureFrequencies(dm);
    QStringList found = texts(rows);
    // All three counts are 1, so this test sorts the texts and leaves the order of ties to
    // equalCountsInStoredOrderOfTheFeatures.
    found.sort();
    QCOMPARE(found, (QStringList{"A", "B", "C"}));
    for (const FeatureFrequency &row : rows) {
        QCOMPARE(row.rep, 1);
        QCOMPARE(row.number, row.text == "A" ? 1 : row.text == "B" ? 2 : 3);
    }
}

void TestIdentification::frequencyRarestFirst()
{
    TestDictionary d;
    d.featureSet(1, "One");
    d.feature(1, 1, "Common").feature(1, 2, "Rare").feature(1, 3, "Middle").feature(1, 4, "Nobody");
    for (qint32 glyph : {0, 1, 2})
        d.distinction(glyph, 1, 1);
    // Among glyphs 0, 1 and 2, Rare is shown once (by 1), Middle twice (by 0 and 2) and Common
    // three times. The numbers 2, 3, 1 in the expected order differ from the stored order, so only
    // sorting by count gives it.
    d.distinction(1, 1, 2).distinction(0, 1, 3).distinction(2, 1, 3);
    d.distinction(5, 1, 4); // not a candidate
    TDM1 dm(d.folder());

    Identify::openFeatureFrequency(dm, FeatureIndex::of(dm, 1).frequencies({0, 1, 2}), 1);
    const QList<FeatureFrequency> rows = Identify::featureFrequencies(dm);
    // Nobody is missing because no candidate shows it: features with a count of zero are left out,
    // not listed with 0.
    QCOMPARE(texts(rows), (QStringList{"Rare", "Middle", "Common"}));
    QCOMPARE((Ids{rows[0].rep, rows[1].rep, rows[2].rep}), (Ids{1, 2, 3}));
    QCOMPARE((Ids{rows[0].number, rows[1].number, rows[2].number}), (Ids{2, 3, 1}));

    // The same counts as grouping the candidates' distinctions by feature.
    QSqlQuery grouped = dm.DTB_DICCIONARIO.exec(
        "SELECT t_attributes.Attribute, COUNT(*) FROM t_distinction INNER JOIN t_attributes ON "
        "t_distinction.Id_usuario = t_attributes.Id_usuario AND t_distinction.Id_attribute = "
        "t_attributes.Id_attribute WHERE t_distinction.Id_glifo IN (0,1,2) AND t_distinction.Id_usuario = 1 "
        "GROUP BY t_attributes.Id_attribute ORDER BY COUNT(*)");
    QStringList byGrouping;
    while (grouped.next())
        byGrouping.append(grouped.value(0).toString() + "=" + grouped.value(1).toString());
    QCOMPARE(byGrouping, (QStringList{"Rare=1", "Middle=2", "Common=3"}));
}

void TestIdentification::equalCountsInStoredOrderOfTheFeatures()
{
    // Stored order: D, B, A, C; distinctions of a feature that is not in the set are never counted.
    const QList<FeatureRow> features = {{4, "D"}, {2, "B"}, {1, "A"}, {3, "C"}};
    // For glyphs 5 and 6, features 1 and 3 occur twice, 2 and 4 once. D comes before B and A
    // before C because the features are stored that way.
    const FeatureIndex index({{5, 1}, {6, 3}, {5, 2}, {6, 1}, {5, 4}, {7, 9}, {6, 9}, {5, 3}}, features);
    const QList<FeatureFrequency> rows = index.frequencies({5, 6});
    QStringList found;
    for (const FeatureFrequency &row : rows)
        found.append(row.text + "=" + QString::number(row.rep));
    QCOMPARE(found, (QStringList{"D=1", "B=1", "A=2", "C=2"}));
    // Glyph 7 shows only feature 9, which is not among the features, so there is nothing to count.
    QCOMPARE(index.frequencies({7}).size(), 0);
    QCOMPARE(index.glyphsShowing(3), (Ids{6, 5}));
}

void TestIdentification::indexFollowsChangesOfTheDictionary()
{
    TestDictionary d;
    d.featureSet(1, "One").featureSet(2, "Two");
    d.feature(1, 1, "A").feature(2, 1, "A of two");
    d.distinction(4, 1, 1).distinction(5, 2, 1);
    TDM1 dm(d.folder());
    QCOMPARE(FeatureIndex::of(dm, 1).glyphsShowing(1), (Ids{4}));
    // Each set has its own answer: feature 1 exists in both sets with different glyphs.
    QCOMPARE(FeatureIndex::of(dm, 2).glyphsShowing(1), (Ids{5}));

    d.distinction(6, 1, 1); // another connection
    // No call announced the change, so FeatureIndex::of has to notice by itself that the file was
    // altered through another connection.
    QCOMPARE(FeatureIndex::of(dm, 1).glyphsShowing(1), (Ids{4, 6}));

    dm.TBL_DISTINCTION.open(); // this one
    dm.TBL_DISTINCTION.insert();
    dm.TBL_DISTINCTION.fieldByName("Id_glifo").setAsInteger(0);
    dm.TBL_DISTINCTION.fieldByName("Id_usuario").setAsInteger(1);
    dm.TBL_DISTINCTION.fieldByName("Id_attribute").setAsInteger(1);
    dm.TBL_DISTINCTION.post();
    // Changes made through the data module's own tables have to be noticed as well, including a
    // row for glyph 0 at the end of the stored order.
    QCOMPARE(FeatureIndex::of(dm, 1).glyphsShowing(1), (Ids{4, 6, 0}));

    // Touches no distinction at all, so watching t_distinction alone would leave the old text in
    // the index.
    d.exec("UPDATE t_attributes SET Attribute = 'Renamed' WHERE Id_usuario = 1");
    QCOMPARE(FeatureIndex::of(dm, 1).features().first().text, QStringLiteral("Renamed"));
}

void TestIdentification::indexIsDroppedWhenTheDictionaryCloses_data()
{
    QTest::addColumn<bool>("openedByTheRead");
    // In the second row nothing opens the connection before the index is asked for, so the read
    // has to open it itself.
    QTest::newRow("opened again") << false;
    QTest::newRow("opened by the next read") << true;
}

void TestIdentification::indexIsDroppedWhenTheDictionaryCloses()
{
    QFETCH(bool, openedByTheRead);
    TestDictionary d;
    oneFeature(d);
    TDM1 dm(d.folder());
    QCOMPARE(FeatureIndex::of(dm, 1).glyphsShowing(1), (Ids{4}));

    dm.DTB_DICCIONARIO.close();
    // The row is written while the connection is closed. An index kept across the closing would
    // still answer with glyph 4 alone.
    d.distinction(6, 1, 1); // another program, while this one has the dictionary closed
    if (!openedByTheRead)
        dm.DTB_DICCIONARIO.open();
    QCOMPARE(FeatureIndex::of(dm, 1).glyphsShowing(1), (Ids{4, 6}));
}

void TestIdentification::indexReadErrorsCarryTheEngineCodeAndTheFile_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("message");
    QTest::newRow("no distinctions") << "DROP TABLE t_distinction"
                                     << "no such table: t_distinction";
    QTest::newRow("no features") << "DROP TABLE t_attributes"
                                 << "no such table: t_attributes";
}

void TestIdentification::indexReadErrorsCarryTheEngineCodeAndTheFile()
{
    QFETCH(QString, damage);
    QFETCH(QString, message);
    TestDictionary d;
    oneFeature(d);
    TDM1 dm(d.folder());
    // The table is dropped only once the data module exists, so the error has to come out of the
    // index read inside the try block.
    d.exec(damage); // another program
    try {
        FeatureIndex::of(dm, 1);
        // Reached only when the read throws nothing; without it a silent success would pass the
        // test.
        QFAIL("the index was read from a dictionary without the table");
    } catch (const DatabaseError &error) {
        QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        QCOMPARE(error.nativeCode(), 1); // the engine's code for an error in the SQL
        QCOMPARE(error.databaseFile(), dm.DTB_DICCIONARIO.databaseFile());
    }
}

void TestIdentification::indexReadUnderAnotherProgramsLockShowsTheLockMessage()
{
    TestDictionary d;
    oneFeature(d);
    TDM1 dm(d.folder());
    dm.DTB_DICCIONARIO.exec("PRAGMA busy_timeout = 0"); // reported at once; the code is the same
    // A connection of its own, since a lock held by the data module's connection would not keep
    // that same connection out.
    Connection other("other");
    other.setDatabaseFile(dm.DTB_DICCIONARIO.databaseFile());
    other.open();
    other.exec("BEGIN EXCLUSIVE"); // nobody else may even read
    try {
        FeatureIndex::of(dm, 1);
        QFAIL("the index was read from a file another program holds locked");
    } catch (const DatabaseError &error) {
        const QString file = QDir::toNativeSeparators(dm.DTB_DICCIONARIO.databaseFile());
        // The box shows the translated lock message with the file in the platform's path notation,
        // then a blank line and the engine's own message.
        QCOMPARE(errorBoxText(error, Language::English),
                 StorageMessages::Locked.text(Language::English).arg(file) + "\n\n" + error.message());
    }
    other.exec("ROLLBACK");
    // The failed read must leave nothing behind that blocks a later one: as soon as the lock is
    // gone, the same call succeeds.
    QCOMPARE(FeatureIndex::of(dm, 1).glyphsShowing(1), (Ids{4}));
}

void TestIdentification::narrowingKeepsFeaturesOfTheSetThatExist()
{
    TestDictionary d;
    d.featureSet(1, "One").featureSet(2, "Two");
    d.feature(1, 1, "A").feature(1, 2, "B").feature(2, 3, "C of two");
    d.distinction(1, 1, 1).distinction(1, 1, 2).distinction(2, 1, 2).distinction(3, 1, 1);
    // The number 3 exists only in set 2. Joining on the feature number without the set would let
    // this row through.
    d.distinction(2, 1, 3); // feature 3 is no feature of set 1
    d.distinction(1, 2, 3); // another set
    TDM1 dm(d.folder());

    QList<QPair<qint32, qint32>> all;
    for (const Occurrence &o : Identify::runNarrowing(dm, {1, 2}, 1, {}))
        all.append({o.glyph, o.feature});
    // The narrowing statement has no ORDER BY, so the rows are sorted before they are compared.
    std::sort(all.begin(), all.end());
    QCOMPARE(all, (QList<QPair<qint32, qint32>>{{1, 1}, {1, 2}, {2, 2}}));

    QList<QPair<qint32, qint32>> some;
    for (const Occurrence &o : Identify::runNarrowing(dm, {1, 2, 3}, 1, {1}))
        some.append({o.glyph, o.feature});
    std::sort(some.begin(), some.end());
    QCOMPARE(some, (QList<QPair<qint32, qint32>>{{1, 1}, {3, 1}}));
    // The rows of the latest narrowing stay available in Query_final: here glyphs 1 and 3 with
    // feature 1.
    QCOMPARE(dm.Query_final.recordCount(), 2);
}

void TestIdentification::listingOrders_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    // T1: one translation "sun"; T2: "moon" and "apple"; T3 has no reference and is never listed.
    QTest::newRow("Thompson") << 0 << QStringList{"T1", "T2", "T2"};
    // The rows sort as apple, moon, sun, and the first two belong to T2.
    QTest::newRow("translation: a glyph with two is listed twice") << 1 << QStringList{"T2", "T2", "T1"};
    QTest::newRow("transcription") << 2 << QStringList{"T2", "T2", "T1"};
}

void TestIdentification::listingOrders()
{
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    TestDictionary d;
    // "zz" here and "aa" for T2 make the order by transcription the reverse of the order by
    // Thompson number, so the two cannot be confused.
    d.entry(1, "T1", "k'in", "zz", "sun");
    d.entry(2, "T2", "uh", "aa", "moon").translation(2, "apple", 2);
    d.glyph(3, "T3").transcription(3, "b").translation(3, "rain");
    // T4 has everything a listed glyph needs but is not among the candidates, so it must stay out.
    d.entry(4, "T4", "na", "na", "house");
    TDM1 dm(d.folder());
    // The ids are passed in descending order to show that the result follows the chosen order and
    // not the list.
    Identify::listCandidates(dm, {3, 2, 1}, GlyphOrder(order));
    QStringList numbers;
    QStringList translations;
    dm.QueryDM.first();
    while (!dm.QueryDM.eof()) {
        numbers.append(dm.QueryDM.fieldByName("Th_num").asString());
        translations.append(dm.QueryDM.fieldByName("Des_traduccion").asString());
        dm.QueryDM.next();
    }
    QCOMPARE(numbers, expected);
    // Only this order decides between the two rows of T2; in the other two they tie, so their
    // translations are not compared.
    if (order == 1)
        QCOMPARE(translations, (QStringList{"apple", "moon", "sun"}));
}

void TestIdentification::queriesAnswerAsTheIndex_data()
{
    QTest::addColumn<QList<FeatureRow>>("features"); // of set 1, in stored order
    QTest::addColumn<Occurrences>("distinctions");   // of set 1, in stored order: glyph, feature
    QTest::addColumn<Items>("items");
    QTest::addColumn<Ids>("expected");
    QTest::addColumn<Ids>("counted"); // the glyphs whose features are counted
    const QList<FeatureRow> abc = {{1, "A"}, {2, "B"}, {3, "C"}};
    QTest::newRow("order of first occurrence, not of glyph numbers")
        << abc << Occurrences{{5, 1}, {3, 1}, {9, 1}, {9, 2}, {3, 2}} << Items{{1}, {2}} << Ids{3, 9}
        << Ids{3, 9};
    // Feature 1 is stored with 7 before 4 and feature 2 with 4 before 7. The result follows
    // feature 1 because it belongs to the first item, although glyph 4 has the earliest row of
    // all.
    QTest::newRow("the first item's feature leads, whatever the stored order")
        << abc << Occurrences{{4, 2}, {7, 2}, {7, 1}, {4, 1}} << Items{{1}, {2}} << Ids{7, 4} << Ids{4, 7};
    const QList<FeatureRow> twins = {{1, "Dot"}, {2, "Bar"}, {3, "Dot"}};
    QTest::newRow("equal texts: an item of two features")
        << twins << Occurrences{{2, 1}, {3, 1}, {1, 3}, {3, 3}} << Items{{1, 3}} << Ids{2, 3, 1}
        << Ids{2, 3, 1};
    // Glyph 1 is stored first, but through feature 3. The glyphs of feature 1 come before those of
    // feature 3, which gives 2, 1.
    QTest::newRow("equal texts: the later feature read second")
        << twins << Occurrences{{1, 3}, {2, 1}} << Items{{1, 3}} << Ids{2, 1} << Ids{1, 2};
    // The repeated item must not be counted as a further demand. Features 1 and 3 together give
    // glyphs 3, 2, 1, and feature 2 then removes glyph 2.
    QTest::newRow("equal texts twice and another item")
        << twins << Occurrences{{3, 3}, {1, 3}, {3, 1}, {1, 2}, {3, 2}, {2, 1}} << Items{{1, 3}, {1, 3}, {2}}
        << Ids{3, 1} << Ids{3, 1, 2};
    // Glyph 3 shows only feature 1, which satisfies both items. A query that compared the number
    // of features shown with the number of items would drop it, having found one feature for two
    // items.
    QTest::newRow("as many features as items, one item of two")
        << abc << Occurrences{{3, 1}, {4, 1}, {4, 2}, {5, 2}} << Items{{1, 2}, {1}} << Ids{3, 4} << Ids{3, 4};
    // Glyphs 40 and 41 have no distinctions; they may be asked for and simply add nothing.
    QTest::newRow("glyphs without features are counted as nothing")
        << abc << Occurrences{{0, 1}, {8, 1}, {0, 2}} << Items{{1}} << Ids{0, 8} << Ids{0, 8, 40, 41};
    QTest::newRow("a feature nobody shows")
        << abc << Occurrences{{7, 1}, {8, 1}} << Items{{1}, {3}} << Ids{} << Ids{7, 8};
    QTest::newRow("an item that names no feature")
        << abc << Occurrences{{7, 1}} << Items{{1}, {}} << Ids{} << Ids{7};
    QTest::newRow("no items") << abc << Occurrences{{7, 1}} << Items{} << Ids{} << Ids{};
    // Rarest first, ties in the stored order of the features (D, B, A, C); feature 9 is no feature of the
    // set and is never counted.
    QTest::newRow("ties in the stored order of the features")
        << QList<FeatureRow>{{4, "D"}, {2, "B"}, {1, "A"}, {3, "C"}}
        << Occurrences{{5, 1}, {6, 3}, {5, 2}, {6, 1}, {5, 4}, {7, 9}, {6, 9}, {5, 3}} << Items{{1}, {3}}
        << Ids{5, 6} << Ids{5, 6, 5};
}

void TestIdentification::queriesAnswerAsTheIndex()
{
    QFETCH(QList<FeatureRow>, features);
    QFETCH(Occurrences, distinctions);
    QFETCH(Items, items);
    QFETCH(Ids, expected);
    QFETCH(Ids, counted);
    TestDictionary d;
    d.featureSet(1, "One").featureSet(2, "Two");
    for (const FeatureRow &feature : features)
        d.feature(1, feature.number, feature.text);
    d.feature(2, 1, "A");
    // Remembers the glyphs already met, so that each gets just one row in set 2 however many
    // features it shows in set 1.
    QSet<qint32> glyphs;
    for (const Occurrence &row : distinctions) {
        d.distinction(row.glyph, 1, row.feature);
        if (!glyphs.contains(row.glyph))
            d.distinction(row.glyph, 2, 1); // another set's rows are never counted
        glyphs.insert(row.glyph);
    }
    TDM1 dm(d.folder());
    const SqlFeatureCounts queries(dm, 1);
    const FeatureIndex &index = FeatureIndex::of(dm, 1);

    QCOMPARE(textsOf(queries.features()), textsOf(index.features()));
    // Both ways are checked against the written-out result and not just against each other, so an
    // error they share would still be found.
    QCOMPARE(queries.glyphsShowingAll(items), expected);
    QCOMPARE(index.glyphsShowingAll(items), expected);
    const QString frequencies = frequencyText(index.frequencies(counted));
    QCOMPARE(frequencyText(queries.frequencies(counted)), frequencies);
    // The same counts as grouping the glyphs' distinctions by feature.
    if (!counted.isEmpty())
        QCOMPARE(
            frequencies,
            d.scalar("SELECT coalesce(group_concat(Attribute || ':' || Id_attribute || '=' || n, ' '), '') "
                     "FROM (SELECT a.Attribute, a.Id_attribute, count(*) AS n FROM t_distinction d JOIN "
                     "t_attributes a ON a.Id_usuario = d.Id_usuario AND a.Id_attribute = d.Id_attribute "
                     "WHERE d.Id_usuario = 1 AND d.Id_glifo IN (" +
                     Identify::idList(counted) + ") GROUP BY a.Id_attribute ORDER BY n, a.rowid)")
                .toString());
}

void TestIdentification::ourStoresKeepTheIndexCurrent_data()
{
    QTest::addColumn<Stores>("stores");
    // Glyph 1 showed A and B before; the store takes B away, adds C and keeps A, so rows
    // disappear, appear and may move.
    QTest::newRow("a glyph's features in another order") << Stores{{1, 1, {"C", "A"}}};
    // Glyph 9 is new to the index, and "Twin" is the text of two features, 4 and 5, so index and
    // file have to agree on how such a text is resolved.
    QTest::newRow("a glyph that showed nothing") << Stores{{9, 1, {"B", "Twin"}}};
    QTest::newRow("every feature of a glyph taken away") << Stores{{2, 1, {}}};
    QTest::newRow("one glyph twice, then another")
        << Stores{{1, 1, {"B"}}, {1, 1, {"A", "B"}}, {3, 1, {"A"}}};
    // The store in set 2 must neither alter the answers for set 1 nor keep its index from being
    // ready.
    QTest::newRow("a store of another set") << Stores{{1, 2, {"X"}}, {2, 1, {"C"}}};
    // Past 64 glyphs the bits of a glyph take a word of their own.
    Stores many;
    // Adds 70 glyphs to the three the dictionary starts with, which takes the index beyond 64. Odd
    // glyphs show A and even ones C, so neighbouring glyphs differ.
    for (qint32 glyph = 10; glyph < 80; ++glyph)
        many.append({glyph, 1, {glyph % 2 ? "A" : "C", "Twin"}});
    QTest::newRow("new glyphs past one word of bits") << many;
}

void TestIdentification::ourStoresKeepTheIndexCurrent()
{
    QFETCH(Stores, stores);
    TestDictionary d;
    d.featureSet(1, "One").featureSet(2, "Two");
    d.feature(1, 1, "A").feature(1, 3, "C").feature(1, 2, "B").feature(1, 4, "Twin").feature(1, 5, "Twin");
    d.feature(2, 1, "X");
    d.distinction(1, 1, 1).distinction(2, 1, 3).distinction(1, 1, 2).distinction(3, 1, 5).distinction(2, 1,
                                                                                                      1);
    d.distinction(2, 2, 1);
    TDM1 dm(d.folder());
    dm.TBL_ATTRIBUTES.open();
    dm.TBL_DISTINCTION.open();
    // Checks the starting state and at the same time builds the index that the stores below have
    // to keep current.
    QCOMPARE(indexed(d, FeatureIndex::of(dm, 1), 1), byQueries(d, 1));

    for (const Store &store : stores)
        dm.replaceGlyphFeatures(store.glyph, store.set, store.names);
    // Kept current by the stores themselves: ready without being read again.
    const std::shared_ptr<const FeatureIndex> index = FeatureIndex::ready(dm, 1);
    // FeatureIndex::ready gives null when there is no current index, and does not read one as
    // FeatureIndex::of does. A null here means that a store left the index outdated.
    QVERIFY(index);
    // The comparison includes the order of the glyphs, so the index has to put changed rows where
    // the file now has them.
    QCOMPARE(indexed(d, *index, 1), byQueries(d, 1));
}

void TestIdentification::anotherProgramsCommitIsReadAgainInTheBackground()
{
    TestDictionary d;
    d.featureSet(1, "One").feature(1, 1, "A").feature(1, 2, "B");
    d.distinction(4, 1, 1).distinction(4, 1, 2).distinction(5, 1, 1);
    TDM1 dm(d.folder());
    FeatureIndexBuild &build = FeatureIndexBuild::prepare(dm, 1);
    // The read has been started but not waited for, so at this point no index can be ready yet.
    QVERIFY(build.preparing());
    QVERIFY(!FeatureIndex::ready(dm, 1));
    // QTRY_VERIFY runs the event loop while it waits; a plain QVERIFY would check only once and
    // fail.
    QTRY_VERIFY(!build.preparing());
    QVERIFY(FeatureIndex::ready(dm, 1));

    d.distinction(6, 1, 2).distinction(6, 1, 1); // another program
    // The foreign commit has made the finished index outdated, so it must no longer be handed out.
    QVERIFY(!FeatureIndex::ready(dm, 1));
    // Meanwhile the queries answer, with what the other program stored.
    const std::shared_ptr<const FeatureCounts> meanwhile = Identify::featureCounts(dm, 1);
    // Asking for counts does not wait for the index: without a current one the caller gets the
    // answers from queries.
    QVERIFY(dynamic_cast<const SqlFeatureCounts *>(meanwhile.get()));
    // Glyph 5 lacks feature 2, and glyph 6 is there only through the other program's new rows.
    QCOMPARE(meanwhile->glyphsShowingAll({{1}, {2}}), (Ids{4, 6}));
    // The test has not called prepare a second time, so the requests since the foreign commit must
    // have started this read. The same build object is used for it.
    QVERIFY(build.preparing());
    QTRY_VERIFY(!build.preparing());
    const std::shared_ptr<const FeatureIndex> index = FeatureIndex::ready(dm, 1);
    QVERIFY(index);
    // Compares the pointers: once the index is ready, callers get that very index and no longer
    // the queries.
    QCOMPARE(Identify::featureCounts(dm, 1), std::shared_ptr<const FeatureCounts>(index));
    QCOMPARE(indexed(d, *index, 1), byQueries(d, 1));
}

void TestIdentification::closingWhileTheIndexIsReadInTheBackground_data()
{
    QTest::addColumn<bool>("moduleGoes");
    QTest::newRow("the data module goes") << true;
    QTest::newRow("its connection closes") << false;
}

void TestIdentification::closingWhileTheIndexIsReadInTheBackground()
{
    QFETCH(bool, moduleGoes);
    TestDictionary d;
    manyDistinctions(d);
    // Held by pointer so that one data row can destroy the data module while the read is under
    // way.
    auto dm = std::make_unique<TDM1>(d.folder());
    // A QPointer becomes null when its object is deleted, which is how the test sees that the
    // build goes together with the data module.
    const QPointer<FeatureIndexBuild> build = &FeatureIndexBuild::prepare(*dm, 1);
    QVERIFY(build->preparing());
    if (moduleGoes) {
        dm.reset();
        QVERIFY(build.isNull());
    } else {
        dm->DTB_DICCIONARIO.close();
        // Closing the connection ends the preparation, but the build object itself lives on with
        // its data module.
        QTRY_VERIFY(!build->preparing());
    }
    // Nobody reads the file any more: another program's write goes through without waiting.
    d.exec("PRAGMA busy_timeout = 0");
    // With a busy timeout of 0 this insert fails at once if a background read still holds its
    // lock, instead of hiding the lock behind a wait.
    d.distinction(30001, 1, 1);
    if (!moduleGoes) {
        // A read cut short by the closing must not leave a partial index that counts as ready.
        QVERIFY(!FeatureIndex::ready(*dm, 1));
        // FeatureIndex::of reads the file afresh after the closing, and the row inserted last is
        // also the last one in stored order.
        QCOMPARE(FeatureIndex::of(*dm, 1).glyphsShowing(1).last(), 30001);
    }
}

void TestIdentification::storeWhileTheIndexIsReadInTheBackground()
{
    TestDictionary d;
    manyDistinctions(d);
    TDM1 dm(d.folder());
    dm.TBL_ATTRIBUTES.open();
    dm.TBL_DISTINCTION.open();
    // A read still holding its lock would make the store fail at once instead of waiting.
    dm.DTB_DICCIONARIO.exec("PRAGMA busy_timeout = 0");
    FeatureIndexBuild &build = FeatureIndexBuild::prepare(dm, 1);
    QVERIFY(build.preparing());
    // The store comes in the middle of the read, and with no busy timeout it succeeds only if the
    // read gives up its lock on the file first.
    dm.replaceGlyphFeatures(2, 1, {"F2", "F10"});
    QVERIFY(build.preparing()); // read again after the store
    // Allows 20 seconds instead of the usual 5 of QTRY_VERIFY, as the large table is read again
    // from the start.
    QTRY_VERIFY_WITH_TIMEOUT(!build.preparing(), 20000);
    const std::shared_ptr<const FeatureIndex> index = FeatureIndex::ready(dm, 1);
    QVERIFY(index);
    // Glyph 2 did not show feature 10 before, since 2 + 10 is a multiple of 3. Its new row is the
    // latest in the file and so comes last.
    QCOMPARE(index->glyphsShowing(10).last(), 2);
    // Glyph 2 did show feature 3 before the store, so an index made from rows read earlier would
    // still contain it.
    QVERIFY(!index->glyphsShowing(3).contains(2));
    QCOMPARE(indexed(d, *index, 1), byQueries(d, 1));
}

// Supplies a main function with a QCoreApplication, which gives the background reads their event
// loop without needing a display. The moc file is included below because a class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestIdentification)
#include "tst_identification.moc"
