// The locate search alone, over rows held in memory, and once through a query on a real database.
#include "DbFixture.h"
#include "Locate.h"
#include "Query.h"

#include <QTest>

using namespace DbTest;

namespace {

using Rows = QList<QVariantList>; // each: id (a number), name (a text)

// Rows held in memory, read in the three ways a locate reads them; every read is recorded as "first".
struct Source
{
    explicit Source(Rows rows) : rows(std::move(rows)) {}

    LocateRows reader()
    {
        // The functions hold a pointer to this Source, so it has to outlive what is returned here.
        // In exchange they see a later change to rows, which keyColumnsAreKeptForTheSameFields
        // uses.
        return {[this](int first, int count) {
                    reads.append(QString::number(first));
                    std::vector<DatasetRow> slice;
                    // Gives fewer rows than asked for at the end and none past it, which is how
                    // the search learns that there are no more.
                    for (int r = first; r < first + count && r < rows.size(); ++r)
                        slice.push_back({rows.at(r), r + 1, false});
                    return slice;
                },
                [this](int row) { return row < rows.size(); },
                [this](int row, int field) {
                    // Counts single values, not rows: a key of two fields can add two for one row.
                    ++shownValues;
                    // The position times 10, so row 12 shows 120. Other fields give what is
                    // stored. The row has to exist, which the search can ask through the function
                    // above.
                    return field == kShown ? QVariant(row * 10) : rows.at(row).value(field);
                }};
    }
    // Hands over the starts noted so far and empties the list, so that each check sees just the
    // reads since the one before.
    QString takeReads() { return std::exchange(reads, {}).join(QLatin1Char(' ')); }

    // A field that only the rows as shown have, like a calculated one.
    static constexpr int kShown = 2;

    Rows rows;
    QStringList reads;
    int shownValues = 0;
};

LocateKey keyOf(const QList<int> &fields, const QVariantList &values, bool partial)
{
    LocateKey key;
    key.fields = fields;
    // Field 1 is the name; the others, the shown field among them, count as integers. Fields and
    // values have to be given in the same order.
    for (int field : fields)
        key.types.append(field == 1 ? FieldType::Text : FieldType::Integer);
    key.values = values;
    key.partial = partial;
    return key;
}

// Names in the engine's order of texts, and the same rows in another order.
const Rows kSorted = {{2, "Default"}, {1, "Default2"}, {4, "K'in"}, {3, "default"}};
// The engine compares byte by byte, so capitals come before small letters: Default, Default2,
// K'in, default. Here the same rows stand as K'in, default, Default, Default2, and the expected
// row numbers below are positions in these two lists.
const Rows kUnsorted = {{4, "K'in"}, {3, "default"}, {2, "Default"}, {1, "Default2"}};

// Rows 0 .. rows - 1 with the id of their position.
Rows numbered(int rows)
{
    // As the id equals the position, the id looked for is also the row expected.
    Rows all;
    for (int r = 0; r < rows; ++r)
        all.append({r, QStringLiteral("n%1").arg(r)});
    return all;
}

} // namespace

// All tests but the last search rows held by a Source, so that the reads can be counted. The last
// one goes through a Query, to check that a real dataset passes its rows and its order on
// correctly.
class TestLocate : public QObject
{
    Q_OBJECT
private slots:
    void matchesValue_data();
    void matchesValue();
    void everyWayFindsTheSameRow_data();
    void everyWayFindsTheSameRow();
    void keyColumnsAreKeptForTheSameFields();
    void readsEveryRowASliceAtATime_data();
    void readsEveryRowASliceAtATime();
    void shownOnlyKeysReadTheRowsAsShown();
    void partialKeyOnAQueryFollowsItsOrder_data();
    void partialKeyOnAQueryFollowsItsOrder();
};

