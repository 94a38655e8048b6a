/*
 * Checks a Connection and the datasets on it at their edges: closing, missing or corrupt files,
 * engine errors, locks between two connections, and rollback. Each test builds its own Fixture or
 * temporary directory, so none depends on rows another left behind. Failures are observed through
 * errorOf, which yields the message, or codeAndFileOf, which yields the engine code and the file.
 * The lock tests put a second Connection on the fixture's file and let one side hold the lock
 * while the other tries to work. Expected rows rest on the fixture's four items: 1 Default2, 2
 * Default, 3 default, 4 K'in.
 */
#include "DatabaseError.h"
#include "DbFixture.h"
#include "Query.h"
#include "Table.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace DbTest;

// Qt Test runs each private slot as a test; a slot ending in _data is no test itself but supplies
// the rows for the slot of the same name.
class TestConnection : public QObject
{
    Q_OBJECT
private slots:
    void closingConnectionClosesDatasets();
    void missingFileIsNotCreated();
    void corruptFileIsAnError();
    void engineErrorsCarryEngineText();
    void rollbackRestoresTableRows();
    void errorsCarryTheEngineCodeAndTheFile();
    void anotherConnectionsLockIsWaitedForThenReported();
    void aLockedFileIsNoCorruptOne();
    void readsUnderAnotherConnectionsLockCarryTheEngineCode_data();
    void readsUnderAnotherConnectionsLockCarryTheEngineCode();
    void readHandsEveryRowInOrder_data();
    void readHandsEveryRowInOrder();
    void readReportsAnErrorMetWhileStepping();
};

void TestConnection::closingConnectionClosesDatasets()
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
    // Drops what opening logged, so that the list checked below holds only events caused by the
    // close.
    log.entries.clear();
    db.connection.close();
    QVERIFY(!query.isOpen());
    QVERIFY(!table.isOpen());
    QVERIFY(log.entries.isEmpty());
    // A closed query refuses to move: this is misuse by the caller, hence ProgramError and not
    // DatabaseError.
    QVERIFY_THROWS_EXCEPTION(ProgramError, query.next());
}

void TestConnection::missingFileIsNotCreated()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing.sqlite"));
    Connection connection(QStringLiteral("C"));
    // Setting the path must not touch the disk. SQLite by default creates a missing file on
    // opening, so the last check would fail if the connection left that default in place.
    connection.setDatabaseFile(path);
    const QString message = errorOf([&] { connection.open(); });
    // A null message stands for "nothing was thrown", which is kept apart from an error whose text
    // is wrong.
    QVERIFY2(!message.isNull(), "no error");
    QVERIFY2(message.contains(QStringLiteral("missing.sqlite")), qPrintable(message));
    QVERIFY(!QFile::exists(path));
}

void TestConnection::corruptFileIsAnError()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.sqlite"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 4096 bytes without SQLite's file header. The engine looks at the content only when it first
    // reads, so an error from open() shows that opening includes a read.
    file.write(QByteArray(4096, 'x'));
    // Closing flushes the buffered bytes; without it the connection could meet an empty file,
    // which SQLite accepts as a new database.
    file.close();
    Connection connection(QStringLiteral("C"));
    connection.setDatabaseFile(path);
    const QString message = errorOf([&] { connection.open(); });
    QVERIFY2(!message.isNull(), "no error");
    QVERIFY2(message.contains(QStringLiteral("not a database")), qPrintable(message));
    QVERIFY(!connection.isOpen());
}

namespace {

// The DatabaseError that action raises, as code and file; {0, ""} when it raises none.
std::pair<int, QString> codeAndFileOf(const std::function<void()> &action)
{
    // Other exception types pass through, so a ProgramError ends the test as unexpected and is not
    // mistaken for "no error".
    try {
        action();
    } catch (const DatabaseError &error) {
        return {error.nativeCode(), error.databaseFile()};
    }
    return {0, QString()};
}

} // namespace

void TestConnection::errorsCarryTheEngineCodeAndTheFile()
{
    Fixture db;
    const QString file = db.connection.databaseFile();
    // Created before the pages are counted, because the table itself takes up space in the file.
    db.connection.exec(QStringLiteral("CREATE TABLE big (b BLOB)"));
    QSqlQuery pages = db.connection.exec(QStringLiteral("PRAGMA page_count"));
    QVERIFY(pages.next());
    // Freezes the file at its present size. A blob of 100000 bytes exceeds SQLite's largest page,
    // 65536 bytes, so storing it needs further pages and fails with 13.
    db.connection.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.value(0).toInt()));
    // 13: the engine's code for a full database or disk; 1: its code for an error in the SQL.
    QCOMPARE(codeAndFileOf(
                 [&] { db.connection.exec(QStringLiteral("INSERT INTO big VALUES (zeroblob(100000))")); }),
             std::make_pair(13, file));
    QCOMPARE(codeAndFileOf([&] { db.connection.exec(QStringLiteral("SELEC 1")); }), std::make_pair(1, file));
    // The same failure inside a transaction: commit() is not reached, and the exception leaves
    // through the destructor of the transaction. Code and file must survive that unwinding.
    QCOMPARE(codeAndFileOf([&] {
                 Connection::Transaction transaction(db.connection);
                 db.connection.exec(QStringLiteral("INSERT INTO big VALUES (zeroblob(100000))"));
                 transaction.commit();
             }),
             std::make_pair(13, file));
    // The layer's own errors are no engine errors and carry no code.
    QVERIFY_THROWS_EXCEPTION(ProgramError, db.connection.setDatabaseFile(file));
}

