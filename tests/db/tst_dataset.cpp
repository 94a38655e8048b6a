#include "Connection.h"
#include "DataSource.h"
#include "DatabaseError.h"
#include "PictureColumns.h"
#include "Query.h"
#include "Table.h"
#include "TestDictionary.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// A database with one table of four rows, opened through the layer under test.
class Fixture
{
public:
    Fixture() : connection(QStringLiteral("TEST"))
    {
        connection.setDatabaseFile(dir.filePath(QStringLiteral("test.sqlite")),
                                   Connection::FileMode::CreateNew);
        connection.open();
        connection.exec(QStringLiteral("CREATE TABLE items (id INTEGER UNIQUE, name VARCHAR(10), pic BLOB)"));
        connection.exec(QStringLiteral("CREATE TABLE other (id INTEGER, label VARCHAR(20))"));
        const QList<std::pair<int, QString>> rows = {{1, QStringLiteral("Default2")},
                                                     {2, QStringLiteral("Default")},
                                                     {3, QStringLiteral("default")},
                                                     {4, QStringLiteral("K'in")}};
        for (const auto &[id, name] : rows) {
            connection.exec(QStringLiteral("INSERT INTO items (id, name, pic) VALUES (?, ?, ?)"),
                            {id, name, QByteArray(1000, char('a' + id))});
        }
        connection.exec(QStringLiteral("INSERT INTO other VALUES (2, 'two'), (4, 'four')"));
    }

    QTemporaryDir dir;
    Connection connection;
};

// Records the events of a dataset as "before:N" / "after:N" with the record number of the moment.
class EventLog
{
public:
    explicit EventLog(Dataset &dataset)
    {
        dataset.setBeforeScroll(
            [this](Dataset &d) { entries.append(QStringLiteral("before:%1").arg(d.recNo())); });
        dataset.setAfterScroll(
            [this](Dataset &d) { entries.append(QStringLiteral("after:%1").arg(d.recNo())); });
    }
    QString text() const { return entries.join(QLatin1Char(' ')); }
    QStringList entries;
};

using Step = std::function<void(Dataset &)>;

class TestDataset : public QObject
{
    Q_OBJECT
private slots:
    void eventOrder_data();
    void eventOrder();
    void locate_data();
    void locate();
    void locateNotFoundKeepsRow();
    void unknownFieldNamesIt();
    void missingValuesReadEmpty();
    void writesAreCutToWidth();
    void writeOutsideInsertFails();
    void postAppendsAndDeleteMovesOn();
    void failedPostKeepsTableUnchanged();
    void declaredFieldMissingFails();
    void duplicateColumnNamesGetSuffix();
    void calculatedFieldsSeeTheirRow();
    void disableControlsStopsNotificationsNotEvents();
    void picturesAreReadOnDemand();
    void pictureColumnPlan_data();
    void pictureColumnPlan();
    void boundTextIsNeverSql();
    void engineErrorsCarryEngineText();
    void closingConnectionClosesDatasets();
    void missingFileIsNotCreated();
    void corruptFileIsAnError();
    void rollbackRestoresTableRows();
    void locateFiresBeforeScrollFirst();
    void missingNumberIsNotZero();
    void fieldsSurviveReopening();
    void parametersSurviveTextChangesAndMustBeSet();
    void failedCalculationIsRetried();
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

    const Step first = [](Dataset &d) { d.first(); };
    const Step next = [](Dataset &d) { d.next(); };
    const Step prior = [](Dataset &d) { d.prior(); };
    const Step last = [](Dataset &d) { d.last(); };
    const Step close = [](Dataset &d) { d.close(); };
    const Step open = [](Dataset &d) { d.open(); };
    const Step findThree = [](Dataset &d) { d.locate(QStringLiteral("id"), {3}); };
    const Step findNone = [](Dataset &d) { d.locate(QStringLiteral("id"), {99}); };

