/*
 * Pins down how a Dataset moves, searches, computes fields and notifies, using Query and Table on
 * the fixture's small tables. Scroll events are captured by an EventLog as "before:N" and
 * "after:N", where N is the record number at that moment, and compared as one string. Tests clear
 * the log after their setup when only later events matter. Steps are stored as functions, so one
 * test body can play many sequences taken from a data table. Record numbers count from 1, and 0
 * means there is no current row.
 */
#include "DataSource.h"
#include "DatabaseError.h"
#include "DbFixture.h"
#include "Query.h"
#include "Table.h"

#include <QSignalSpy>
#include <QTest>

using namespace DbTest;

using Step = std::function<void(Dataset &)>;

// Qt Test calls the private slots; eventOrder and locate run once for each row of their _data
// slot.
class TestDataset : public QObject
{
    Q_OBJECT
private slots:
    void eventOrder_data();
    void eventOrder();
    void locate_data();
    void locate();
    void locateNotFoundKeepsRow();
    void locateFiresBeforeScrollFirst();
    void missingNumberIsNotZero();
    void unknownFieldNamesIt();
    void missingValuesReadEmpty();
    void calculatedFieldsSeeTheirRow();
    void failedCalculationIsRetried();
    void disableControlsStopsNotificationsNotEvents();
    void refreshOnRowsClearsEof();
};

void TestDataset::eventOrder_data()
{
    QTest::addColumn<QList<Step>>("setup");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QString>("events");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<bool>("eof");
    QTest::addColumn<bool>("empty");

    // Each step wraps one Dataset call, so that setup and steps in the rows below are plain lists
    // played in order.
    const Step first = [](Dataset &d) { d.first(); };
    const Step next = [](Dataset &d) { d.next(); };
    const Step prior = [](Dataset &d) { d.prior(); };
    const Step last = [](Dataset &d) { d.last(); };
    const Step close = [](Dataset &d) { d.close(); };
    const Step open = [](Dataset &d) { d.open(); };
    // Item 3 exists and 99 does not, which gives one search that moves and one that fails.
    const Step findThree = [](Dataset &d) { d.locate(QStringLiteral("id"), {3}); };
    const Step findNone = [](Dataset &d) { d.locate(QStringLiteral("id"), {99}); };

    QTest::newRow("open fires after-scroll once")
        << QList<Step>{} << QList<Step>{open} << "after:1" << 1 << false << false;
    // Setup walks to record 3; first() then reports leaving 3 and arriving at 1.
    QTest::newRow("first fires both around the move")
        << QList<Step>{open, next, next} << QList<Step>{first} << "before:3 after:1" << 1 << false << false;
    QTest::newRow("first on the first row still fires")
        << QList<Step>{open} << QList<Step>{first} << "before:1 after:1" << 1 << false << false;
    QTest::newRow("next") << QList<Step>{open} << QList<Step>{next} << "before:1 after:2" << 2 << false
                          << false;
    QTest::newRow("last") << QList<Step>{open} << QList<Step>{last} << "before:1 after:4" << 4 << false
                          << false;
    // Reaching the end is a state and not a row: the record stays 4, eof turns true, and the after
    // event still fires.
    QTest::newRow("next from the last row sets eof and stays")
        << QList<Step>{open, last} << QList<Step>{next} << "before:4 after:4" << 4 << true << false;
    // With eof already set, a further next() has nothing to change, so the after event is left
    // out.
    QTest::newRow("next at eof fires before-scroll only")
        << QList<Step>{open, last, next} << QList<Step>{next} << "before:4" << 4 << true << false;
    QTest::newRow("first clears eof")
        << QList<Step>{open, last, next} << QList<Step>{first} << "before:4 after:1" << 1 << false << false;
    QTest::newRow("prior") << QList<Step>{open, last} << QList<Step>{prior} << "before:4 after:3" << 3
                           << false << false;
    // The start behaves like the end: the first prior() on record 1 fires both events without
    // moving, the second only the before event.
    QTest::newRow("prior past the first row stays") << QList<Step>{open} << QList<Step>{prior, prior}
                                                    << "before:1 after:1 before:1" << 1 << false << false;
    QTest::newRow("locate found") << QList<Step>{open} << QList<Step>{findThree} << "before:1 after:3" << 3
                                  << false << false;
    QTest::newRow("locate not found fires before-scroll only")
        << QList<Step>{open, next} << QList<Step>{findNone} << "before:2" << 2 << false << false;
    // A closed dataset answers 0 for the record and true for eof, so a loop that runs until eof
    // also stops on it.
    QTest::newRow("close fires nothing")
        << QList<Step>{open, next} << QList<Step>{close} << "" << 0 << true << false;
    // Four calls from record 1: three move to 2, 3 and 4, and the fourth sets eof while staying on
    // 4.
    QTest::newRow("walk to the end") << QList<Step>{open} << QList<Step>{next, next, next, next}
                                     << "before:1 after:2 before:2 after:3 before:3 after:4 before:4 after:4"
                                     << 4 << true << false;
    // With no rows eof is true straight after opening and there is nothing to scroll to, hence no
    // event.
    QTest::newRow("open on no rows fires nothing")
        << QList<Step>{} << QList<Step>{open} << "" << 0 << true << true;
    // first() and last() fire both events even without rows, with 0 as record on each side; next()
    // below fires only the before event.
    QTest::newRow("first on no rows fires both")
        << QList<Step>{open} << QList<Step>{first} << "before:0 after:0" << 0 << true << true;
    QTest::newRow("last on no rows fires both")
        << QList<Step>{open} << QList<Step>{last} << "before:0 after:0" << 0 << true << true;
    QTest::newRow("next on no rows fires before-scroll only")
        << QList<Step>{open} << QList<Step>{next} << "before:0" << 0 << true << true;
    QTest::newRow("locate at eof: found clears eof")
        << QList<Step>{open, last, next} << QList<Step>{findThree} << "before:4 after:3" << 3 << false
        << false;
    // A failed search must leave the whole position alone, the eof state included.
    QTest::newRow("locate at eof: not found keeps eof and row")
        << QList<Step>{open, last, next} << QList<Step>{findNone} << "before:4" << 4 << true << false;
}

