// Datasets of many more rows than are read at a time: moves, locates, writes and re-reads must give what a
// dataset holding every row would.
#include "DatabaseError.h"
#include "DbFixture.h"
#include "Query.h"
#include "Table.h"

#include "DataSource.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace DbTest;

namespace {

// The tests below write 5000, 5001 and values worked out from them as plain numbers, so a change
// here means changing those too.
constexpr int kRows = 5000;

// The table many (id 1 to 5000 in stored order, name "n<id>", even ids with a picture).
void fill(Connection &connection)
{
    // One transaction around all the inserts: without it SQLite would commit every row on its own,
    // which makes 5000 rows slow. A transaction that goes out of scope without commit is rolled
    // back, so the commit at the end is what keeps the table.
    Connection::Transaction transaction(connection);
    // The id is an ordinary column here, not the key. SQLite numbers the rows itself, so a row
    // inserted later is stored after the others whatever its id; insertWhilePartlyRead counts on
    // that.
    connection.exec(QStringLiteral("CREATE TABLE many (id INTEGER, name VARCHAR(20), pic BLOB)"));
    QSqlQuery insert(connection.database());
    insert.prepare(QStringLiteral("INSERT INTO many VALUES (?, ?, ?)"));
    for (int id = 1; id <= kRows; ++id) {
        insert.addBindValue(id);
        insert.addBindValue(QStringLiteral("n%1").arg(id));
        // The picture can be worked out from the id: id 3000 gives 3000 % 26 = 10, so eight times
        // the letter k. Odd ids bind a null value and store NULL. viewsCountAsFarAsRead checks one
        // of each.
        insert.addBindValue(id % 2 == 0 ? QVariant(QByteArray(8, char('a' + id % 26))) : QVariant());
        insert.exec();
    }
    transaction.commit();
}

// The same rows as a table in stored order, or as a query in descending id order.
std::unique_ptr<Dataset> open(Connection &connection, bool table)
{
    // The caller owns the dataset and gets it already open, on record 1. The tests declare it
    // after their Fixture, so it is destroyed before the connection it was made with.
    std::unique_ptr<Dataset> dataset;
    if (table) {
        dataset = std::make_unique<Table>(connection, QStringLiteral("TBL"), QStringLiteral("many"));
    } else {
        auto query = std::make_unique<Query>(connection, QStringLiteral("Q"));
        // The query leaves out the picture column, and its rows run against the stored order:
        // record r has id 5001 - r.
        query->setSql({QStringLiteral("SELECT id, name FROM many"), QStringLiteral("ORDER BY id DESC;")});
        query->prepare();
        dataset = std::move(query);
    }
    dataset->open();
    return dataset;
}

// Reads the current row by field name, so it serves tables and queries alike, wherever the id
// stands among the fields.
int id(Dataset &dataset)
{
    return dataset.fieldByName(QStringLiteral("id")).asInteger();
}

// Another program on the same file, which waits for no lock: what it runs fails at once when the file is
// locked. Returns the engine's error, empty when every statement worked.
QString otherProgramRuns(const QString &file, const QStringList &statements)
{
    // A second, named connection has its own locks in SQLite, even within one process, so it meets
    // the dataset's connection as another program would. The name is fixed, so one call has to end
    // before the next begins.
    const QString name = QStringLiteral("other-program");
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        // Has to be set before open, when the options are read. With a timeout of 0 a locked file
        // gives an error at once instead of a wait that could hide the lock.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (!db.open())
            return db.lastError().text();
        // The statements run in order on the one connection, so a BEGIN in the list covers those
        // after it. The first failure ends the list and its text is what the caller sees.
        for (const QString &sql : statements) {
            QSqlQuery query(db);
            if (!query.exec(sql)) {
                error = query.lastError().text();
                // The failed statement may have come after a BEGIN. Rolling back ends that
                // transaction, so that it holds no lock after the call; with no transaction open
                // the ROLLBACK merely fails.
                QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
                break;
            }
        }
        db.close();
    }
    // Stands outside the block because Qt wants no QSqlDatabase or QSqlQuery of the connection
    // left when its name is removed.
    QSqlDatabase::removeDatabase(name);
    return error;
}