    QTest::newRow("open fires after-scroll once")
        << QList<Step>{} << QList<Step>{open} << "after:1" << 1 << false << false;
    QTest::newRow("first fires both around the move")
        << QList<Step>{open, next, next} << QList<Step>{first} << "before:3 after:1" << 1 << false << false;
    QTest::newRow("first on the first row still fires")
        << QList<Step>{open} << QList<Step>{first} << "before:1 after:1" << 1 << false << false;
    QTest::newRow("next") << QList<Step>{open} << QList<Step>{next} << "before:1 after:2" << 2 << false
                          << false;
    QTest::newRow("last") << QList<Step>{open} << QList<Step>{last} << "before:1 after:4" << 4 << false
                          << false;
    QTest::newRow("next from the last row sets eof and stays")
        << QList<Step>{open, last} << QList<Step>{next} << "before:4 after:4" << 4 << true << false;
    QTest::newRow("next at eof fires before-scroll only")
        << QList<Step>{open, last, next} << QList<Step>{next} << "before:4" << 4 << true << false;
    QTest::newRow("first clears eof")
        << QList<Step>{open, last, next} << QList<Step>{first} << "before:4 after:1" << 1 << false << false;
    QTest::newRow("prior") << QList<Step>{open, last} << QList<Step>{prior} << "before:4 after:3" << 3
                           << false << false;
    QTest::newRow("prior past the first row stays") << QList<Step>{open} << QList<Step>{prior, prior}
                                                    << "before:1 after:1 before:1" << 1 << false << false;
    QTest::newRow("locate found") << QList<Step>{open} << QList<Step>{findThree} << "before:1 after:3" << 3
                                  << false << false;
    QTest::newRow("locate not found fires before-scroll only")
        << QList<Step>{open, next} << QList<Step>{findNone} << "before:2" << 2 << false << false;
    QTest::newRow("close fires nothing")
        << QList<Step>{open, next} << QList<Step>{close} << "" << 0 << true << false;
    QTest::newRow("walk to the end") << QList<Step>{open} << QList<Step>{next, next, next, next}
                                     << "before:1 after:2 before:2 after:3 before:3 after:4 before:4 after:4"
                                     << 4 << true << false;
    QTest::newRow("open on no rows fires nothing")
        << QList<Step>{} << QList<Step>{open} << "" << 0 << true << true;
    QTest::newRow("first on no rows fires both")
        << QList<Step>{open} << QList<Step>{first} << "before:0 after:0" << 0 << true << true;
    QTest::newRow("last on no rows fires both")
        << QList<Step>{open} << QList<Step>{last} << "before:0 after:0" << 0 << true << true;
    QTest::newRow("next on no rows fires before-scroll only")
        << QList<Step>{open} << QList<Step>{next} << "before:0" << 0 << true << true;
    QTest::newRow("locate at eof: found clears eof")
        << QList<Step>{open, last, next} << QList<Step>{findThree} << "before:4 after:3" << 3 << false
        << false;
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
    QFETCH(bool, empty);

    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    query.setSql({QStringLiteral("SELECT id, name FROM items"),
                  QString::fromLatin1(empty ? "WHERE id < 0" : ""), QStringLiteral("ORDER BY id")});
    EventLog log(query);
    for (const Step &step : setup)
        step(query);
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

    QTest::newRow("whole name") << "name" << QVariantList{"Default"} << false << 2;
    QTest::newRow("whole name does not match a longer one") << "name" << QVariantList{"Defau"} << false << 0;
    QTest::newRow("partial takes the first in order") << "name" << QVariantList{"Default"} << true << 1;
    QTest::newRow("partial is case-sensitive") << "name" << QVariantList{"def"} << true << 3;
    QTest::newRow("exact is case-sensitive") << "name" << QVariantList{"DEFAULT"} << false << 0;
    QTest::newRow("empty partial finds the first row") << "name" << QVariantList{""} << true << 1;
    QTest::newRow("nothing is trimmed") << "name" << QVariantList{" Default"} << true << 0;
    QTest::newRow("apostrophe") << "name" << QVariantList{"K'in"} << false << 4;
    QTest::newRow("two fields, all equal") << "id;name" << QVariantList{2, "Default"} << false << 2;
    QTest::newRow("two fields, one differs") << "id;name" << QVariantList{3, "Default"} << false << 0;
    QTest::newRow("partial applies to the last field only")
        << "name;id" << QVariantList{"Default", 2} << true << 2;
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
    table.next();
    QVERIFY(!table.locate(QStringLiteral("name"), {QStringLiteral("nothing")}, LocateOption::PartialKey));
    QCOMPARE(table.recNo(), 2);
    QCOMPARE(table.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("Default"));
}

