/*
 * Checks that storing a glyph's features under one set replaces exactly the rows of that glyph and
 * set, in the order named, and changes nothing when a statement fails. A test fills a
 * TestDictionary, opens an OpenModule on the same folder, calls the module and then reads
 * t_distinction back through the dictionary, so the comparison is with what reached the file and
 * not with what the module holds in memory. Other tests open two modules on one folder, or hand
 * the module a Told that records what a store reports.
 */
#include "DatabaseError.h"
#include "Dm.h"
#include "TestDictionary.h"

#include <QTest>

namespace {

// Two feature sets. Set 1's features are stored out of number order and between set 2's; its text
// "Twin" belongs to two features, and "Dots" is also a feature of set 2. Glyph 7 shows Hand and Dots of
// set 1 (stored in that order) and Tall of set 2; glyph 8 shows Bar of set 1.
void featuresDictionary(TestDictionary &d)
{
    d.featureSet(1, QStringLiteral("Default Feature Set")).featureSet(2, QStringLiteral("Head signs"));
    // Numbers restart in each set: 2 is Bar in set 1 and Tall in set 2. A lookup that forgot the
    // set would therefore find a wrong feature instead of none.
    d.feature(1, 1, QStringLiteral("Dots"))
        .feature(2, 1, QStringLiteral("Round"))
        .feature(1, 3, QStringLiteral("Hand"))
        .feature(1, 2, QStringLiteral("Bar"))
        .feature(2, 2, QStringLiteral("Tall"))
        .feature(1, 4, QStringLiteral("Twin"))
        .feature(1, 5, QStringLiteral("Twin"))
        .feature(2, 3, QStringLiteral("Dots"));
    // The arguments are glyph, set and feature number. Of these four rows a store for glyph 7
    // under set 1 deletes two, 7/1/3 and 7/1/1, and must leave 7/2/2 and 8/1/2; the row counts
    // expected in the tests start from here.
    d.distinction(7, 1, 3).distinction(7, 1, 1).distinction(7, 2, 2).distinction(8, 1, 2);
}

// The features a glyph shows under a set, in the stored order of t_distinction.
QString storedRows(TestDictionary &d, qint32 glyph, qint32 set)
{
    // group_concat over no rows gives null, which coalesce turns into an empty text, so "no
    // features" compares equal to the empty expected value. The inner query sorts by rowid because
    // the order of the rows is part of what is tested.
    return d
        .scalar(QStringLiteral("SELECT coalesce(group_concat(Id_attribute, ','), '') FROM (SELECT "
                               "Id_attribute FROM t_distinction WHERE Id_glifo = ? AND Id_usuario = ? "
                               "ORDER BY rowid)"),
                {glyph, set})
        .toString();
}

// Every row of t_distinction as glyph/set/feature, in stored order: read from the file, or walked in the
// module's table.
QString fileRows(TestDictionary &d)
{
    return d
        .scalar(
            QStringLiteral("SELECT group_concat(Id_glifo || '/' || Id_usuario || '/' || Id_attribute, ' ') "
                           "FROM (SELECT * FROM t_distinction ORDER BY rowid)"))
        .toString();
}

// Moves the table's own cursor: it starts again from the first row and leaves the table at its
// end. The text has the same form as that of fileRows, so the two can be compared directly.
QString walkedRows(Table &table)
{
    QStringList rows;
    table.first();
    while (!table.eof()) {
        rows.append(QStringLiteral("%1/%2/%3")
                        .arg(table.fieldByName(QStringLiteral("Id_glifo")).asInteger())
                        .arg(table.fieldByName(QStringLiteral("Id_usuario")).asInteger())
                        .arg(table.fieldByName(QStringLiteral("Id_attribute")).asInteger()));
        table.next();
    }
    return rows.join(QLatin1Char(' '));
}

int rowCount(TestDictionary &d)
{
    return d.scalar(QStringLiteral("SELECT count(*) FROM t_distinction")).toInt();
}

// Records what a store tells the kept data.
struct Told : DerivedData
{
    struct Call
    {
        qint32 glyph;
        qint32 set;
        QList<qint32> features;
        DictionaryState before;
        DictionaryState after;
    };
    // Keeps every report in the order of arrival, with both states, so a test can check how many
    // there were as well as what they said.
    bool glyphFeaturesReplaced(qint32 glyph, qint32 featureSet, const QList<qint32> &features,
                               const DictionaryState &before, const DictionaryState &after) override
    {
        calls.append({glyph, featureSet, features, before, after});
        return true;
    }
    QList<Call> calls;
};

// Opens the two tables that a store works with: the features of the sets, and the rows that tie
// them to glyphs. What another connection commits after this point is news to the module.
struct OpenModule
{
    explicit OpenModule(const QString &folder) : dm(folder)
    {
        dm.TBL_ATTRIBUTES.open();
        dm.TBL_DISTINCTION.open();
    }
    TDM1 dm;
};

} // namespace

