#include "DatabaseError.h"
#include "Dm.h"
#include "FeatureIndex.h"
#include "Identification.h"
#include "StorageMessages.h"
#include "TestDictionary.h"

#include <QDir>
#include <QSqlQuery>
#include <QTest>

using Occurrences = QList<Occurrence>;
using Items = QList<QList<qint32>>;
using Ids = QList<qint32>;

Q_DECLARE_METATYPE(Occurrences)
Q_DECLARE_METATYPE(Items)
Q_DECLARE_METATYPE(QList<FeatureRow>)

namespace {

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

} // namespace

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
};

void TestIdentification::factsText_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QStringList{} << "";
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
    QTest::newRow("none") << Ids{} << "";
    QTest::newRow("zero and negatives") << Ids{0, -7} << "0,-7";
    QTest::newRow("extremes") << Ids{2147483647, -2147483647 - 1} << "2147483647,-2147483648";
}

void TestIdentification::idListRoundTrip()
{
    QFETCH(Ids, ids);
    QFETCH(QString, text);
    QCOMPARE(Identify::idList(ids), text);
    QCOMPARE(Identify::parseIdList(text), std::optional<Ids>(ids));
}

void TestIdentification::parseRejectsAnythingButIntegers_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("blank after comma") << "1, 2";
    QTest::newRow("empty part") << "1,,2";
    QTest::newRow("trailing comma") << "1,";
    QTest::newRow("statement") << "1) OR (1=1";
    QTest::newRow("too large") << "2147483648";
    QTest::newRow("plus sign") << "+1";
    QTest::newRow("decimal") << "1.5";
}

void TestIdentification::parseRejectsAnythingButIntegers()
{
    QFETCH(QString, text);
    QVERIFY(!Identify::parseIdList(text).has_value());
}

void TestIdentification::matchesTextsInStoredOrder_data()
{
    QTest::addColumn<QList<FeatureRow>>("features");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<Ids>("expected");
    const QList<FeatureRow> stored = {{2, "B"}, {1, "A"}, {3, "C"}};
    QTest::newRow("stored order, not numbers") << stored << QStringList{"B", "C"} << Ids{2, 3};
    QTest::newRow("all") << stored << QStringList{"B", "A", "C"} << Ids{2, 1, 3};
    QTest::newRow("case counts") << stored << QStringList{"a"} << Ids{};
    QTest::newRow("no trimming") << stored << QStringList{"A "} << Ids{};
    QTest::newRow("an unknown text stops the matching") << stored << QStringList{"X", "C"} << Ids{};
    QTest::newRow("texts after an unmatched one stay unmatched") << stored << QStringList{"A", "X"} << Ids{1};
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
    QTest::addColumn<Items>("items");
    QTest::addColumn<Ids>("expected");
    // G = 7 shows A = 1, B = 2 and C = 3; H = 8 shows A only.
    QTest::newRow("G with A, B, C and H with A: A and B")
        << Occurrences{{7, 1}, {8, 1}, {7, 2}} << Items{{1}, {2}} << Ids{7};
    QTest::newRow("A alone: both") << Occurrences{{7, 1}, {8, 1}} << Items{{1}} << Ids{7, 8};
    QTest::newRow("glyph 0 like any other")
        << Occurrences{{0, 1}, {8, 1}, {0, 2}} << Items{{1}, {2}} << Ids{0};
    QTest::newRow("order of first occurrence")
        << Occurrences{{5, 1}, {3, 1}, {9, 1}, {9, 2}, {3, 2}} << Items{{1}, {2}} << Ids{3, 9};
    QTest::newRow("occurrences spread, counted once")
        << Occurrences{{4, 1}, {6, 1}, {6, 2}, {4, 3}, {6, 3}, {4, 2}} << Items{{1}, {2}, {3}} << Ids{4, 6};
    QTest::newRow("an item no feature matched: no glyph") << Occurrences{{7, 1}} << Items{{1}, {}} << Ids{};
    QTest::newRow("a feature nobody shows") << Occurrences{{7, 1}, {8, 1}} << Items{{1}, {4}} << Ids{};
    QTest::newRow("one item of two features: either counts")
        << Occurrences{{2, 1}, {3, 1}, {1, 3}, {3, 3}} << Items{{1, 3}} << Ids{2, 3, 1};
    QTest::newRow("two features of one item never count as two items")
        << Occurrences{{3, 1}, {3, 3}, {1, 3}, {1, 2}} << Items{{1, 3}, {2}} << Ids{1};
    QTest::newRow("no items: none") << Occurrences{{2, 1}, {1, 5}, {2, 5}} << Items{} << Ids{};
    QTest::newRow("nothing occurs") << Occurrences{} << Items{{1}} << Ids{};
}