// Moves the dataset's own cursor: it starts at the first row whatever the position was, and leaves
// the cursor on the last row at end-of-data. Callers that need another position have to move
// again.
QList<int> idsOf(Dataset &dataset)
{
    QList<int> ids;
    for (dataset.first(); !dataset.eof(); dataset.next())
        ids.append(id(dataset));
    return ids;
}

} // namespace

// Qt Test calls each private slot as a test, after the slot of the same name with _data, if there
// is one, has given its rows. Each test makes its own Fixture and table, so none depends on what
// another one stored.
class TestLargeRows : public QObject
{
    Q_OBJECT
private slots:
    void movesPastRowsNotRead_data();
    void movesPastRowsNotRead();
    void readLoopSeesEveryRowOnce_data();
    void readLoopSeesEveryRowOnce();
    void locateBeyondRowsRead_data();
    void locateBeyondRowsRead();
    void locateInTheListsOwnOrder();
    void deleteWhilePartlyRead();
    void insertWhilePartlyRead();
    void insertInTheMiddleWhilePartlyRead();
    void deleteWhereLeavesTheCursorAtTheEnd();
    void refreshKeepsThePosition();
    void queryKeepsTheRowsOfItsOpening();
    void queryAfterARolledBackWrite();
    void queryOpenedInsideARolledBackTransaction_data();
    void queryOpenedInsideARolledBackTransaction();
    void calculatedFieldsOfFarRows();
    void anotherProgramStoresWhileOpen_data();
    void anotherProgramStoresWhileOpen();
    void queryKeepsItsRowsWhenAnotherProgramWrites();
    void rowsReadBeforeAnotherProgramsWriteAreDropped();
    void viewsCountAsFarAsRead();
};

void TestLargeRows::movesPastRowsNotRead_data()
{
    // The two rows choose what open() makes. This slot also serves readLoopSeesEveryRowOnce and
    // locateBeyondRowsRead, so a row added here runs in all three tests.
    QTest::addColumn<bool>("table");
    QTest::newRow("table") << true;
    QTest::newRow("query") << false;
}

void TestLargeRows::movesPastRowsNotRead()
{
    QFETCH(bool, table);
    Fixture db;
    fill(db.connection);
    std::unique_ptr<Dataset> data = open(db.connection, table);
    // Attached after the dataset was opened, so the log begins with the first moveBy.
    EventLog log(*data);
    // In the query the ids run down from 5000.
    const auto expected = [table](int recNo) { return table ? recNo : 5001 - recNo; };

    // Counts from record 1, so 3000 rows on is record 3001: id 3001 in the table, 5001 - 3001 =
    // 2000 in the query.
    data->moveBy(3000);
    QCOMPARE(data->recNo(), 3001);
    QCOMPARE(id(*data), expected(3001));
    QVERIFY(!data->eof());

    data->moveBy(2500); // beyond the last row: the last row, end-of-data
    QCOMPARE(data->recNo(), 5000);
    QCOMPARE(id(*data), expected(5000));
    QVERIFY(data->eof());
    data->next(); // end-of-data already: no after-scroll
    // The log holds record numbers, not ids, as the same text fits both orders. The last entry is
    // the before-scroll of next() at the end, which has no after-scroll as its partner.
    QCOMPARE(log.text(), QStringLiteral("before:1 after:3001 before:3001 after:5000 before:5000"));

    // At end-of-data the cursor stands on the last row, not behind it, so one step back is record
    // 4999 and not 5000 again.
    data->prior();
    QCOMPARE(data->recNo(), 4999);
    QCOMPARE(id(*data), expected(4999));
    QVERIFY(!data->eof());

    data->first();
    data->last();
    QCOMPARE(data->recNo(), 5000);
    QCOMPARE(id(*data), expected(5000));
    QCOMPARE(data->recordCount(), 5000);

    // 5000 - 6000 lies before the first row, so the move stops at record 1 and sets
    // beginning-of-data, the mirror of the move past the end above.
    data->moveBy(-6000);
    QCOMPARE(data->recNo(), 1);
    QCOMPARE(id(*data), expected(1));
    QVERIFY(data->bof());
}