void TestDataset::eventOrder()
{
    QFETCH(QList<Step>, setup);
    QFETCH(QList<Step>, steps);
    QFETCH(QString, events);
    QFETCH(int, recNo);
    QFETCH(bool, eof);
    // Input and not expectation: it chooses the SQL that yields no rows.
    QFETCH(bool, empty);

    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    // The SQL is given in pieces, and the middle one may be empty. Ordering by id makes record
    // number and id agree, so after:3 also means item 3.
    query.setSql({QStringLiteral("SELECT id, name FROM items"),
                  QString::fromLatin1(empty ? "WHERE id < 0" : ""), QStringLiteral("ORDER BY id")});
    EventLog log(query);
    for (const Step &step : setup)
        step(query);
    // Events of the setup are not part of the expectation; the log has listened since before the
    // query was opened.
    log.entries.clear();
    for (const Step &step : steps)
        step(query);
    QCOMPARE(log.text(), events);
    QCOMPARE(query.recNo(), recNo);
    QCOMPARE(query.eof(), eof);
}

void TestDataset::locate_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<int>("foundId"); // 0: not found

    // Field names are joined by semicolons and the values follow in the same order.
    QTest::newRow("whole name") << "name" << QVariantList{"Default"} << false << 2;
    QTest::newRow("whole name does not match a longer one") << "name" << QVariantList{"Defau"} << false << 0;
    // Row 1 is Default2, which begins with the value, so it wins over the exact match in row 2.
    QTest::newRow("partial takes the first in order") << "name" << QVariantList{"Default"} << true << 1;
    // Rows 1 and 2 begin with a capital D, so the first match is row 3.
    QTest::newRow("partial is case-sensitive") << "name" << QVariantList{"def"} << true << 3;
    QTest::newRow("exact is case-sensitive") << "name" << QVariantList{"DEFAULT"} << false << 0;
    // Each name begins with the empty string, so the first row is taken.
    QTest::newRow("empty partial finds the first row") << "name" << QVariantList{""} << true << 1;
    QTest::newRow("nothing is trimmed") << "name" << QVariantList{" Default"} << true << 0;
    QTest::newRow("apostrophe") << "name" << QVariantList{"K'in"} << false << 4;
    QTest::newRow("two fields, all equal") << "id;name" << QVariantList{2, "Default"} << false << 2;
    QTest::newRow("two fields, one differs") << "id;name" << QVariantList{3, "Default"} << false << 0;
    // The name must equal Default, and the id, read as text, must begin with 2.
    QTest::newRow("partial applies to the last field only")
        << "name;id" << QVariantList{"Default", 2} << true << 2;
    QTest::newRow("partial: a first field that is only a prefix does not match")
        << "name;id" << QVariantList{"Defaul", 2} << true << 0;
    // The empty last value fits any id, so the name alone decides. Row 1, Default2, is passed over
    // because that field needs equality.
    QTest::newRow("partial: the first field is equal, not a prefix")
        << "name;id" << QVariantList{"Default", ""} << true << 2;
    // The text 3 matches the stored integer 3, so values are compared by what they say and not by
    // their type.
    QTest::newRow("integer given as text") << "id" << QVariantList{"3"} << false << 3;
}

