// A long query's result copied in the background: the rows shown stay those of one moment, our own stores
// neither wait for the copy nor mix with it, closing while it runs ends at once, and a locate on the copy
// lands where reading every row would.
#include "Connection.h"
#include "DataSource.h"
#include "DatabaseError.h"
#include "DbFixture.h"
#include "Locate.h"
#include "Query.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <memory>

using namespace DbTest;

namespace {

constexpr int kRows = 3000;

// The table many: ids 1 to 3000 in stored order, key "T<id / 7>" so that every key but the last stands for
// seven rows, and names that sort otherwise.
void fill(Connection &connection)
{
    Connection::Transaction transaction(connection);
    connection.exec(QStringLiteral("CREATE TABLE many (id INTEGER, k VARCHAR(20), name VARCHAR(20))"));
    QSqlQuery insert(connection.database());
    insert.prepare(QStringLiteral("INSERT INTO many VALUES (?, ?, ?)"));
    for (int id = 1; id <= kRows; ++id) {
        insert.addBindValue(id);
        insert.addBindValue(QStringLiteral("T%1").arg(id / 7));
        insert.addBindValue(QStringLiteral("n%1").arg((id * 7919) % kRows));
        insert.exec();
    }
    transaction.commit();
}

// Another program on the same file, which waits for no lock.
QString otherProgramRuns(const QString &file, const QString &sql)
{
    const QString name = QStringLiteral("other-program");
    QString error;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        if (!db.open())
            return db.lastError().text();
        QSqlQuery query(db);
        if (!query.exec(sql))
            error = query.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return error;
}

std::unique_ptr<Query> openQuery(Connection &connection, const QString &sql)
{
    auto query = std::make_unique<Query>(connection, QStringLiteral("Q"));
    query->setSql({sql});
    query->prepare();
    query->open();
    return query;
}

QList<int> idsOf(Dataset &dataset)
{
    QList<int> ids;
    for (dataset.first(); !dataset.eof(); dataset.next())
        ids.append(dataset.fieldByName(QStringLiteral("id")).asInteger());
    return ids;
}

// A result that takes the engine a few seconds: every row of many with every other.
const QString kLongResult = QStringLiteral("SELECT a.id AS id, b.id AS other FROM many a, many b");
// One that takes it far longer than a lock is waited for.
const QString kLongerResult = kLongResult + QStringLiteral(", (SELECT id FROM many LIMIT 3) c");

} // namespace

class TestBackgroundCopy : public QObject
{
    Q_OBJECT
private slots:
    void aWalkBeforeTheCopyReadsEveryRowInOrder();
    void rowsStayThoseOfOneMoment_data();
    void rowsStayThoseOfOneMoment();
    void ourStoreDuringTheCopyNeitherWaitsNorMixes_data();
    void ourStoreDuringTheCopyNeitherWaitsNorMixes();
    void closingWhileTheCopyRunsEndsAtOnce_data();
    void closingWhileTheCopyRunsEndsAtOnce();
    void locateOnTheCopyLandsWhereReadingEveryRowWould_data();
    void locateOnTheCopyLandsWhereReadingEveryRowWould();
};

void TestBackgroundCopy::aWalkBeforeTheCopyReadsEveryRowInOrder()
{
    Fixture db;
    fill(db.connection);
    std::unique_ptr<Query> query =
        openQuery(db.connection, QStringLiteral("SELECT id FROM many ORDER BY name, id"));
    QVERIFY(query->rowsPending());
    // The rows past the first ones come from the engine window by window, read ahead, while the copy is
    // still to come: no event is processed during the walk.
    QList<int> walked;
    for (int i = 0; i < 2000; ++i, query->next())
        walked.append(query->fieldByName(QStringLiteral("id")).asInteger());
    QVERIFY(query->rowsPending());
    QList<int> expected;
    db.connection.read(QStringLiteral("SELECT id FROM many ORDER BY name, id LIMIT 2000"), {},
                       [&expected](const QSqlQuery &row) { expected.append(row.value(0).toInt()); });
    QCOMPARE(walked, expected);
    // And back: the rows read before are the same.
    query->moveBy(-1500);
    QCOMPARE(query->fieldByName(QStringLiteral("id")).asInteger(),
             expected.at(500)); // the walk ended past 2000
}