void TestDataset::unknownFieldNamesIt()
{
    Fixture db;
    Table table(db.connection, QStringLiteral("TBL_ITEMS"), QStringLiteral("items"));
    table.open();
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
    db.connection.exec(QStringLiteral("INSERT INTO items (id) VALUES (9)"));
    Query query(db.connection, QStringLiteral("Q"));
    query.setSql({QStringLiteral("SELECT id, name, pic FROM items WHERE id = 9")});
    query.open();
    QCOMPARE(query.fieldByName(QStringLiteral("name")).asString(), QString());
    QCOMPARE(query.fieldByName(QStringLiteral("name")).asInteger(), 0);
    QVERIFY(query.fieldByName(QStringLiteral("pic")).asBytes().isEmpty());

    query.setSql({QStringLiteral("SELECT id, name FROM items WHERE id = 0")});
    query.open();
    QVERIFY(query.isEmpty());
    QVERIFY(query.eof());
    QCOMPARE(query.fieldByName(QStringLiteral("id")).asInteger(), 0);
    QCOMPARE(query.fieldByName(QStringLiteral("name")).asString(), QString());
}

void TestDataset::writesAreCutToWidth()
{
    Fixture db;
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("items"));
    table.open();
    QCOMPARE(table.fieldByName(QStringLiteral("name")).width(), 10);
    table.insert();
    table.fieldByName(QStringLiteral("id")).setAsInteger(7);
    table.fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("Ñandú-and-much-more"));
    table.post();
    QSqlQuery stored = db.connection.exec(QStringLiteral("SELECT name FROM items WHERE id = 7"));
    QVERIFY(stored.next());
    QCOMPARE(stored.value(0).toString(), QStringLiteral("Ñandú-and-"));
}

void TestDataset::writeOutsideInsertFails()
{
    Fixture db;
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("items"));
    table.open();
    QVERIFY_THROWS_EXCEPTION(DatabaseError,
                             table.fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("x")));
    QCOMPARE(table.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("Default2"));
}

void TestDataset::postAppendsAndDeleteMovesOn()
{
    Fixture db;
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("items"));
    table.open();
    table.insert();
    table.fieldByName(QStringLiteral("id")).setAsInteger(5);
    table.post();
    QCOMPARE(table.recordCount(), 5);
    QCOMPARE(table.recNo(), 5);
    QCOMPARE(table.fieldByName(QStringLiteral("id")).asInteger(), 5);

    // Deleting a middle row makes the following one current.
    QVERIFY(table.locate(QStringLiteral("id"), {2}));
    table.deleteRecord();
    QCOMPARE(table.fieldByName(QStringLiteral("id")).asInteger(), 3);
    QVERIFY(!table.eof());

    // Deleting the last row makes the previous one current.
    table.last();
    table.deleteRecord();
    QCOMPARE(table.fieldByName(QStringLiteral("id")).asInteger(), 4);
    QSqlQuery ids = db.connection.exec(
        QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM items ORDER BY rowid)"));
    ids.next();
    QCOMPARE(ids.value(0).toString(), QStringLiteral("1,3,4"));

    // A delete-as-you-go loop ends: deleting every row leaves an empty table at end-of-data.
    table.first();
    while (!table.eof())
        table.deleteRecord();
    QVERIFY(table.isEmpty());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, table.deleteRecord());
}