void TestLargeRows::readLoopSeesEveryRowOnce_data()
{
    movesPastRowsNotRead_data();
}

void TestLargeRows::readLoopSeesEveryRowOnce()
{
    QFETCH(bool, table);
    Fixture db;
    fill(db.connection);
    std::unique_ptr<Dataset> data = open(db.connection, table);
    // Fetched once, before the loop: the same Field has to give the value of whichever row is
    // current after each next().
    Field &number = data->fieldByName(QStringLiteral("id"));
    qint64 sum = 0;
    int rows = 0;
    // One step before the first id expected, so that the first row passes the same check as the
    // others: 0 then 1 in the table, 5001 then 5000 in the query.
    int previous = table ? 0 : 5001;
    bool inOrder = true;
    for (data->first(); !data->eof(); data->next()) {
        const int now = number.asInteger();
        // A step of exactly one shows both a row left out and a row read twice, as could happen
        // where one portion of rows ends and the next begins.
        inOrder = inOrder && (table ? now == previous + 1 : now == previous - 1);
        previous = now;
        sum += now;
        ++rows;
    }
    QVERIFY(inOrder);
    QCOMPARE(rows, 5000);
    // The ids 1 to 5000 add up to 12502500. Together with the count this would also show one row
    // standing in for another.
    QCOMPARE(sum, qint64(5000) * 5001 / 2);
}

void TestLargeRows::locateBeyondRowsRead_data()
{
    movesPastRowsNotRead_data();
}

void TestLargeRows::locateBeyondRowsRead()
{
    QFETCH(bool, table);
    Fixture db;
    fill(db.connection);
    std::unique_ptr<Dataset> data = open(db.connection, table);

    QVERIFY(data->locate(QStringLiteral("id"), {4321}));
    QCOMPARE(id(*data), 4321);
    // The query holds id 4321 at record 5001 - 4321 = 680.
    QCOMPARE(data->recNo(), table ? 4321 : 680);

    // The first row in the dataset's order whose name begins with n432: n432 itself in stored order,
    // n4329 when the ids run down.
    QVERIFY(data->locate(QStringLiteral("name"), {QStringLiteral("n432")}, LocateOption::PartialKey));
    // Both answers lie before the row found above: 432 before 4321 in the table, record 672 before
    // record 680 in the query. So a locate searches from the first row, not from the current one.
    QCOMPARE(id(*data), table ? 432 : 4329);

    // Field names are separated by semicolons and the values stand in the same order; a row has to
    // match them all.
    QVERIFY(data->locate(QStringLiteral("id;name"), {4999, QStringLiteral("n4999")}));
    QCOMPARE(data->recNo(), table ? 4999 : 2);

    // Not found: the row stays.
    QVERIFY(!data->locate(QStringLiteral("name"), {QStringLiteral("n50000")}));
    QCOMPARE(id(*data), 4999);
    // Thousands of names begin with a small n1, so finding nothing here shows that case counts in
    // a partial search.
    QVERIFY(!data->locate(QStringLiteral("name"), {QStringLiteral("N1")}, LocateOption::PartialKey));
    QCOMPARE(id(*data), 4999);
}