// Qt Test runs a slot once for each row of the slot of the same name ending in _data. Each run
// builds its own dictionary, so no test depends on what another one stored.
class TestGlyphFeatures : public QObject
{
    Q_OBJECT
private slots:
    void featuresOfSet_data();
    void featuresOfSet();
    void replace_data();
    void replace();
    void failedReplaceWritesNothing_data();
    void failedReplaceWritesNothing();
    void glyphListDoesNotMove();
    void storeTellsWhatIsKept_data();
    void storeTellsWhatIsKept();
    void failedStoreTellsNothing();
    void twoProgramsOnOneFolder();
    void tableAgreesWithTheFileAfterAnotherProgramsStore();
};

void TestGlyphFeatures::featuresOfSet_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QList<qint32>>("numbers");
    // The rows of set 1 were inserted as 1, 3, 2, 4, 5. Sorting by number would swap Hand and Bar,
    // and dropping repeated texts would lose feature 5.
    QTest::newRow("stored order, not number order, duplicates kept")
        << 1 << QStringList{"Dots", "Hand", "Bar", "Twin", "Twin"} << QList<qint32>{1, 3, 2, 4, 5};
    QTest::newRow("another set's features only")
        << 2 << QStringList{"Round", "Tall", "Dots"} << QList<qint32>{1, 2, 3};
    QTest::newRow("a set without features") << 9 << QStringList{} << QList<qint32>{};
}

void TestGlyphFeatures::featuresOfSet()
{
    QFETCH(int, set);
    QFETCH(QStringList, expected);
    QFETCH(QList<qint32>, numbers);
    TestDictionary dict;
    featuresDictionary(dict);
    OpenModule m(dict.folder());
    const QList<FeatureRow> features = m.dm.featuresOfSet(set);
    QCOMPARE(textsOf(features), expected);
    QList<qint32> found;
    for (const FeatureRow &feature : features)
        found.append(feature.number);
    // The texts alone could not tell the two Twin features apart; the numbers show that both 4 and
    // 5 are there, in that order.
    QCOMPARE(found, numbers);
}

void TestGlyphFeatures::replace_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("expected"); // glyph 7's features under set 1, in stored order
    // Neither the old stored order (3,1) nor the number order (1,2,3) gives 2,3,1, so only the
    // order of the names can produce it.
    QTest::newRow("written in the order named") << QStringList{"Bar", "Hand", "Dots"} << "2,3,1";
    QTest::newRow("the same list rewrites the same rows") << QStringList{"Hand", "Dots"} << "3,1";
    // Tall is feature 2 of set 2, and Bar is feature 2 of set 1. One row must come out, from Bar;
    // a search across sets would find two matches.
    QTest::newRow("a feature of another set only is skipped") << QStringList{"Tall", "Bar"} << "2";
    QTest::newRow("letter case counts") << QStringList{"hand", "Dots"} << "1";
    // The first mention fixes the place: Bar, Dots, Bar gives 2,1 and not 1,2.
    QTest::newRow("a name given twice is written once") << QStringList{"Bar", "Dots", "Bar"} << "2,1";
    QTest::newRow("of two features with one text, the first") << QStringList{"Twin"} << "4";
    QTest::newRow("no name is a feature: none is left") << QStringList{"Nothing"} << "";
    QTest::newRow("no names: none is left") << QStringList{} << "";
}