void TestLocate::matchesValue_data()
{
    QTest::addColumn<bool>("number");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("wanted");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<bool>("matches");

    // A null QVariant stands for a database NULL, both as a stored value and as a wanted one.
    const QVariant none;
    QTest::newRow("equal numbers") << true << QVariant(3) << QVariant(3) << false << true;
    QTest::newRow("other numbers") << true << QVariant(3) << QVariant(4) << false << false;
    QTest::newRow("a number given as text") << true << QVariant(3) << QVariant("3") << false << true;
    QTest::newRow("a number stored as text") << true << QVariant("3") << QVariant(3) << false << true;
    // Converting NULL to a number would give 0, so a missing value has to be told from 0 before
    // any conversion, in both directions.
    QTest::newRow("a missing number is not zero") << true << none << QVariant(0) << false << false;
    QTest::newRow("zero is not a missing value") << true << QVariant(0) << none << false << false;
    QTest::newRow("missing equals missing") << true << none << none << false << true;
    // Text that is no number matches none. A conversion taken without checking would turn it into
    // 0.
    QTest::newRow("a number against other text")
        << true << QVariant(3) << QVariant("three") << false << false;
    // With a partial key even a number is compared as text: 12 begins with 1, while 21 does not,
    // though it contains the digit.
    QTest::newRow("a partial number is text") << true << QVariant(12) << QVariant("1") << true << true;
    QTest::newRow("a partial number is not its value")
        << true << QVariant(21) << QVariant(1) << true << false;
    QTest::newRow("equal texts") << false << QVariant("K'in") << QVariant("K'in") << false << true;
    QTest::newRow("texts differ in case")
        << false << QVariant("Default") << QVariant("default") << false << false;
    QTest::newRow("a prefix is not equal")
        << false << QVariant("Default") << QVariant("Def") << false << false;
    QTest::newRow("partial: a prefix") << false << QVariant("Default") << QVariant("Def") << true << true;
    QTest::newRow("partial: a prefix in other case")
        << false << QVariant("Default") << QVariant("def") << true << false;
    QTest::newRow("partial: nothing is trimmed")
        << false << QVariant("Default") << QVariant(" Def") << true << false;
    QTest::newRow("partial: longer than the text")
        << false << QVariant("De") << QVariant("Def") << true << false;
    QTest::newRow("partial: the empty text begins every text")
        << false << QVariant("x") << QVariant("") << true << true;
    // A missing text begins with nothing, not even the empty text, yet as a whole value it equals
    // the empty text. The two rules differ, so they cannot share one conversion of NULL to an
    // empty text.
    QTest::newRow("partial: a missing text begins with nothing")
        << false << none << QVariant("") << true << false;
    QTest::newRow("a missing text equals the empty text") << false << none << QVariant("") << false << true;
    QTest::newRow("a text against a number") << false << QVariant("7") << QVariant(7) << false << true;
}

void TestLocate::matchesValue()
{
    QFETCH(bool, number);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, wanted);
    QFETCH(bool, partial);
    QFETCH(bool, matches);

    QCOMPARE(Locate::matchesValue(number ? FieldType::Integer : FieldType::Text, stored, wanted, partial),
             matches);
}