void TestLargeRows::locateInTheListsOwnOrder()
{
    // Ordered by the text looked for, as the quick search does; two rows without a name come first.
    Fixture db;
    fill(db.connection);
    // Done before the query is opened. SQLite sorts NULL before any text, so these two rows are
    // records 1 and 2 and n1 is record 3.
    db.connection.exec(QStringLiteral("UPDATE many SET name = NULL WHERE id IN (77, 78)"));
    Query query(db.connection, QStringLiteral("Q"));
    query.setSql({QStringLiteral("SELECT id, name FROM many ORDER BY name")});
    query.prepare();
    query.open();
    // In text order n43 comes before n430 and n4300, so the shortest name is the first that begins
    // with the prefix. The name n999 is the last row of all, as there is no n9990. The empty
    // prefix has to stay last: it leaves the cursor on id 1, where the loop after this one expects
    // it.
    const QList<std::pair<QString, int>> cases = {
        {QStringLiteral("n432"), 432}, {QStringLiteral("n4321"), 4321}, {QStringLiteral("n43"), 43},
        {QStringLiteral("n"), 1},      {QStringLiteral("n4999"), 4999}, {QStringLiteral("n50"), 50},
        {QStringLiteral("n999"), 999}, {QStringLiteral(""), 1}, // a missing name begins with nothing
    };
    for (const auto &[prefix, expected] : cases) {
        QVERIFY2(query.locate(QStringLiteral("name"), {prefix}, LocateOption::PartialKey),
                 qPrintable(prefix));
        QCOMPARE(id(query), expected);
    }
    // Each falls in a different place of the order: n0 between the missing names and n1, o after
    // the last row, N before every name because capitals sort first, and n50000 between n5000 and
    // n501. None may move the cursor from id 1.
    for (const QString &missing :
         {QStringLiteral("n0"), QStringLiteral("o"), QStringLiteral("N"), QStringLiteral("n50000")}) {
        QVERIFY2(!query.locate(QStringLiteral("name"), {missing}, LocateOption::PartialKey),
                 qPrintable(missing));
        QCOMPARE(id(query), 1);
    }
    // Whole texts too.
    QVERIFY(query.locate(QStringLiteral("name"), {QStringLiteral("n4000")}));
    QCOMPARE(id(query), 4000);
}

void TestLargeRows::deleteWhilePartlyRead()
{
    Fixture db;
    fill(db.connection);
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("many"));
    table.open();
    table.moveBy(99);
    QCOMPARE(id(table), 100);
    // Record 100 is deleted and the rows after it move up by one, so the record number stays while
    // the id becomes 101.
    table.deleteRecord(); // the following row becomes current
    QCOMPARE(id(table), 101);
    QCOMPARE(table.recNo(), 100);
    QCOMPARE(table.recordCount(), 4999);

    // Record 100 + 4000 = 4100. Since id 100 has gone, each later row has an id one above its
    // record number, hence 4101.
    table.moveBy(4000);
    QCOMPARE(id(table), 4101);
    table.last();
    // No row follows id 5000, so the cursor falls back to id 4999. With two rows gone that is
    // record 4998.
    table.deleteRecord(); // the last row: the previous one, at end-of-data
    QCOMPARE(id(table), 4999);
    QVERIFY(table.eof());
    QCOMPARE(table.recNo(), 4998);

    int rows = 0;
    bool hundredThere = false;
    for (table.first(); !table.eof(); table.next()) {
        ++rows;
        hundredThere = hundredThere || id(table) == 100;
    }
    QCOMPARE(rows, 4998);
    QVERIFY(!hundredThere);
    // Asks the database itself, past the dataset, to show that both deletes were stored and not
    // just hidden from the table's rows.
    QSqlQuery stored = db.connection.exec(QStringLiteral("SELECT count(*), max(id) FROM many"));
    QVERIFY(stored.next());
    QCOMPARE(stored.value(0).toInt(), 4998);
    QCOMPARE(stored.value(1).toInt(), 4999);
}

void TestLargeRows::insertWhilePartlyRead()
{
    Fixture db;
    fill(db.connection);
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("many"));
    table.open();
    table.moveBy(10);
    table.insert();
    table.fieldByName(QStringLiteral("id")).setAsInteger(9999);
    table.fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("new"));
    // The insert began at record 11, but the row goes where it is stored. The cursor has to follow
    // it to record 5001, past thousands of rows that the moves so far had no need to read.
    table.post(); // stored last, and current
    QCOMPARE(table.recNo(), 5001);
    QCOMPARE(table.recordCount(), 5001);
    QCOMPARE(table.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("new"));

    table.first();
    // Record 5000 is still id 5000, and the new row comes after it exactly once.
    table.moveBy(4999);
    QCOMPARE(id(table), 5000);
    table.next();
    QCOMPARE(id(table), 9999);
    // Standing on the last row is not yet end-of-data; that takes a next() that finds no further
    // row, and the cursor then stays where it is.
    QVERIFY(!table.eof());
    table.next();
    QVERIFY(table.eof());
    QCOMPARE(id(table), 9999);
}