void TestGlyphFeatures::replace()
{
    QFETCH(QStringList, names);
    QFETCH(QString, expected);
    TestDictionary dict;
    featuresDictionary(dict);
    OpenModule m(dict.folder());
    m.dm.replaceGlyphFeatures(7, 1, names);
    QCOMPARE(storedRows(dict, 7, 1), expected);
    QCOMPARE(storedRows(dict, 7, 2), QStringLiteral("2")); // the same glyph under another set
    QCOMPARE(storedRows(dict, 8, 1), QStringLiteral("2")); // another glyph under the same set
    // Numbers in the expected text are one more than its commas: "2,3,1" has two commas and three
    // rows. Empty text has no comma either but means no rows, hence the separate case. The 2 added
    // below is for the rows of the other set and the other glyph.
    const int written = expected.isEmpty() ? 0 : int(expected.count(QLatin1Char(',')) + 1);
    QCOMPARE(rowCount(dict), 2 + written);
    QCOMPARE(m.dm.TBL_DISTINCTION.recordCount(), 2 + written); // the table object sees what is stored
}

void TestGlyphFeatures::failedReplaceWritesNothing_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<QStringList>("names");
    // Both old rows are already deleted and Bar is written when Hand, feature 3, is refused. All
    // of that has to be undone.
    QTest::newRow("an insert fails after one was written")
        << "BEFORE INSERT ON t_distinction WHEN NEW.Id_attribute = 3" << QStringList{"Bar", "Hand"};
    // Glyph 7's rows are stored as 3 and then 1, so the refusal comes at the second delete, before
    // any insert.
    QTest::newRow("a delete fails after one was deleted")
        << "BEFORE DELETE ON t_distinction WHEN OLD.Id_attribute = 1" << QStringList{"Bar"};
}

void TestGlyphFeatures::failedReplaceWritesNothing()
{
    QFETCH(QString, trigger);
    QFETCH(QStringList, names);
    TestDictionary dict;
    featuresDictionary(dict);
    // ABORT undoes only the statement that failed and leaves an open transaction open. The rows
    // changed by earlier statements come back only if the store itself rolls back.
    dict.exec(QStringLiteral("CREATE TRIGGER refuse %1 BEGIN SELECT RAISE(ABORT, 'the disk is full'); END")
                  .arg(trigger));
    OpenModule m(dict.folder());
    const QString message = errorOf([&] { m.dm.replaceGlyphFeatures(7, 1, names); });
    QVERIFY2(message.contains(QStringLiteral("the disk is full")), qPrintable(message));
    QCOMPARE(storedRows(dict, 7, 1), QStringLiteral("3,1"));
    QCOMPARE(rowCount(dict), 4);
    // The module's table must show the four rows again too, not the state halfway through the
    // store.
    QCOMPARE(m.dm.TBL_DISTINCTION.recordCount(), 4);

    // Nothing is left pending: the next store goes through and is kept.
    dict.exec(QStringLiteral("DROP TRIGGER refuse"));
    // Had the failed store left its transaction open, this one could not begin its own or its rows
    // would not be visible to the dictionary. Two rows go and one comes, so 4 becomes 3.
    m.dm.replaceGlyphFeatures(7, 1, {QStringLiteral("Bar")});
    QCOMPARE(storedRows(dict, 7, 1), QStringLiteral("2"));
    QCOMPARE(rowCount(dict), 3);
}