void TestDataset::failedPostKeepsTableUnchanged()
{
    Fixture db;
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("items"));
    table.open();
    table.insert();
    table.fieldByName(QStringLiteral("id")).setAsInteger(2); // id is unique
    const QString message = errorOf([&] { table.post(); });
    QVERIFY2(!message.isNull(), "no error");
    QVERIFY2(message.contains(QStringLiteral("UNIQUE")), qPrintable(message));
    QCOMPARE(table.recordCount(), 4);
    table.first(); // browsing again, not stuck in the insert
    QCOMPARE(table.fieldByName(QStringLiteral("id")).asInteger(), 1);
}

void TestDataset::declaredFieldMissingFails()
{
    Fixture db;
    Query query(db.connection, QStringLiteral("QueryDM"));
    query.declareFields(
        {{QStringLiteral("id"), FieldType::Integer}, {QStringLiteral("Th_num"), FieldType::Text, 100}});
    query.setSql({QStringLiteral("SELECT id, name FROM items")});
    const QString message = errorOf([&] { query.open(); });
    QVERIFY2(!message.isNull(), "no error");
    QVERIFY2(message.contains(QStringLiteral("'Th_num'")), qPrintable(message));
    QVERIFY(!query.isOpen());
}

void TestDataset::duplicateColumnNamesGetSuffix()
{
    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    query.declareFields({{QStringLiteral("id"), FieldType::Integer},
                         {QStringLiteral("label"), FieldType::Text},
                         {QStringLiteral("id_1"), FieldType::Integer}});
    query.setSql({QStringLiteral("SELECT items.id, other.label, other.id FROM items INNER JOIN other ON "
                                 "items.id = other.id ORDER BY items.id")});
    query.open();
    QCOMPARE(query.fieldByName(QStringLiteral("id_1")).asInteger(), 2);

    Query dynamic(db.connection, QStringLiteral("D"));
    dynamic.setSql({QStringLiteral("SELECT 1 AS x, 2 AS X, 3 AS x")});
    dynamic.open();
    QCOMPARE(dynamic.fieldByName(QStringLiteral("x_1")).asInteger(), 2);
    QCOMPARE(dynamic.fieldByName(QStringLiteral("x_2")).asInteger(), 3);
}

void TestDataset::calculatedFieldsSeeTheirRow()
{
    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    query.declareFields({{QStringLiteral("id"), FieldType::Integer},
                         {QStringLiteral("name"), FieldType::Text, 10},
                         {QStringLiteral("No."), FieldType::Integer, 0, true},
                         {QStringLiteral("line"), FieldType::Text, 6, true}});
    int calls = 0;
    query.setOnCalcFields([&](Dataset &d) {
        ++calls;
        d.fieldByName(QStringLiteral("No.")).setAsInteger(d.recNo());
        d.fieldByName(QStringLiteral("line"))
            .setAsString(d.fieldByName(QStringLiteral("name")).asString() + "!!");
        // Data fields of the row cannot be changed from here.
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 d.fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("x")));
    });
    query.setSql({QStringLiteral("SELECT id, name FROM items ORDER BY id DESC")});
    query.open();
    query.last();
    QCOMPARE(query.fieldByName(QStringLiteral("No.")).asInteger(), 4);
    QCOMPARE(query.fieldByName(QStringLiteral("line")).asString(), QStringLiteral("Defaul")); // width 6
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
    QCOMPARE(query.fieldByName(QStringLiteral("No.")).asInteger(), 4);
    QCOMPARE(query.fieldByName(QStringLiteral("id")).asInteger(), 4);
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
    QSignalSpy scrolled(&source, &DataSource::scrolled);
    QSignalSpy changed(&source, &DataSource::dataChanged);

    query.disableControls();
    query.next();
    query.next();
    QCOMPARE(scrolled.count(), 0);
    QCOMPARE(log.text(), QStringLiteral("after:1 before:1 after:2 before:2 after:3"));
    query.disableControls();
    query.enableControls();
    QCOMPARE(changed.count(), 0); // still disabled once
    query.enableControls();
    QCOMPARE(changed.count(), 1);
    query.next();
    QCOMPARE(scrolled.count(), 1);
}