void TestConnection::anotherConnectionsLockIsWaitedForThenReported()
{
    Fixture db;
    QSqlQuery timeout = db.connection.exec(QStringLiteral("PRAGMA busy_timeout"));
    QVERIFY(timeout.next());
    // The wait is read back from the engine, in milliseconds, so the failing attempt below takes
    // about two seconds.
    QCOMPARE(timeout.value(0).toInt(), 2000);

    Connection other(QStringLiteral("other"));
    other.setDatabaseFile(db.connection.databaseFile());
    other.open();
    // Runs no statement of its own, yet the second transaction is refused: beginning one already
    // takes the lock. It must stay in scope until the check is done.
    Connection::Transaction holding(other);
    // 5: the engine's code for a database locked by another connection; nothing of ours began.
    QCOMPARE(codeAndFileOf([&] { Connection::Transaction mine(db.connection); }),
             std::make_pair(5, db.connection.databaseFile()));
}

void TestConnection::aLockedFileIsNoCorruptOne()
{
    Fixture db;
    // Run as plain SQL because the lock has to keep readers out too, so that opening the file
    // fails and not just writing to it.
    db.connection.exec(QStringLiteral("BEGIN EXCLUSIVE")); // nobody else may even read
    Connection other(QStringLiteral("other"));
    other.setDatabaseFile(db.connection.databaseFile());
    // 5: the engine's code for a database locked by another connection.
    try {
        other.open();
        QFAIL("opened a file another connection holds locked");
    } catch (const DatabaseError &error) {
        // The exact engine text is compared, so a locked file cannot pass as "not a database", the
        // message corruptFileIsAnError expects.
        QCOMPARE(error.message(), QStringLiteral("database is locked"));
        QCOMPARE(error.nativeCode(), 5);
        QCOMPARE(error.databaseFile(), db.connection.databaseFile());
    }
    QVERIFY(!other.isOpen());
    // Once the lock is gone the same Connection object opens, so the failed attempt must leave
    // nothing behind that blocks a retry.
    db.connection.exec(QStringLiteral("ROLLBACK"));
    other.open();
    QVERIFY(other.isOpen());
}

namespace {

// The ways of reading under test; each is a data row that the switch in the test turns into a
// call.
enum class Reader { QueryOpen, TableOpen, ForwardRead, Lookup };

} // namespace

// Lets QTest carry the enum in a QVariant column. The macro specialises a Qt template, so it has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Reader)

void TestConnection::readsUnderAnotherConnectionsLockCarryTheEngineCode_data()
{
    QTest::addColumn<Reader>("reader");
    QTest::newRow("opening a query") << Reader::QueryOpen;
    QTest::newRow("opening a table") << Reader::TableOpen;
    QTest::newRow("a forward read") << Reader::ForwardRead;
    QTest::newRow("a lookup") << Reader::Lookup;
}

void TestConnection::readsUnderAnotherConnectionsLockCarryTheEngineCode()
{
    QFETCH(Reader, reader);
    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    query.setSql({QStringLiteral("SELECT id, name FROM items")});
    query.prepare(); // compiled before the lock: the failure is the read's own
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("items"));
    // Reported at once rather than after the wait; the code is the same.
    db.connection.exec(QStringLiteral("PRAGMA busy_timeout = 0"));

    Connection other(QStringLiteral("other"));
    other.setDatabaseFile(db.connection.databaseFile());
    // Opened before it takes the lock itself; from the next statement on, the fixture's connection
    // is the one kept out.
    other.open();
    other.exec(QStringLiteral("BEGIN EXCLUSIVE")); // nobody else may even read
    // Kept as one callable because it runs twice on the same objects: under the lock and after its
    // release.
    const std::function<void()> read = [&] {
        switch (reader) {
        case Reader::QueryOpen:
            query.open();
            break;
        case Reader::TableOpen:
            table.open();
            break;
        case Reader::ForwardRead:
            // The callback does nothing: only the stepping matters, since that is where the lock
            // is met.
            db.connection.read(QStringLiteral("SELECT id FROM items"), {}, [](const QSqlQuery &) {});
            break;
        case Reader::Lookup:
            db.connection.exec(QStringLiteral("SELECT name FROM items WHERE id = ?"), {2});
            break;
        }
    };
    // 5: the engine's code for a database locked by another connection.
    QCOMPARE(codeAndFileOf(read), std::make_pair(5, db.connection.databaseFile()));

    // After the release the same reader must succeed, giving code 0 and no file. A query or table
    // whose open failed is therefore still usable.
    other.exec(QStringLiteral("ROLLBACK"));
    QCOMPARE(codeAndFileOf(read), std::make_pair(0, QString()));
}