// Two copies of the program on one dictionary, each with the tables it read at its start: whatever one
// stored, the other's store replaces the glyph's features whole, never mixed with the first one's.
void TestGlyphFeatures::twoProgramsOnOneFolder()
{
    TestDictionary dict;
    featuresDictionary(dict);
    OpenModule first(dict.folder());
    OpenModule second(dict.folder());
    first.dm.replaceGlyphFeatures(7, 1, {QStringLiteral("Bar")});
    QCOMPARE(storedRows(dict, 7, 1), QStringLiteral("2"));
    // The second module read rows 3 and 1 at its start, but the file now holds 2. Deleting only
    // the rows it remembers would leave 2,4,1.
    second.dm.replaceGlyphFeatures(7, 1, {QStringLiteral("Twin"), QStringLiteral("Dots")});
    QCOMPARE(storedRows(dict, 7, 1), QStringLiteral("4,1"));
    // The same the other way round: the first module last wrote 2, while 4 and 1 are stored now.
    first.dm.replaceGlyphFeatures(7, 1, {QStringLiteral("Bar"), QStringLiteral("Hand")});
    QCOMPARE(storedRows(dict, 7, 1), QStringLiteral("2,3"));
    // Other glyphs and sets are as they were.
    QCOMPARE(storedRows(dict, 7, 2), QStringLiteral("2"));
    QCOMPARE(storedRows(dict, 8, 1), QStringLiteral("2"));
    QCOMPARE(rowCount(dict), 4);
}

void TestGlyphFeatures::tableAgreesWithTheFileAfterAnotherProgramsStore()
{
    TestDictionary dict;
    featuresDictionary(dict);
    OpenModule first(dict.folder());
    OpenModule second(dict.folder());
    QCOMPARE(first.dm.TBL_DISTINCTION.recordCount(), 4);
    // Adds two rows that the first module has not seen, for a glyph and set that its own store
    // does not touch.
    second.dm.replaceGlyphFeatures(8, 2, {QStringLiteral("Round"), QStringLiteral("Tall")});
    first.dm.replaceGlyphFeatures(7, 1, {QStringLiteral("Bar")});
    // The other program's rows come before 7/1/2 because new rows go to the end: the first
    // module's store came last. Its two old rows are gone from the front, which leaves 4 + 2 - 2 +
    // 1 = 5.
    QCOMPARE(fileRows(dict), QStringLiteral("7/2/2 8/1/2 8/2/1 8/2/2 7/1/2"));
    QCOMPARE(first.dm.TBL_DISTINCTION.recordCount(), 5);
    QCOMPARE(walkedRows(first.dm.TBL_DISTINCTION), fileRows(dict));
}

void TestGlyphFeatures::glyphListDoesNotMove()
{
    TestDictionary dict;
    featuresDictionary(dict);
    dict.glyph(7, QStringLiteral("T7")).glyph(8, QStringLiteral("T8"));
    // Created after the fixture, which itself stores feature 2 for glyph 8 and would be refused
    // otherwise.
    dict.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON t_distinction WHEN NEW.Id_attribute = 2 "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    OpenModule m(dict.folder());
    m.dm.QueryDM.setSql({QStringLiteral("SELECT Id_glifo,Graph_glifo,Kestrelund,Th_num,'' AS Des_refo,'' AS "
                                        "Des_traduccion,'' AS Des_transcripcion,1 AS Num_traduccion FROM "
                                        "t_glifos ORDER BY Id_glifo")});
    m.dm.QueryDM.prepare();
    m.dm.QueryDM.open();
    // Puts the list on its second record, glyph 8. A store that reopened the list would fall back
    // to the first record, which the check of recNo would show.
    m.dm.QueryDM.next();
    QStringList events;
    // Set only after the list is in place, so that the moves above are not recorded and any event
    // seen later comes from the calls under test.
    m.dm.onGlyphListBeforeScroll = [&] { events << QStringLiteral("before"); };
    m.dm.onGlyphListAfterScroll = [&] { events << QStringLiteral("after"); };

    QCOMPARE(m.dm.featuresOfSet(1).size(), 5);
    m.dm.replaceGlyphFeatures(8, 1, {QStringLiteral("Dots")});
    // Twin is written before Bar is refused, so this covers the rollback path as well. A null
    // message would mean that nothing was thrown.
    QVERIFY(!errorOf([&] {
                 m.dm.replaceGlyphFeatures(8, 1, {QStringLiteral("Twin"), QStringLiteral("Bar")});
             }).isNull());
    QCOMPARE(events, QStringList{});
    QCOMPARE(m.dm.QueryDM.recNo(), 2);
    QCOMPARE(storedRows(dict, 8, 1), QStringLiteral("1"));
}