void TestLargeRows::insertInTheMiddleWhilePartlyRead()
{
    // The key is the rowid: a row stored with a lower key comes first in stored order.
    Fixture db;
    {
        Connection::Transaction transaction(db.connection);
        db.connection.exec(QStringLiteral("CREATE TABLE keyed (id INTEGER PRIMARY KEY, name VARCHAR(20))"));
        // 200 rows with the ids 10, 20 and so on to 2000, so record r has id 10 * r and there is
        // room for a lower key.
        for (int id = 10; id <= 2000; id += 10)
            db.connection.exec(QStringLiteral("INSERT INTO keyed VALUES (?, ?)"), {id, QStringLiteral("k")});
        transaction.commit();
    }
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("keyed"));
    table.open();
    table.moveBy(40);
    QCOMPARE(id(table), 410);
    table.insert();
    table.fieldByName(QStringLiteral("id")).setAsInteger(5);
    // Id 5 is stored before the rows already passed, so it becomes record 1 and the positions
    // known until now are all one too low.
    table.post();
    QCOMPARE(table.recNo(), 1);
    QCOMPARE(table.recordCount(), 201);

    // Every row after the new one moved one place on.
    table.moveBy(64);
    QCOMPARE(table.recNo(), 65);
    // With the new row in front, record r has id 10 * (r - 1): record 65 has id 640. Rows kept
    // under their old positions would give 650.
    QCOMPARE(id(table), 640);
    table.next();
    QCOMPARE(id(table), 650);
    table.last();
    QCOMPARE(id(table), 2000);
}

void TestLargeRows::deleteWhereLeavesTheCursorAtTheEnd()
{
    Fixture db;
    fill(db.connection);
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("many"));
    table.open();
    table.moveBy(20);
    // Whole values are compared, not prefixes: n17 alone goes, while n170 or n1700 would have
    // raised the count.
    QCOMPARE(table.deleteWhere(QStringLiteral("name"), {QStringLiteral("n17")}), 1);
    QCOMPARE(table.recordCount(), 4999);
    QVERIFY(table.eof());
    // The cursor goes to the last row wherever it stood before, here record 21. One row has gone,
    // so id 5000 is record 4999.
    QCOMPARE(id(table), 5000);
    QCOMPARE(table.recNo(), 4999);
    // Id 18 and name n19 both exist, but in different rows. All fields have to match in one row,
    // so nothing is deleted.
    QCOMPARE(table.deleteWhere(QStringLiteral("id;name"), {18, QStringLiteral("n19")}), 0);

    table.first();
    table.moveBy(16);
    QCOMPARE(id(table), 18); // 17 has gone
}

void TestLargeRows::refreshKeepsThePosition()
{
    Fixture db;
    fill(db.connection);
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("many"));
    table.open();
    table.moveBy(3999);
    QCOMPARE(id(table), 4000);
    // Runs on the connection and not through the table, so it takes the refresh for the table to
    // show it.
    db.connection.exec(QStringLiteral("DELETE FROM many WHERE id <= 10"));
    table.refresh(); // the same position, now another row
    QCOMPARE(table.recNo(), 4000);
    // What is kept is the record number, not the row: with the ids 1 to 10 gone, record 4000 has
    // id 4010.
    QCOMPARE(id(table), 4010);

    db.connection.exec(QStringLiteral("DELETE FROM many WHERE id > 2010"));
    table.refresh(); // fewer rows than the position: the last one
    // The ids 11 to 2010 are left, 2000 rows. Position 4000 no longer exists, so the cursor goes
    // to the last row, but without end-of-data, unlike a moveBy past the end.
    QCOMPARE(table.recNo(), 2000);
    QCOMPARE(id(table), 2010);
    QVERIFY(!table.eof());
    QCOMPARE(table.recordCount(), 2000);
}