void TestLocate::everyWayFindsTheSameRow_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QList<int>>("fields"); // 0 the id, 1 the name
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<int>("row"); // -1 none

    const QVariant none;
    const QList<int> name{1};
    const QList<int> id{0};
    QTest::newRow("partial in text order: the first that begins with it")
        << kSorted << name << QVariantList{"Default"} << true << 0;
    // Two names come before K'in in text order, so the answer is row 2 and a search that just took
    // the first row would fail.
    QTest::newRow("partial in text order: a later run") << kSorted << name << QVariantList{"K"} << true << 2;
    QTest::newRow("partial in text order: the last row") << kSorted << name << QVariantList{"d"} << true << 3;
    // Kz belongs between K'in and default. A search by order ends on default, which does not begin
    // with Kz, so the row arrived at has to be checked before it is returned.
    QTest::newRow("partial in text order: between two texts")
        << kSorted << name << QVariantList{"Kz"} << true << -1;
    QTest::newRow("partial in text order: below every text")
        << kSorted << name << QVariantList{"A"} << true << -1;
    QTest::newRow("partial in text order: above every text")
        << kSorted << name << QVariantList{"z"} << true << -1;
    // Default2 at row 3 matches as well; the first match in the order of the rows counts, not the
    // better one.
    QTest::newRow("partial in other order: the first in that order")
        << kUnsorted << name << QVariantList{"Default"} << true << 2;
    QTest::newRow("partial in other order: the first row")
        << kUnsorted << name << QVariantList{"K"} << true << 0;
    // Capital B sorts before small a, so these rows are not in the engine's order. Halving them as
    // if they were would end at row 0, find that a does not begin with B, and miss row 1.
    QTest::newRow("partial in an order that ignores case")
        << Rows{{1, "a"}, {2, "B"}, {3, "c"}} << name << QVariantList{"B"} << true << 1;
    QTest::newRow("partial in other order: none") << kUnsorted << name << QVariantList{"x"} << true << -1;
    QTest::newRow("equal text") << kUnsorted << name << QVariantList{"Default"} << false << 2;
    QTest::newRow("a prefix is not an equal text")
        << kUnsorted << name << QVariantList{"Defaul"} << false << -1;
    // The missing name stands first, as it does in a sorted query, and has to be passed over.
    QTest::newRow("empty partial: the first text, a missing one is none")
        << Rows{{1, none}, {2, "a"}} << name << QVariantList{""} << true << 1;
    QTest::newRow("empty partial: the first row") << kUnsorted << name << QVariantList{""} << true << 0;
    QTest::newRow("a missing text begins with no letter")
        << Rows{{1, none}, {2, "a"}, {3, "b"}} << name << QVariantList{"a"} << true << 1;
    // As text 21 does not begin with 1 but 12 does, so row 1 is found before the exact 1 in row 2.
    QTest::newRow("partial on a number: its text")
        << Rows{{21, "a"}, {12, "b"}, {1, "c"}} << id << QVariantList{"1"} << true << 1;
    QTest::newRow("number") << kUnsorted << id << QVariantList{3} << false << 1;
    QTest::newRow("number given as text") << kUnsorted << id << QVariantList{"3"} << false << 1;
    QTest::newRow("number given as other text") << kUnsorted << id << QVariantList{"three"} << false << -1;
    QTest::newRow("a missing number is not zero")
        << Rows{{none, "x"}, {0, "y"}} << id << QVariantList{0} << false << 1;
    QTest::newRow("a missing number equals a missing value")
        << Rows{{0, "y"}, {none, "x"}} << id << QVariantList{none} << false << 1;
    // Row 0 fails on the id and row 1 on the name; in row 2 the id is equal and abc begins with
    // ab.
    QTest::newRow("two fields: equal, then partial")
        << Rows{{1, "ab"}, {2, "b"}, {2, "abc"}} << QList<int>{0, 1} << QVariantList{2, "ab"} << true << 2;
    // The partial option applies to the last field alone. The id has to be equal, so 12 is no
    // match for 1.
    QTest::newRow("two fields: the first is equal, not a prefix")
        << Rows{{12, "ab"}, {1, "ab"}} << QList<int>{0, 1} << QVariantList{1, "a"} << true << 1;
    // With the fields turned round the id is last, so now it is the one compared as a prefix: 12
    // begins with 1.
    QTest::newRow("two fields: a partial number last is text")
        << Rows{{21, "ab"}, {12, "ab"}} << QList<int>{1, 0} << QVariantList{"ab", 1} << true << 1;
    QTest::newRow("two fields, both equal")
        << Rows{{2, "ab"}, {2, "abc"}} << QList<int>{0, 1} << QVariantList{2, "abc"} << false << 1;
    // Row 0 matches in the id alone and row 1 in the name alone; halves from different rows make
    // no match.
    QTest::newRow("two fields, one differs")
        << Rows{{2, "ab"}, {3, "abc"}} << QList<int>{0, 1} << QVariantList{2, "abc"} << false << -1;
}

void TestLocate::everyWayFindsTheSameRow()
{
    QFETCH(Rows, rows);
    QFETCH(QList<int>, fields);
    QFETCH(QVariantList, values);
    QFETCH(bool, partial);
    QFETCH(int, row);

    Source source(rows);
    LocateKey key = keyOf(fields, values, partial);
    // Without a place to keep values, the rows are read slice by slice and compared as they come.
    QCOMPARE(Locate::findRow(key, source.reader(), nullptr), row); // every row read in turn
    KeyColumns keys;
    // The first call with keys reads the key fields of all rows and keeps them; the same call
    // again searches what was kept.
    QCOMPARE(Locate::findRow(key, source.reader(), &keys), row);
    QCOMPARE(Locate::findRow(key, source.reader(), &keys), row); // from the kept values
    // The fourth way takes each value as the dataset shows it. These rows show what they store, so
    // the answer has to be the same.
    key.shownOnly = true;
    QCOMPARE(Locate::findRow(key, source.reader(), nullptr), row);
}