void TestIdentification::glyphsShowingAll()
{
    QFETCH(Occurrences, occurrences);
    QFETCH(Items, items);
    QFETCH(Ids, expected);
    QCOMPARE(FeatureIndex(occurrences, {}).glyphsShowingAll(items), expected);
}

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
    const QString join = QStringLiteral("FROM t_distinction INNER JOIN t_attributes ON "
                                        "t_distinction.Id_usuario = t_attributes.Id_usuario AND "
                                        "t_distinction.Id_attribute = t_attributes.Id_attribute");
    QCOMPARE(
        Identify::featureFrequencyStatement({{"Dots", 4, 1}, {"Bar", 9, 2}}, 3),
        (QStringList{"SELECT Attribute,Id_attribute,CASE Id_attribute WHEN 4 THEN 1 WHEN 9 THEN 2 END AS rep "
                     "FROM t_attributes",
                     "WHERE Id_usuario = 3 AND Id_attribute IN (4,9)", "ORDER BY rep,rowid"}));
    QCOMPARE(Identify::narrowingStatement({0, 5}, 2, {}),
             (QStringList{"SELECT t_distinction.Id_glifo,t_distinction.Id_attribute " + join,
                          "WHERE t_distinction.Id_glifo IN (0,5) AND t_distinction.Id_usuario = 2"}));
    QCOMPARE(Identify::narrowingStatement({0, 5}, 2, {4, 9}),
             (QStringList{"SELECT t_distinction.Id_glifo,t_distinction.Id_attribute " + join,
                          "WHERE t_distinction.Id_glifo IN (0,5) AND t_distinction.Id_usuario = 2",
                          "AND t_distinction.Id_attribute IN (4,9)"}));
}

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
    d.distinction(1, 1, 1).distinction(1, 1, 2).distinction(1, 1, 3).distinction(2, 1, 1).distinction(1, 2,
                                                                                                      1);
    TDM1 dm(d.folder());

    const FeatureIndex &index = FeatureIndex::of(dm, 1);
    const Ids candidates = index.glyphsShowingAll({{1}, {2}});
    QCOMPARE(candidates, (Ids{1}));
    Identify::openFeatureFrequency(dm, index.frequencies(candidates), 1);
    const QList<FeatureFrequency> rows = Identify::featureFrequencies(dm);
    QStringList found = texts(rows);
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
    d.distinction(1, 1, 2).distinction(0, 1, 3).distinction(2, 1, 3);
    d.distinction(5, 1, 4); // not a candidate
    TDM1 dm(d.folder());

    Identify::openFeatureFrequency(dm, FeatureIndex::of(dm, 1).frequencies({0, 1, 2}), 1);
    const QList<FeatureFrequency> rows = Identify::featureFrequencies(dm);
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
    const FeatureIndex index({{5, 1}, {6, 3}, {5, 2}, {6, 1}, {5, 4}, {7, 9}, {6, 9}, {5, 3}}, features);
    const QList<FeatureFrequency> rows = index.frequencies({5, 6});
    QStringList found;
    for (const FeatureFrequency &row : rows)
        found.append(row.text + "=" + QString::number(row.rep));
    QCOMPARE(found, (QStringList{"D=1", "B=1", "A=2", "C=2"}));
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
    QCOMPARE(FeatureIndex::of(dm, 2).glyphsShowing(1), (Ids{5}));

    d.distinction(6, 1, 1); // another connection
    QCOMPARE(FeatureIndex::of(dm, 1).glyphsShowing(1), (Ids{4, 6}));

    dm.TBL_DISTINCTION.open(); // this one
    dm.TBL_DISTINCTION.insert();
    dm.TBL_DISTINCTION.fieldByName("Id_glifo").setAsInteger(0);
    dm.TBL_DISTINCTION.fieldByName("Id_usuario").setAsInteger(1);
    dm.TBL_DISTINCTION.fieldByName("Id_attribute").setAsInteger(1);
    dm.TBL_DISTINCTION.post();
    QCOMPARE(FeatureIndex::of(dm, 1).glyphsShowing(1), (Ids{4, 6, 0}));

    d.exec("UPDATE t_attributes SET Attribute = 'Renamed' WHERE Id_usuario = 1");
    QCOMPARE(FeatureIndex::of(dm, 1).features().first().text, QStringLiteral("Renamed"));
}