void TestLargeRows::queryKeepsTheRowsOfItsOpening()
{
    Fixture db;
    fill(db.connection);
    Query query(db.connection, QStringLiteral("Q"));
    // SQLite can deliver rows in rowid order straight from the table without sorting them first. A
    // row not yet fetched could therefore show a later change, which makes this order a harder
    // test than a sorted one.
    query.setSql({QStringLiteral("SELECT id FROM many ORDER BY rowid")});
    query.prepare();
    query.open();
    QCOMPARE(id(query), 1);

    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("many"));
    table.open();
    // The two writes touch both ends of what the query shows: its first row goes, and a new one is
    // stored after its last.
    table.deleteRecord(); // id 1
    table.insert();
    table.fieldByName(QStringLiteral("id")).setAsInteger(7777);
    table.post();

    // One row deleted and one added leave the count at 5000 either way, so the ids checked below
    // have to tell the old rows from the new.
    QCOMPARE(query.recordCount(), 5000);
    QList<int> seen;
    for (query.first(); !query.eof(); query.next())
        seen.append(id(query));
    QCOMPARE(seen.size(), 5000);
    QCOMPARE(seen.first(), 1);
    QCOMPARE(seen.last(), 5000);
    QVERIFY(!seen.contains(7777));

    query.close();
    query.open(); // opened again: what is stored now
    QCOMPARE(id(query), 2);
    query.last();
    QCOMPARE(id(query), 7777);
}

void TestLargeRows::queryAfterARolledBackWrite()
{
    Fixture db;
    fill(db.connection);
    Query query(db.connection, QStringLiteral("Q"));
    query.setSql({QStringLiteral("SELECT id FROM many ORDER BY id DESC")});
    query.prepare();
    query.open();
    // Record 101 in descending order is id 5001 - 101 = 4900. The query is left there while the
    // table writes.
    query.moveBy(100);
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("many"));
    table.open();
    {
        // The block is there so that the transaction ends before the checks. The two deletes hit
        // the query's last row and its first.
        Connection::Transaction transaction(db.connection);
        table.deleteRecord(); // id 1
        table.last();
        table.deleteRecord(); // id 5000
    }                         // not committed: rolled back
    QCOMPARE(id(query), 4900);
    QList<int> seen;
    for (query.first(); !query.eof(); query.next())
        seen.append(id(query));
    QCOMPARE(seen.size(), 5000);
    QCOMPARE(seen.first(), 5000);
    QCOMPARE(seen.last(), 1);
    // The table had left out both rows itself, so after the rollback it has to count them again.
    QCOMPARE(table.recordCount(), 5000);
}

void TestLargeRows::queryOpenedInsideARolledBackTransaction_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("rows");
    QTest::newRow("many rows") << QString() << 5000;
    // While the delete is in force this query has 19 rows, afterwards 20, so a count kept from the
    // opening would show.
    QTest::newRow("a few rows") << QStringLiteral("WHERE id <= 20") << 20;
}

void TestLargeRows::queryOpenedInsideARolledBackTransaction()
{
    // The query shows a delete that the rollback undoes: afterwards it shows what is stored, not a mix.
    QFETCH(QString, where);
    QFETCH(int, rows);
    Fixture db;
    fill(db.connection);
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("many"));
    table.open();
    Query query(db.connection, QStringLiteral("Q"));
    query.setSql({QStringLiteral("SELECT id FROM many"), where, QStringLiteral("ORDER BY id")});
    query.prepare();
    {
        Connection::Transaction transaction(db.connection);
        table.deleteRecord(); // id 1
        // Opened after the delete and before the rollback, so it first sees id 2 as its first row.
        query.open();
        QCOMPARE(id(query), 2);
    } // not committed: rolled back
    // The record number is kept and the row under it changes: record 1 was id 2 and is now id 1.
    QCOMPARE(query.recNo(), 1);
    QCOMPARE(id(query), 1);
    QCOMPARE(query.recordCount(), rows);
    const QList<int> ids = idsOf(query);
    QCOMPARE(ids.size(), rows);
    QCOMPARE(ids.first(), 1);
    QCOMPARE(ids.last(), rows);
}