void TestLocate::keyColumnsAreKeptForTheSameFields()
{
    Source source(kUnsorted);
    KeyColumns keys;
    const LocateRows rows = source.reader();
    QCOMPARE(Locate::findRow(keyOf({1}, {"default"}, false), rows, &keys), 1);
    // A single read from row 0, as the four rows fit into one slice.
    QCOMPARE(source.takeReads(), QStringLiteral("0"));
    QVERIFY(keys.holds({1}));
    // Another value, and partial instead of whole: what is kept depends on the fields alone, not
    // on what is looked for in them.
    QCOMPARE(Locate::findRow(keyOf({1}, {"K"}, true), rows, &keys), 0);
    QCOMPARE(source.takeReads(), QString()); // the same field: its values are kept

    QCOMPARE(Locate::findRow(keyOf({0}, {1}, false), rows, &keys), 3);
    QCOMPARE(source.takeReads(), QStringLiteral("0"));
    // One set of fields is kept at a time, so reading the id has replaced the name.
    QVERIFY(!keys.holds({1}));
    // The id alone was held, but the kept values serve only the same list of fields, so the pair
    // is read anew.
    QCOMPARE(Locate::findRow(keyOf({0, 1}, {1, "Default2"}, false), rows, &keys), 3);
    QCOMPARE(source.takeReads(), QStringLiteral("0"));

    // Kept values are those of the rows as they were read, until they are forgotten.
    source.rows = kSorted;
    // Still row 3, where Default2 stood in the old order, although the rows now have it at row 1.
    // Nothing notices the change, so whoever changes the rows has to call forget.
    QCOMPARE(Locate::findRow(keyOf({0, 1}, {1, "Default2"}, false), rows, &keys), 3);
    QCOMPARE(source.takeReads(), QString());
    keys.forget();
    QVERIFY(!keys.holds({0, 1}));
    QCOMPARE(Locate::findRow(keyOf({0, 1}, {1, "Default2"}, false), rows, &keys), 1);
    QCOMPARE(source.takeReads(), QStringLiteral("0"));
}