void TestConnection::readHandsEveryRowInOrder_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("every row") << "SELECT id, name FROM items ORDER BY id DESC" << QVariantList{}
                               << QStringList{"4 K'in", "3 default", "2 Default", "1 Default2"};
    // id > 1 leaves 2, 3 and 4, and name <> 'default' removes 3 but keeps 2, as the comparison
    // respects case. Were the values bound the other way round, no id would exceed 'default' and
    // no row would come back.
    QTest::newRow("values bound in order")
        << "SELECT id, name FROM items WHERE id > ? AND name <> ? ORDER BY id" << QVariantList{1, "default"}
        << QStringList{"2 Default", "4 K'in"};
    // An empty result is no error; the callback is simply not called.
    QTest::newRow("no rows") << "SELECT id, name FROM items WHERE id > 9" << QVariantList{} << QStringList{};
}

void TestConnection::readHandsEveryRowInOrder()
{
    QFETCH(QString, sql);
    QFETCH(QVariantList, values);
    QFETCH(QStringList, expected);
    Fixture db;
    QStringList rows;
    // The callback gets the statement positioned on the current row and copies the values out, as
    // the position moves on with the next step.
    db.connection.read(sql, values, [&rows](const QSqlQuery &row) {
        rows.append(row.value(0).toString() + ' ' + row.value(1).toString());
    });
    QCOMPARE(rows, expected);
}

void TestConnection::readReportsAnErrorMetWhileStepping()
{
    Fixture db;
    // The third row overflows while the statement steps, after two rows were handed out.
    QStringList rows;
    const auto read = [&] {
        // For id 3 the expression reaches the smallest 64-bit integer, whose absolute value does
        // not fit, so abs() fails there. Ids 1 and 2 come back unchanged.
        db.connection.read(
            QStringLiteral("SELECT abs(CASE WHEN id = 3 THEN -9223372036854775807 - 1 ELSE id END) "
                           "FROM items ORDER BY id"),
            {}, [&rows](const QSqlQuery &row) { rows.append(row.value(0).toString()); });
    };
    const QString message = errorOf(read);
    QVERIFY2(message.contains(QStringLiteral("integer overflow")), qPrintable(message));
    // Must be compared before read runs again, as the second run appends to the same list.
    QCOMPARE(rows, (QStringList{"1", "2"}));
    QCOMPARE(codeAndFileOf(read), std::make_pair(1, db.connection.databaseFile()));
}

void TestConnection::engineErrorsCarryEngineText()
{
    Fixture db;
    // The table name is unknown to the fixture's file; creating the Table object is fine and only
    // open() reports it.
    Table table(db.connection, QStringLiteral("TBL_GENERAL"), QStringLiteral("t_general"));
    const QString message = errorOf([&] { table.open(); });
    QVERIFY2(!message.isNull(), "no error");
    QVERIFY2(message.contains(QStringLiteral("no such table: t_general")), qPrintable(message));
    Query query(db.connection, QStringLiteral("Q"));
    query.setSql({QStringLiteral("SELEC id FROM items")});
    QVERIFY_THROWS_EXCEPTION(DatabaseError, query.prepare());
    // Opening after a failed prepare() compiles again and fails again; the query must not count as
    // open.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, query.open());
    QVERIFY(!query.isOpen());
}

void TestConnection::rollbackRestoresTableRows()
{
    Fixture db;
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("items"));
    table.open();
    try {
        Connection::Transaction transaction(db.connection);
        // Deletes item 1, then tries to add a second row with id 3. The delete works and the post
        // fails, so the rollback has a finished change to undo.
        table.first();
        table.deleteRecord();
        table.insert();
        table.fieldByName(QStringLiteral("id")).setAsInteger(3);
        table.post(); // violates the key: the transaction is rolled back
        transaction.commit();
        QFAIL("no error");
    } catch (const DatabaseError &) {
    }
    // The table's own rows must follow the rollback, not just the file: without a re-read, the
    // deleted row would still be absent here.
    QCOMPARE(table.recordCount(), 4);
    table.first();
    QCOMPARE(table.fieldByName(QStringLiteral("id")).asInteger(), 1);
    QSqlQuery count = db.connection.exec(QStringLiteral("SELECT count(*) FROM items"));
    count.next();
    QCOMPARE(count.value(0).toInt(), 4);

    // An insert under way when the transaction ends is dropped, not stored by the re-read.
    {
        // The scope ends with neither post() nor commit(), so the row with id 8 exists only in the
        // table's edit state.
        Connection::Transaction transaction(db.connection);
        table.insert();
        table.fieldByName(QStringLiteral("id")).setAsInteger(8);
    }
    QCOMPARE(table.recordCount(), 4);
    // Setting a field with no insert or edit under way is refused, which shows that the pending
    // insert is really gone.
    QVERIFY_THROWS_EXCEPTION(ProgramError, table.fieldByName(QStringLiteral("id")).setAsInteger(9));
    QSqlQuery after = db.connection.exec(QStringLiteral("SELECT count(*) FROM items"));
    after.next();
    QCOMPARE(after.value(0).toInt(), 4);
}

// Supplies main() with an application object but no GUI. The moc file is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