void TestLargeRows::calculatedFieldsOfFarRows()
{
    Fixture db;
    fill(db.connection);
    Query query(db.connection, QStringLiteral("Q"));
    // The true in the second entry marks No. as calculated. It is not among the selected columns,
    // so its values come from the function set below.
    query.declareFields({{QStringLiteral("id"), FieldType::Integer, 0, false},
                         {QStringLiteral("No."), FieldType::Integer, 0, true}});
    query.setSql({QStringLiteral("SELECT id FROM many ORDER BY id")});
    // The record number has to be that of the row being calculated. With the cursor's own, every
    // row asked for by valueAt would get the same number.
    query.setOnCalcFields([](Dataset &d) { d.fieldByName(QStringLiteral("No.")).setAsInteger(d.recNo()); });
    query.prepare();
    query.open();
    const int numberField = query.fieldByName(QStringLiteral("No.")).index();
    // Rows in valueAt count from 0 and record numbers from 1, so row 4100 gives 4101.
    QCOMPARE(query.valueAt(4100, numberField).toInt(), 4101);
    // Every other row once, so that the first ones are read again.
    for (int row = 0; row < 5000; row += 7)
        QCOMPARE(query.valueAt(row, numberField).toInt(), row + 1);
    QCOMPARE(query.valueAt(0, numberField).toInt(), 1);
    QCOMPARE(query.valueAt(4100, numberField).toInt(), 4101);
    // Rows 0 to 4999 exist; a row past the end gives a null value and no error.
    QVERIFY(query.valueAt(5000, numberField).isNull());

    // A locate on a calculated field finds its row too.
    QVERIFY(query.locate(QStringLiteral("No."), {4500}));
    QCOMPARE(id(query), 4500);
}

void TestLargeRows::viewsCountAsFarAsRead()
{
    Fixture db;
    fill(db.connection);
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("many"));
    table.open();
    // This has to come before the calls that ask for far rows. It returns at least the row asked
    // for, but fewer than all 5000, which shows that opening does not read the whole table.
    const int first = table.rowsKnown(1);
    QVERIFY(first >= 1);
    QVERIFY(first < 5000);
    QVERIFY(!table.allRowsKnown());
    QVERIFY(table.rowsKnown(300) >= 300);
    // Row 2999 is id 3000, an even one with a picture. Row 2998, asked for next, is id 2999, whose
    // picture is NULL and comes back empty.
    QCOMPARE(table.pictureAt(2999, table.fieldByName(QStringLiteral("pic")).index()),
             QByteArray(8, char('a' + 3000 % 26)));
    QVERIFY(table.pictureAt(2998, table.fieldByName(QStringLiteral("pic")).index()).isEmpty());
    // Asking for more rows than exist reads to the end and gives the real number, and from then on
    // all rows count as known.
    QCOMPARE(table.rowsKnown(6000), 5000);
    QVERIFY(table.allRowsKnown());
}

void TestLargeRows::anotherProgramStoresWhileOpen_data()
{
    QTest::addColumn<bool>("table");
    QTest::addColumn<int>("moved");
    QTest::newRow("table, just opened") << true << 0;
    QTest::newRow("table, partly read") << true << 100;
    QTest::newRow("query, just opened") << false << 0;
    QTest::newRow("query, partly read") << false << 100;
    // 5000 rows on from record 1 is past the last row, so here the query has been read to its end.
    QTest::newRow("query, at the end") << false << 5000;
}