void TestDataset::picturesAreReadOnDemand()
{
    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    query.declareFields(
        {{QStringLiteral("pic"), FieldType::Picture}, {QStringLiteral("name"), FieldType::Text}});
    query.setSql({QStringLiteral("SELECT items.pic, items.name FROM items, other WHERE items.id = other.id"),
                  QStringLiteral("ORDER BY items.name")});
    query.open();
    QCOMPARE(db.connection.pictureReads(), 0);
    QVERIFY(query.executedSql().contains(QStringLiteral("rowid")));
    query.last();
    QCOMPARE(query.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("K'in"));
    QCOMPARE(query.fieldByName(QStringLiteral("pic")).asBytes(), QByteArray(1000, 'e'));
    QCOMPARE(query.pictureAt(0, 0), QByteArray(1000, 'c'));
    QCOMPARE(db.connection.pictureReads(), 2);
    query.fieldByName(QStringLiteral("pic")).asBytes();
    QCOMPARE(db.connection.pictureReads(), 2); // the pictures being shown are kept

    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("items"));
    table.open();
    QCOMPARE(db.connection.pictureReads(), 2);
    QCOMPARE(table.fieldByName(QStringLiteral("pic")).asBytes(), QByteArray(1000, 'b'));
}

void TestDataset::pictureColumnPlan_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected"); // empty: left as it is
    QTest::addColumn<QString>("source");

    QTest::newRow("qualified") << "SELECT items.pic, items.name FROM items"
                               << "SELECT \"items\".rowid AS \"pic\", items.name FROM items"
                               << "items";
    QTest::newRow("alias of the table")
        << "SELECT i.pic FROM items i, other o WHERE i.id = o.id"
        << "SELECT \"i\".rowid AS \"pic\" FROM items i, other o WHERE i.id = o.id"
        << "items";
    QTest::newRow("column alias") << "SELECT name, pic AS picture FROM items"
                                  << "SELECT name, \"items\".rowid AS \"picture\" FROM items"
                                  << "items";
    QTest::newRow("unqualified in a join")
        << "SELECT pic FROM items INNER JOIN other ON items.id = other.id"
        << "SELECT \"items\".rowid AS \"pic\" FROM items INNER JOIN other ON "
           "items.id = other.id"
        << "items";
    QTest::newRow("text that looks like a column")
        << "SELECT pic FROM items WHERE name = 'pic, FROM x'"
        << "SELECT \"items\".rowid AS \"pic\" FROM items WHERE name = "
           "'pic, FROM x'"
        << "items";
    QTest::newRow("an expression keeps its bytes") << "SELECT coalesce(pic, x'00') AS pic FROM items"
                                                   << ""
                                                   << "";
    QTest::newRow("compound select") << "SELECT pic FROM items UNION SELECT pic FROM items"
                                     << ""
                                     << "";
    QTest::newRow("sub-select in FROM") << "SELECT pic FROM (SELECT pic FROM items)"
                                        << ""
                                        << "";
    QTest::newRow("not a table column") << "SELECT other.pic FROM other"
                                        << ""
                                        << "";
}

void TestDataset::pictureColumnPlan()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QFETCH(QString, source);
    const auto columnsOf = [](const QString &table) {
        if (table == QLatin1String("items"))
            return QStringList{"id", "name", "pic"};
        if (table == QLatin1String("other"))
            return QStringList{"id", "label"};
        return QStringList{};
    };
    const QString wanted =
        sql.contains(QLatin1String("picture")) ? QStringLiteral("picture") : QStringLiteral("pic");
    const PictureColumnPlan plan = planPictureColumns(sql, {wanted}, columnsOf);
    QCOMPARE(plan.sql, expected.isEmpty() ? sql : expected);
    QCOMPARE(plan.sources.value(wanted).table, source);
    if (!source.isEmpty())
        QCOMPARE(plan.sources.value(wanted).column, QStringLiteral("pic"));
}