void TestGlyphFeatures::storeTellsWhatIsKept_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<qint32>>("told"); // the features written, in their stored order
    QTest::newRow("in the order named") << QStringList{"Bar", "Hand", "Dots"} << QList<qint32>{2, 3, 1};
    QTest::newRow("a name given twice, once") << QStringList{"Bar", "Dots", "Bar"} << QList<qint32>{2, 1};
    // Twin gives 4, not 5, and Tall is no feature of set 1. The report must hold what was written,
    // not one entry per name.
    QTest::newRow("of two with one text, the first") << QStringList{"Twin", "Tall"} << QList<qint32>{4};
    QTest::newRow("none left") << QStringList{} << QList<qint32>{};
}

void TestGlyphFeatures::storeTellsWhatIsKept()
{
    QFETCH(QStringList, names);
    QFETCH(QList<qint32>, told);
    TestDictionary dict;
    featuresDictionary(dict);
    OpenModule m(dict.folder());
    auto kept = std::make_unique<Told>();
    // The module takes ownership in keep, so this pointer is good only while the module holds the
    // object.
    Told *const data = kept.get();
    m.dm.featureIndexCache.keep(std::move(kept));
    const DictionaryState start = m.dm.featureIndexCache.state();
    // Commits through another connection between the two states, so that the state taken at the
    // start differs from the one the store must report as before.
    dict.distinction(9, 1, 1); // another program, before the store
    m.dm.replaceGlyphFeatures(7, 1, names);

    QCOMPARE(data->calls.size(), 1);
    const Told::Call &call = data->calls.first();
    QCOMPARE(call.glyph, 7);
    QCOMPARE(call.set, 1);
    QCOMPARE(call.features, told);
    QStringList stored;
    for (const qint32 feature : told)
        stored.append(QString::number(feature));
    QCOMPARE(storedRows(dict, 7, 1), stored.join(QLatin1Char(','))); // what was told is what was stored
    // Before: the other program's commit seen, none of our rows changed yet; after: our two deleted rows
    // and the rows written.
    QCOMPARE(call.before.ownChanges, start.ownChanges);
    QVERIFY(call.before.othersCommits != start.othersCommits);
    // For Bar, Hand, Dots this is 2 deleted and 3 written, 5 in all; with no names it is just the
    // 2 deleted.
    QCOMPARE(call.after.ownChanges, start.ownChanges + 2 + told.size());
    QCOMPARE(call.after.othersCommits, call.before.othersCommits);
    QCOMPARE(m.dm.featureIndexCache.state(), call.after);
}

void TestGlyphFeatures::failedStoreTellsNothing()
{
    TestDictionary dict;
    featuresDictionary(dict);
    // Lets Bar through and refuses Hand, so the store fails with part of its work done.
    dict.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON t_distinction WHEN NEW.Id_attribute = 3 "
                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    OpenModule m(dict.folder());
    auto kept = std::make_unique<Told>();
    Told *const data = kept.get();
    m.dm.featureIndexCache.keep(std::move(kept));
    QVERIFY(!errorOf([&] {
                 m.dm.replaceGlyphFeatures(7, 1, {QStringLiteral("Bar"), QStringLiteral("Hand")});
             }).isNull());
    // A report sent before the commit would describe rows that the rollback took away again.
    QCOMPARE(data->calls.size(), 0);
    m.dm.replaceGlyphFeatures(8, 1, {QStringLiteral("Dots")});
    // The failed store must not hold back or add to the report of the next one: there is one call,
    // with the features of this store only.
    QCOMPARE(data->calls.size(), 1);
    QCOMPARE(data->calls.first().features, QList<qint32>{1});
}

QTEST_GUILESS_MAIN(TestGlyphFeatures)
#include "tst_glyphfeatures.moc"