void TestDataset::locate()
{
    QFETCH(QString, fields);
    QFETCH(QVariantList, values);
    QFETCH(bool, partial);
    QFETCH(int, foundId);

    Fixture db;
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("items"));
    table.open();
    // Starting on the last row shows that the search covers the rows before the current one, and
    // it gives a failed search a known row to stay on. The apostrophe case ends on this same row
    // 4, so there only the return value proves the match.
    table.last();
    const bool found = table.locate(fields, values, partial ? LocateOption::PartialKey : LocateOption::None);
    QCOMPARE(found, foundId != 0);
    QCOMPARE(table.fieldByName(QStringLiteral("id")).asInteger(), foundId != 0 ? foundId : 4);
}

void TestDataset::locateNotFoundKeepsRow()
{
    Fixture db;
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("items"));
    table.open();
    // Moves to record 2, so that staying put can be told from falling back to the first row or
    // going to the last.
    table.next();
    QVERIFY(!table.locate(QStringLiteral("name"), {QStringLiteral("nothing")}, LocateOption::PartialKey));
    QCOMPARE(table.recNo(), 2);
    QCOMPARE(table.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("Default"));
}

void TestDataset::locateFiresBeforeScrollFirst()
{
    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    query.setSql({QStringLiteral("SELECT id FROM items ORDER BY id")});
    EventLog log(query);
    query.open();
    log.entries.clear();
    // The before event fires ahead of the field lookup, so a handler has already run when the
    // unknown name is refused. No after event follows.
    QVERIFY_THROWS_EXCEPTION(ProgramError, query.locate(QStringLiteral("nope"), {1}));
    QCOMPARE(log.text(), QStringLiteral("before:1"));
}

void TestDataset::missingNumberIsNotZero()
{
    Fixture db;
    db.connection.exec(QStringLiteral("INSERT INTO items (id, name) VALUES (NULL, 'none')"));
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("items"));
    table.open();
    // A search for 0 must not stop at the row whose id is NULL; only an invalid QVariant, standing
    // for a missing value, finds it.
    QVERIFY(!table.locate(QStringLiteral("id"), {0}));
    QVERIFY(table.locate(QStringLiteral("id"), {QVariant()}));
    QCOMPARE(table.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("none"));
    QCOMPARE(table.fieldByName(QStringLiteral("id")).asInteger(), 0); // still reads as 0
}