void TestLocate::readsEveryRowASliceAtATime_data()
{
    QTest::addColumn<bool>("keyColumns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("wanted"); // the id, which is the position; a missing one finds none
    QTest::addColumn<QString>("reads");

    const int slice = Locate::kScanRows;
    // The starts of three slices. With 2 * slice + 10 rows the third holds 10 rows; with 2 * slice
    // rows it is empty.
    const QString all = QStringLiteral("0 %1 %2").arg(slice).arg(2 * slice);
    // A match ends the reading, so the later slices are left alone.
    QTest::newRow("in the first slice") << false << 2 * slice + 10 << 5 << "0";
    QTest::newRow("in the second slice")
        << false << 2 * slice + 10 << slice + 5 << "0 " + QString::number(slice);
    QTest::newRow("in the last, short slice") << false << 2 * slice + 10 << 2 * slice + 3 << all;
    // The ids go up to 2 * slice + 9, so 3 * slice is missing as long as a slice has at least 10
    // rows. The short third slice already shows the end, and no fourth is asked for.
    QTest::newRow("none") << false << 2 * slice + 10 << 3 * slice << all;
    // Both slices are full, so the end is not yet known and a third read, which finds nothing, is
    // needed.
    QTest::newRow("none, the last slice full") << false << 2 * slice << 3 * slice << all;
    // To keep the values for later searches all rows are read first, even when the match is in the
    // first slice.
    QTest::newRow("kept values: in the first slice") << true << 2 * slice + 10 << 5 << all;
    QTest::newRow("kept values: in the last slice") << true << 2 * slice + 10 << 2 * slice + 3 << all;
    QTest::newRow("kept values: none, the last slice full") << true << 2 * slice << 3 * slice << all;
}

void TestLocate::readsEveryRowASliceAtATime()
{
    QFETCH(bool, keyColumns);
    QFETCH(int, rows);
    QFETCH(int, wanted);
    QFETCH(QString, reads);

    Source source(numbered(rows));
    KeyColumns keys;
    const int found =
        Locate::findRow(keyOf({0}, {wanted}, false), source.reader(), keyColumns ? &keys : nullptr);
    QCOMPARE(found, wanted < rows ? wanted : -1);
    QCOMPARE(source.takeReads(), reads);
    // A key that is not shownOnly has to do without the values as shown, which are asked for one
    // at a time.
    QCOMPARE(source.shownValues, 0);
}

void TestLocate::shownOnlyKeysReadTheRowsAsShown()
{
    // The shown field is 10 times the position; the rows as read hold nothing there.
    Source source(numbered(50));
    LocateKey key = keyOf({Source::kShown}, {120}, false);
    KeyColumns keys;
    // The rows as read have fields 0 and 1 only, so field 2 gives a missing value, which does not
    // equal 120. Those missing values are now what keys holds.
    QCOMPARE(Locate::findRow(key, source.reader(), &keys), -1); // not in the rows as read
    QCOMPARE(source.takeReads(), QStringLiteral("0"));

    key.shownOnly = true;
    // Gets the same keys, which hold nothing useful for this field. Finding row 12 shows that a
    // shownOnly key passes them by and asks for the shown values.
    QCOMPARE(Locate::findRow(key, source.reader(), &keys), 12);
    QCOMPARE(source.takeReads(), QString());
    // Reading stops at the match, so the rows after 12 are not asked for. That matters where each
    // value has to be calculated.
    QCOMPARE(source.shownValues, 13); // rows 0 to 12, one field each
    QCOMPARE(Locate::findRow(keyOf({Source::kShown, 0}, {490, 49}, false), source.reader(), nullptr), -1);
    LocateKey two = keyOf({Source::kShown, 0}, {490, 49}, false);
    two.shownOnly = true;
    // Row 49 shows 49 * 10 = 490 and has id 49; it is the last row.
    QCOMPARE(Locate::findRow(two, source.reader(), nullptr), 49);
    two.values = {500, 50};
    // These values would fit a row 50, but the rows end at 49, so the search has to stop there and
    // not ask for a value past the end.
    QCOMPARE(Locate::findRow(two, source.reader(), nullptr), -1); // past the last row
}

void TestLocate::partialKeyOnAQueryFollowsItsOrder_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("foundId"); // 0: not found

    // items in stored order: 1 Default2, 2 Default, 3 default, 4 K'in.
    QTest::newRow("ordered by the key") << "name"
                                        << "name" << QVariantList{"Default"} << 2;
    // Descending, the order is default, K'in, Default2, Default, so Default2 comes first of the
    // two that match.
    QTest::newRow("ordered by the key, descending") << "name DESC"
                                                    << "name" << QVariantList{"Default"} << 1;
    // The rows run 4, 3, 2, 1. K'in and default do not begin with Def, so id 2 is the first match.
    QTest::newRow("ordered otherwise") << "id DESC"
                                       << "name" << QVariantList{"Def"} << 2;
    QTest::newRow("ordered by the key, the last run") << "name"
                                                      << "name" << QVariantList{"d"} << 3;
    // Defz would stand between Default2 and K'in, and neither begins with it.
    QTest::newRow("ordered by the key, none") << "name"
                                              << "name" << QVariantList{"Defz"} << 0;
    QTest::newRow("two fields, the last partial") << "id DESC"
                                                  << "initial;name" << QVariantList{"D", "Default"} << 2;
    // The one row whose initial is d is default, and that name does not begin with a capital D, so
    // the pair finds nothing.
    QTest::newRow("two fields, the first equal") << "name"
                                                 << "initial;name" << QVariantList{"d", "D"} << 0;
}

void TestLocate::partialKeyOnAQueryFollowsItsOrder()
{
    QFETCH(QString, order);
    QFETCH(QString, fields);
    QFETCH(QVariantList, values);
    QFETCH(int, foundId);

    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    // The initial is worked out in the SQL, so the two-field rows also test a column that the
    // table itself does not have.
    query.setSql({QStringLiteral("SELECT id, name, substr(name, 1, 1) AS initial FROM items"),
                  QStringLiteral("ORDER BY ") + order});
    query.open();
    // Starting from the last row shows two things: a match before it is found only when the search
    // begins at the top, and a failed locate has to leave the cursor here.
    query.last();
    const bool found = query.locate(fields, values, LocateOption::PartialKey);
    QCOMPARE(found, foundId != 0);
    const int id = query.fieldByName(QStringLiteral("id")).asInteger();
    if (found) {
        QCOMPARE(id, foundId);
    } else {
        // The id was read before this move. If going to the last row does not change it, the
        // failed locate had not moved the cursor.
        query.last();
        QCOMPARE(query.fieldByName(QStringLiteral("id")).asInteger(), id); // still on the last row
    }
    // Asked again, from the key values kept by the first locate.
    query.first();
    // This time the cursor starts on the first row, and the answer has to be the same as from the
    // last.
    QCOMPARE(query.locate(fields, values, LocateOption::PartialKey), found);
    if (found)
        QCOMPARE(query.fieldByName(QStringLiteral("id")).asInteger(), foundId);
}

QTEST_GUILESS_MAIN(TestLocate)
#include "tst_locate.moc"