void TestBackgroundCopy::rowsStayThoseOfOneMoment_data()
{
    QTest::addColumn<bool>("beforeTheCopy"); // the other program writes before the copy is made, or after
    QTest::addColumn<int>("expectedRows");
    QTest::addColumn<int>("expectedFirst");
    // The copy then shows the new state, and the rows shown before it are dropped rather than mixed.
    QTest::newRow("written before the copy is made") << true << kRows - 10 << 11;
    // The copy was taken first: the rows stay those of the opening.
    QTest::newRow("written after the copy is taken") << false << kRows << 1;
}

void TestBackgroundCopy::rowsStayThoseOfOneMoment()
{
    QFETCH(bool, beforeTheCopy);
    QFETCH(int, expectedRows);
    QFETCH(int, expectedFirst);
    Fixture db;
    fill(db.connection);
    std::unique_ptr<Query> query =
        openQuery(db.connection, QStringLiteral("SELECT id FROM many ORDER BY id"));
    DataSource source(QStringLiteral("DS"));
    source.setDataset(query.get());
    QVERIFY(query->rowsPending());
    query->moveBy(99); // a row past the first ones, read while the copy is still to come
    QCOMPARE(query->fieldByName(QStringLiteral("id")).asInteger(), 100);

    const QString deleteSome = QStringLiteral("DELETE FROM many WHERE id <= 10");
    if (beforeTheCopy)
        QCOMPARE(otherProgramRuns(db.connection.databaseFile(), deleteSome), QString());
    QTRY_VERIFY(!query->rowsPending());
    if (!beforeTheCopy)
        QCOMPARE(otherProgramRuns(db.connection.databaseFile(), deleteSome), QString());

    const QList<int> ids = idsOf(*query);
    QCOMPARE(ids.size(), expectedRows);
    QCOMPARE(query->recordCount(), expectedRows);
    QCOMPARE(ids.first(), expectedFirst);
    QCOMPARE(ids.last(), kRows);
    QCOMPARE(QSet<int>(ids.begin(), ids.end()).size(), expectedRows);
}

void TestBackgroundCopy::ourStoreDuringTheCopyNeitherWaitsNorMixes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("sql");
    QTest::newRow("a table the query does not read") << QStringLiteral("notes") << kLongerResult;
    QTest::newRow("the table the query reads") << QStringLiteral("many") << kLongResult;
}

void TestBackgroundCopy::ourStoreDuringTheCopyNeitherWaitsNorMixes()
{
    QFETCH(QString, table);
    QFETCH(QString, sql);
    Fixture db;
    fill(db.connection);
    db.connection.exec(QStringLiteral("CREATE TABLE notes (id INTEGER)"));
    std::unique_ptr<Query> query = openQuery(db.connection, sql);
    QTest::qWait(200); // the copy is under way, holding its read of the file
    QVERIFY(query->rowsPending());

    // Were the store to wait for the copy, the engine would give up on the lock after two seconds.
    QString error;
    try {
        Connection::Transaction transaction(db.connection);
        db.connection.aboutToWrite(table);
        db.connection.exec(QStringLiteral("INSERT INTO %1 (id) VALUES (%2)").arg(table).arg(kRows + 1));
        transaction.commit();
    } catch (const DatabaseError &e) {
        error = e.message();
    }
    QCOMPARE(error, QString());
    QSqlQuery stored = db.connection.exec(QStringLiteral("SELECT count(*) FROM %1").arg(table));
    QVERIFY(stored.next());
    QCOMPARE(stored.value(0).toInt(), table == QLatin1String("many") ? kRows + 1 : 1);
    stored.finish();
    if (table != QLatin1String("many"))
        return;
    // Rows of the opening: the stored row is in none of them.
    query->last();
    QCOMPARE(query->recordCount(), kRows * kRows);
    QCOMPARE(query->fieldByName(QStringLiteral("id")).asInteger(), kRows);
    QVERIFY(!query->locate(QStringLiteral("id"), {kRows + 1}));
}