void TestDataset::unknownFieldNamesIt()
{
    Fixture db;
    Table table(db.connection, QStringLiteral("TBL_ITEMS"), QStringLiteral("items"));
    table.open();
    // The message has to carry both the field and the dataset's name, so that the wrong call can
    // be found from the text alone.
    const QString message = errorOf([&] { table.fieldByName(QStringLiteral("Usuario")); });
    QVERIFY2(!message.isNull(), "no error");
    QVERIFY2(message.contains(QStringLiteral("'Usuario'")), qPrintable(message));
    QVERIFY(message.contains(QStringLiteral("TBL_ITEMS")));
    // Names are found regardless of letter case, as result columns come back as the engine spells them.
    QCOMPARE(table.fieldByName(QStringLiteral("NAME")).name(), QStringLiteral("name"));
}

void TestDataset::missingValuesReadEmpty()
{
    Fixture db;
    // Only the id is given, so name and pic are NULL in this row.
    db.connection.exec(QStringLiteral("INSERT INTO items (id) VALUES (9)"));
    Query query(db.connection, QStringLiteral("Q"));
    query.setSql({QStringLiteral("SELECT id, name, pic FROM items WHERE id = 9")});
    query.open();
    // QString compares null and empty as equal, so this check accepts either.
    QCOMPARE(query.fieldByName(QStringLiteral("name")).asString(), QString());
    QCOMPARE(query.fieldByName(QStringLiteral("name")).asInteger(), 0);
    QVERIFY(query.fieldByName(QStringLiteral("pic")).asBytes().isEmpty());

    // New SQL on an open query takes effect with the next open(), which replaces the row with id 9
    // by an empty result.
    query.setSql({QStringLiteral("SELECT id, name FROM items WHERE id = 0")});
    query.open();
    QVERIFY(query.isEmpty());
    QVERIFY(query.eof());
    // Fields can be read with no current row and give 0 or empty text; callers need not test
    // isEmpty() first.
    QCOMPARE(query.fieldByName(QStringLiteral("id")).asInteger(), 0);
    QCOMPARE(query.fieldByName(QStringLiteral("name")).asString(), QString());
}

void TestDataset::calculatedFieldsSeeTheirRow()
{
    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    // The number after the type is the text width, 0 setting none, and the final true marks a
    // field that the callback fills and the SQL does not supply.
    query.declareFields({{QStringLiteral("id"), FieldType::Integer},
                         {QStringLiteral("name"), FieldType::Text, 10},
                         {QStringLiteral("No."), FieldType::Integer, 0, true},
                         {QStringLiteral("line"), FieldType::Text, 6, true}});
    int calls = 0;
    query.setOnCalcFields([&](Dataset &d) {
        ++calls;
        // recNo() here is the number of the row being computed, which need not be the row the
        // dataset stands on.
        d.fieldByName(QStringLiteral("No.")).setAsInteger(d.recNo());
        d.fieldByName(QStringLiteral("line"))
            .setAsString(d.fieldByName(QStringLiteral("name")).asString() + "!!");
        // Data fields of the row cannot be changed from here.
        QVERIFY_THROWS_EXCEPTION(ProgramError,
                                 d.fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("x")));
    });
    query.setSql({QStringLiteral("SELECT id, name FROM items ORDER BY id DESC")});
    query.open();
    // With ids descending, record 4 is item 1, Default2. The callback builds "Default2!!", and
    // width 6 keeps "Defaul".
    query.last();
    QCOMPARE(query.fieldByName(QStringLiteral("No.")).asInteger(), 4);
    QCOMPARE(query.fieldByName(QStringLiteral("line")).asString(), QStringLiteral("Defaul")); // width 6
    // valueAt counts rows from 0, so index 1 is the second record and gives No. 2. Reading it must
    // not move the dataset, which the next check confirms by finding item 1 still current.
    QCOMPARE(query.valueAt(1, query.fieldByName(QStringLiteral("No.")).index()).toInt(), 2);
    QCOMPARE(query.fieldByName(QStringLiteral("id")).asInteger(), 1);
    const int seen = calls;
    query.first();
    query.last();
    QCOMPARE(calls, seen); // a row is computed once per fetch, not at every read

    // Reordering numbers the rows anew.
    query.setSql({QStringLiteral("SELECT id, name FROM items ORDER BY id")});
    query.open();
    query.last();
    // Now record 4 is item 4; values computed for the earlier order must not be reused.
    QCOMPARE(query.fieldByName(QStringLiteral("No.")).asInteger(), 4);
    QCOMPARE(query.fieldByName(QStringLiteral("id")).asInteger(), 4);
}