void TestLargeRows::anotherProgramStoresWhileOpen()
{
    QFETCH(bool, table);
    QFETCH(int, moved);
    Fixture db;
    fill(db.connection);
    std::unique_ptr<Dataset> data = open(db.connection, table);
    data->moveBy(moved);
    // BEGIN IMMEDIATE asks for the write lock at once, and in SQLite's rollback journal mode
    // COMMIT also fails while another connection is still reading. An empty result thus shows that
    // the open dataset held no lock in the way.
    QCOMPARE(otherProgramRuns(db.connection.databaseFile(),
                              {QStringLiteral("BEGIN IMMEDIATE"),
                               QStringLiteral("INSERT INTO many VALUES (6000, 'new', NULL)"),
                               QStringLiteral("COMMIT")}),
             QString());
    QSqlQuery stored = db.connection.exec(QStringLiteral("SELECT count(*) FROM many"));
    QVERIFY(stored.next());
    QCOMPARE(stored.value(0).toInt(), 5001);
}

void TestLargeRows::queryKeepsItsRowsWhenAnotherProgramWrites()
{
    Fixture db;
    fill(db.connection);
    Query query(db.connection, QStringLiteral("Q"));
    query.setSql({QStringLiteral("SELECT id FROM many ORDER BY id")});
    query.prepare();
    query.open();
    QCOMPARE(idsOf(query).size(), 5000); // read to the end, then back to the start

    QCOMPARE(
        otherProgramRuns(db.connection.databaseFile(), {QStringLiteral("DELETE FROM many WHERE id <= 10")}),
        QString());
    // The ids 1 to 10 are gone from the file, but all rows had been read before the delete, so the
    // query goes on showing them.
    query.first();
    QCOMPARE(id(query), 1);
    QCOMPARE(query.recordCount(), 5000);
    query.last();
    QCOMPARE(id(query), 5000);
    // Record 5000 - 4990 = 10, again one of the deleted rows, this time reached from the end.
    query.moveBy(-4990);
    QCOMPARE(id(query), 10);
    const QList<int> ids = idsOf(query);
    QCOMPARE(ids.size(), 5000);
    // Turning the list into a set drops repeated ids, so equal sizes mean that no row was seen
    // twice.
    QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), 5000);
    QCOMPARE(ids.first(), 1);
    QCOMPARE(ids.last(), 5000);
}

void TestLargeRows::rowsReadBeforeAnotherProgramsWriteAreDropped()
{
    // Only the first rows were read when another program deleted some: the rest cannot be those of the
    // opening, so every row is of the new state, none of the old.
    Fixture db;
    fill(db.connection);
    Query query(db.connection, QStringLiteral("Q"));
    query.setSql({QStringLiteral("SELECT id FROM many ORDER BY id")});
    query.prepare();
    DataSource source(QStringLiteral("DS"));
    source.setDataset(&query);
    query.open();
    query.moveBy(5);
    QCOMPARE(id(query), 6);
    QCOMPARE(
        otherProgramRuns(db.connection.databaseFile(), {QStringLiteral("DELETE FROM many WHERE id <= 10")}),
        QString());
    QSignalSpy changed(&source, &DataSource::dataChanged);

    // Counts on from record 6, although that row is gone: 6 + 100 = 106. Of the rows left, record
    // r has id r + 10, hence 116.
    query.moveBy(100);
    QCOMPARE(query.recNo(), 106);
    QCOMPARE(id(query), 116);
    QCOMPARE(query.recordCount(), 4990);
    query.first();
    QCOMPARE(id(query), 11);
    const QList<int> ids = idsOf(query);
    QCOMPARE(ids.size(), 4990);
    QCOMPARE(ids.first(), 11);
    QCOMPARE(ids.last(), 5000);
    // The bound controls hear of it once the moves are done.
    QTRY_VERIFY(changed.count() >= 1);
}

// Makes a main without a GUI, yet with an application object and its event loop, which QTRY_VERIFY
// runs while it waits for the signal.
QTEST_GUILESS_MAIN(TestLargeRows)
#include "tst_largerows.moc"