void TestBackgroundCopy::closingWhileTheCopyRunsEndsAtOnce_data()
{
    QTest::addColumn<bool>("closeConnection"); // or destroy the query
    QTest::newRow("the dictionary closes") << true;
    QTest::newRow("the query goes") << false;
}

void TestBackgroundCopy::closingWhileTheCopyRunsEndsAtOnce()
{
    QFETCH(bool, closeConnection);
    Fixture db;
    fill(db.connection);
    std::unique_ptr<Query> query = openQuery(db.connection, kLongResult);
    QTest::qWait(200);
    QVERIFY(query->rowsPending());
    if (closeConnection) {
        db.connection.close();
        QVERIFY(!query->isOpen());
    } else {
        query.reset();
    }
    // The copy no longer holds the file: another program can write at once.
    QCOMPARE(otherProgramRuns(db.connection.databaseFile(), QStringLiteral("DELETE FROM many WHERE id = 1")),
             QString());
    QTest::qWait(50); // nothing left over delivers into what is gone
}

void TestBackgroundCopy::locateOnTheCopyLandsWhereReadingEveryRowWould_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<bool>("partial");
    const QString byKey = QStringLiteral("ORDER BY k");
    const QString byName = QStringLiteral("ORDER BY name");
    QTest::newRow("first of equal keys") << byKey << "k" << QVariantList{"T1"} << false;
    QTest::newRow("typed beginning, equal keys") << byKey << "k" << QVariantList{"T1"} << true;
    QTest::newRow("typed beginning, later") << byKey << "k" << QVariantList{"T42"} << true;
    QTest::newRow("typed beginning, in another order") << byName << "k" << QVariantList{"T42"} << true;
    QTest::newRow("nothing typed") << byName << "k" << QVariantList{""} << true;
    QTest::newRow("no such beginning") << byKey << "k" << QVariantList{"X"} << true;
    QTest::newRow("case counts") << byKey << "k" << QVariantList{"t1"} << true;
    QTest::newRow("a number") << byName << "id" << QVariantList{2024} << false;
    QTest::newRow("two fields") << byName << "k;id" << QVariantList{"T5", 38} << false;
}

void TestBackgroundCopy::locateOnTheCopyLandsWhereReadingEveryRowWould()
{
    QFETCH(QString, order);
    QFETCH(QString, fields);
    QFETCH(QVariantList, values);
    QFETCH(bool, partial);
    Fixture db;
    fill(db.connection);
    const QString sql = QStringLiteral("SELECT id, k, name FROM many ") + order;
    const LocateOption option = partial ? LocateOption::PartialKey : LocateOption::None;

    // Where it must land: the first row, in the query's order, that a plain comparison finds.
    std::unique_ptr<Query> plain = openQuery(db.connection, sql);
    const QStringList names = fields.split(QLatin1Char(';'));
    int expected = -1;
    int row = 0;
    for (plain->first(); !plain->eof() && expected < 0; plain->next(), ++row) {
        bool all = true;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const Field &field = plain->fieldByName(names.at(i));
            all = all && Locate::matchesValue(field.type(), field.value(), values.at(i),
                                              partial && i == names.size() - 1);
        }
        if (all)
            expected = row + 1;
    }
    plain.reset();

    std::unique_ptr<Query> copied = openQuery(db.connection, sql);
    QTRY_VERIFY(!copied->rowsPending()); // the locate is answered by the engine on the copy
    const bool found = copied->locate(fields, values, option);
    QCOMPARE(found, expected > 0);
    if (found)
        QCOMPARE(copied->recNo(), expected);
}

QTEST_GUILESS_MAIN(TestBackgroundCopy)
#include "tst_backgroundcopy.moc"