void TestDataset::failedCalculationIsRetried()
{
    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    query.declareFields(
        {{QStringLiteral("id"), FieldType::Integer}, {QStringLiteral("line"), FieldType::Text, 0, true}});
    bool failOnce = true;
    query.setOnCalcFields([&](Dataset &d) {
        // std::exchange returns the old value and stores false, so the first call throws and later
        // ones succeed.
        if (std::exchange(failOnce, false))
            throw DatabaseError(QStringLiteral("once"));
        d.fieldByName(QStringLiteral("line")).setAsString(QStringLiteral("ok"));
    });
    query.setSql({QStringLiteral("SELECT id FROM items ORDER BY id")});
    // Opening does not throw although the callback would, so the calculation waits until the field
    // is read.
    query.open();
    // The failure reaches the reader, and the row must not be marked as computed; otherwise the
    // next read would give an empty text and not "ok".
    QVERIFY_THROWS_EXCEPTION(DatabaseError, query.fieldByName(QStringLiteral("line")).asString());
    QCOMPARE(query.fieldByName(QStringLiteral("line")).asString(), QStringLiteral("ok"));
}

void TestDataset::disableControlsStopsNotificationsNotEvents()
{
    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    query.setSql({QStringLiteral("SELECT id FROM items ORDER BY id")});
    DataSource source(QStringLiteral("DS"));
    source.setDataset(&query);
    EventLog log(query);
    query.open();
    // The spies start after opening, so the signals that opening sends are not counted.
    QSignalSpy scrolled(&source, &DataSource::scrolled);
    QSignalSpy changed(&source, &DataSource::dataChanged);

    query.disableControls();
    query.next();
    query.next();
    QCOMPARE(scrolled.count(), 0);
    // The log was not cleared, so it begins with the after:1 of opening. The two moves follow in
    // full although controls were disabled.
    QCOMPARE(log.text(), QStringLiteral("after:1 before:1 after:2 before:2 after:3"));
    // Disabling nests: the count goes to 2, the first enable brings it to 1 and stays silent, and
    // the second reaches 0 and sends one dataChanged for all that was missed.
    query.disableControls();
    query.enableControls();
    QCOMPARE(changed.count(), 0); // still disabled once
    query.enableControls();
    QCOMPARE(changed.count(), 1);
    query.next();
    QCOMPARE(scrolled.count(), 1);
}

void TestDataset::refreshOnRowsClearsEof()
{
    Fixture db;
    db.connection.exec(QStringLiteral("DELETE FROM other"));
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("other"));
    table.open();
    QVERIFY(table.eof());
    // Written past the table, through the connection, so the table learns of the row only by
    // refresh().
    db.connection.exec(QStringLiteral("INSERT INTO other VALUES (1, 'one')"));
    table.refresh();
    // eof was true because there were no rows; now that there is one, the refresh must land on it
    // and clear the flag.
    QVERIFY(!table.eof());
    QCOMPARE(table.fieldByName(QStringLiteral("label")).asString(), QStringLiteral("one"));
}

// The tests need an event loop at most, not a window, so the main() without GUI is enough.
QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