void TestIdentification::indexIsDroppedWhenTheDictionaryCloses_data()
{
    QTest::addColumn<bool>("openedByTheRead");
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
    d.exec(damage); // another program
    try {
        FeatureIndex::of(dm, 1);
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
    Connection other("other");
    other.setDatabaseFile(dm.DTB_DICCIONARIO.databaseFile());
    other.open();
    other.exec("BEGIN EXCLUSIVE"); // nobody else may even read
    try {
        FeatureIndex::of(dm, 1);
        QFAIL("the index was read from a file another program holds locked");
    } catch (const DatabaseError &error) {
        const QString file = QDir::toNativeSeparators(dm.DTB_DICCIONARIO.databaseFile());
        QCOMPARE(errorBoxText(error, Language::English),
                 StorageMessages::Locked.text(Language::English).arg(file) + "\n\n" + error.message());
    }
    other.exec("ROLLBACK");
    QCOMPARE(FeatureIndex::of(dm, 1).glyphsShowing(1), (Ids{4}));
}

void TestIdentification::narrowingKeepsFeaturesOfTheSetThatExist()
{
    TestDictionary d;
    d.featureSet(1, "One").featureSet(2, "Two");
    d.feature(1, 1, "A").feature(1, 2, "B").feature(2, 3, "C of two");
    d.distinction(1, 1, 1).distinction(1, 1, 2).distinction(2, 1, 2).distinction(3, 1, 1);
    d.distinction(2, 1, 3); // feature 3 is no feature of set 1
    d.distinction(1, 2, 3); // another set
    TDM1 dm(d.folder());

    QList<QPair<qint32, qint32>> all;
    for (const Occurrence &o : Identify::runNarrowing(dm, {1, 2}, 1, {}))
        all.append({o.glyph, o.feature});
    std::sort(all.begin(), all.end());
    QCOMPARE(all, (QList<QPair<qint32, qint32>>{{1, 1}, {1, 2}, {2, 2}}));

    QList<QPair<qint32, qint32>> some;
    for (const Occurrence &o : Identify::runNarrowing(dm, {1, 2, 3}, 1, {1}))
        some.append({o.glyph, o.feature});
    std::sort(some.begin(), some.end());
    QCOMPARE(some, (QList<QPair<qint32, qint32>>{{1, 1}, {3, 1}}));
    QCOMPARE(dm.Query_final.recordCount(), 2);
}

void TestIdentification::listingOrders_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    // T1: one translation "sun"; T2: "moon" and "apple"; T3 has no reference and is never listed.
    QTest::newRow("Thompson") << 0 << QStringList{"T1", "T2", "T2"};
    QTest::newRow("translation: a glyph with two is listed twice") << 1 << QStringList{"T2", "T2", "T1"};
    QTest::newRow("transcription") << 2 << QStringList{"T2", "T2", "T1"};
}

void TestIdentification::listingOrders()
{
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    TestDictionary d;
    d.entry(1, "T1", "k'in", "zz", "sun");
    d.entry(2, "T2", "uh", "aa", "moon").translation(2, "apple", 2);
    d.glyph(3, "T3").transcription(3, "b").translation(3, "rain");
    d.entry(4, "T4", "na", "na", "house");
    TDM1 dm(d.folder());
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
    if (order == 1)
        QCOMPARE(translations, (QStringList{"apple", "moon", "sun"}));
}

QTEST_GUILESS_MAIN(TestIdentification)
#include "tst_identification.moc"