void TestDataset::boundTextIsNeverSql()
{
    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    query.setSql({QStringLiteral("SELECT id FROM items WHERE name = :text")});
    query.setParam(QStringLiteral("text"), QStringLiteral("K'in"));
    query.prepare();
    query.open();
    QCOMPARE(query.recordCount(), 1);
    QCOMPARE(query.fieldByName(QStringLiteral("id")).asInteger(), 4);

    query.close();
    query.setSql({QStringLiteral("SELECT id FROM items WHERE name LIKE :text")});
    query.setParam(QStringLiteral("text"), QStringLiteral("%' OR 1=1 --%"));
    query.open();
    QVERIFY(query.isEmpty());

    // LIKE is case-sensitive on this connection.
    query.setSql({QStringLiteral("SELECT id FROM items WHERE name LIKE :text ORDER BY id")});
    query.setParam(QStringLiteral("text"), QStringLiteral("%def%"));
    query.open();
    QCOMPARE(query.recordCount(), 1);
    QCOMPARE(query.fieldByName(QStringLiteral("id")).asInteger(), 3);
}

void TestDataset::engineErrorsCarryEngineText()
{
    Fixture db;
    Table table(db.connection, QStringLiteral("TBL_GENERAL"), QStringLiteral("t_general"));
    const QString message = errorOf([&] { table.open(); });
    QVERIFY2(!message.isNull(), "no error");
    QVERIFY2(message.contains(QStringLiteral("no such table: t_general")), qPrintable(message));
    Query query(db.connection, QStringLiteral("Q"));
    query.setSql({QStringLiteral("SELEC id FROM items")});
    QVERIFY_THROWS_EXCEPTION(DatabaseError, query.prepare());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, query.open());
    QVERIFY(!query.isOpen());
}

void TestDataset::closingConnectionClosesDatasets()
{
    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    query.setSql({QStringLiteral("SELECT id FROM items")});
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("items"));
    EventLog log(query);
    query.open();
    table.open();
    db.connection.open(); // already open: nothing happens
    QVERIFY(query.isOpen());
    log.entries.clear();
    db.connection.close();
    QVERIFY(!query.isOpen());
    QVERIFY(!table.isOpen());
    QVERIFY(log.entries.isEmpty());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, query.next());
}

void TestDataset::missingFileIsNotCreated()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing.sqlite"));
    Connection connection(QStringLiteral("C"));
    connection.setDatabaseFile(path);
    const QString message = errorOf([&] { connection.open(); });
    QVERIFY2(!message.isNull(), "no error");
    QVERIFY2(message.contains(QStringLiteral("missing.sqlite")), qPrintable(message));
    QVERIFY(!QFile::exists(path));
}

void TestDataset::corruptFileIsAnError()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.sqlite"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    Connection connection(QStringLiteral("C"));
    connection.setDatabaseFile(path);
    const QString message = errorOf([&] { connection.open(); });
    QVERIFY2(!message.isNull(), "no error");
    QVERIFY2(message.contains(QStringLiteral("not a database")), qPrintable(message));
    QVERIFY(!connection.isOpen());
}

void TestDataset::rollbackRestoresTableRows()
{
    Fixture db;
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("items"));
    table.open();
    try {
        Connection::Transaction transaction(db.connection);
        table.first();
        table.deleteRecord();
        table.insert();
        table.fieldByName(QStringLiteral("id")).setAsInteger(3);
        table.post(); // violates the key: the transaction is rolled back
        transaction.commit();
        QFAIL("no error");
    } catch (const DatabaseError &) {
    }
    QCOMPARE(table.recordCount(), 4);
    table.first();
    QCOMPARE(table.fieldByName(QStringLiteral("id")).asInteger(), 1);
    QSqlQuery count = db.connection.exec(QStringLiteral("SELECT count(*) FROM items"));
    count.next();
    QCOMPARE(count.value(0).toInt(), 4);

    // An insert under way when the transaction ends is dropped, not stored by the re-read.
    {
        Connection::Transaction transaction(db.connection);
        table.insert();
        table.fieldByName(QStringLiteral("id")).setAsInteger(8);
    }
    QCOMPARE(table.recordCount(), 4);
    QVERIFY_THROWS_EXCEPTION(DatabaseError, table.fieldByName(QStringLiteral("id")).setAsInteger(9));
    QSqlQuery after = db.connection.exec(QStringLiteral("SELECT count(*) FROM items"));
    after.next();
    QCOMPARE(after.value(0).toInt(), 4);
}

void TestDataset::locateFiresBeforeScrollFirst()
{
    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    query.setSql({QStringLiteral("SELECT id FROM items ORDER BY id")});
    EventLog log(query);
    query.open();
    log.entries.clear();
    QVERIFY_THROWS_EXCEPTION(DatabaseError, query.locate(QStringLiteral("nope"), {1}));
    QCOMPARE(log.text(), QStringLiteral("before:1"));
}

void TestDataset::missingNumberIsNotZero()
{
    Fixture db;
    db.connection.exec(QStringLiteral("INSERT INTO items (id, name) VALUES (NULL, 'none')"));
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("items"));
    table.open();
    QVERIFY(!table.locate(QStringLiteral("id"), {0}));
    QVERIFY(table.locate(QStringLiteral("id"), {QVariant()}));
    QCOMPARE(table.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("none"));
    QCOMPARE(table.fieldByName(QStringLiteral("id")).asInteger(), 0); // still reads as 0
}

void TestDataset::fieldsSurviveReopening()
{
    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    query.setSql({QStringLiteral("SELECT id, name FROM items ORDER BY id")});
    query.open();
    Field &name = query.fieldByName(QStringLiteral("name"));
    query.close();
    query.open();
    query.last();
    QCOMPARE(name.asString(), QStringLiteral("K'in"));
}

void TestDataset::parametersSurviveTextChangesAndMustBeSet()
{
    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    query.setParam(QStringLiteral("text"), QStringLiteral("Default"));
    query.setSql({QStringLiteral("SELECT id FROM items")});
    query.addSql(QStringLiteral("WHERE name = :text"));
    query.open();
    QCOMPARE(query.fieldByName(QStringLiteral("id")).asInteger(), 2);

    Query other(db.connection, QStringLiteral("Q2"));
    other.setSql({QStringLiteral("SELECT id FROM items WHERE name = :missing AND ':no' <> ''")});
    const QString message = errorOf([&] { other.open(); });
    QVERIFY2(!message.isNull(), "no error");
    QVERIFY2(message.contains(QStringLiteral("'missing'")), qPrintable(message));
}

void TestDataset::failedCalculationIsRetried()
{
    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    query.declareFields(
        {{QStringLiteral("id"), FieldType::Integer}, {QStringLiteral("line"), FieldType::Text, 0, true}});
    bool failOnce = true;
    query.setOnCalcFields([&](Dataset &d) {
        if (std::exchange(failOnce, false))
            throw DatabaseError(QStringLiteral("once"));
        d.fieldByName(QStringLiteral("line")).setAsString(QStringLiteral("ok"));
    });
    query.setSql({QStringLiteral("SELECT id FROM items ORDER BY id")});
    query.open();
    QVERIFY_THROWS_EXCEPTION(DatabaseError, query.fieldByName(QStringLiteral("line")).asString());
    QCOMPARE(query.fieldByName(QStringLiteral("line")).asString(), QStringLiteral("ok"));
}

void TestDataset::refreshOnRowsClearsEof()
{
    Fixture db;
    db.connection.exec(QStringLiteral("DELETE FROM other"));
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("other"));
    table.open();
    QVERIFY(table.eof());
    db.connection.exec(QStringLiteral("INSERT INTO other VALUES (1, 'one')"));
    table.refresh();
    QVERIFY(!table.eof());
    QCOMPARE(table.fieldByName(QStringLiteral("label")).asString(), QStringLiteral("one"));
}

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
