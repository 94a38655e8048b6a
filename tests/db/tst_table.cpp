/*
 * Exercises Table on the items table of a fresh fixture: inserting, posting, deleting and updating
 * rows, and what is left after a refused step. Each test opens its own Fixture and Table, then
 * checks the cursor and fields through the Table. Where the stored result matters, it is read back
 * by a plain query on the same connection, so that a Table showing the wrong rows cannot hide it.
 * The fixture starts with four rows, ids 1 to 4, and the name field is 10 characters wide.
 */
#include "DatabaseError.h"
#include "DbFixture.h"
#include "Table.h"

#include <QSqlQuery>
#include <QTest>

using namespace DbTest;

class TestTable : public QObject
{
    Q_OBJECT
private slots:
    void writesAreCutToWidth();
    void writeOutsideInsertFails();
    void postAppendsAndDeleteMovesOn();
    void failedPostKeepsTableUnchanged();
    void updateWhereWritesInPlace();
};

void TestTable::writesAreCutToWidth()
{
    Fixture db;
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("items"));
    table.open();
    QCOMPARE(table.fieldByName(QStringLiteral("name")).width(), 10);
    table.insert();
    table.fieldByName(QStringLiteral("id")).setAsInteger(7);
    // The first 10 characters are Ñandú-and-. Ñ and ú take two bytes each in UTF-8, so a cut at 10
    // bytes would give a shorter text.
    table.fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("Ñandú-and-much-more"));
    table.post();
    QSqlQuery stored = db.connection.exec(QStringLiteral("SELECT name FROM items WHERE id = 7"));
    QVERIFY(stored.next());
    QCOMPARE(stored.value(0).toString(), QStringLiteral("Ñandú-and-"));
}

void TestTable::writeOutsideInsertFails()
{
    Fixture db;
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("items"));
    table.open();
    QVERIFY_THROWS_EXCEPTION(ProgramError,
                             table.fieldByName(QStringLiteral("name")).setAsString(QStringLiteral("x")));
    // The refused write leaves the first row, current since open(), with its old name.
    QCOMPARE(table.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("Default2"));
}

void TestTable::postAppendsAndDeleteMovesOn()
{
    Fixture db;
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("items"));
    table.open();
    table.insert();
    table.fieldByName(QStringLiteral("id")).setAsInteger(5);
    table.post();
    // Four rows and the new one; recNo() counts from 1, so 5 means the posted row is both last and
    // current.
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
    // The inner select puts the rows in rowid order before group_concat joins them, so the text
    // shows which rows remain and in what order.
    QSqlQuery ids = db.connection.exec(
        QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM items ORDER BY rowid)"));
    ids.next();
    QCOMPARE(ids.value(0).toString(), QStringLiteral("1,3,4"));

    // A delete-as-you-go loop ends: deleting every row leaves an empty table at end-of-data.
    table.first();
    // No next() belongs in this loop: deleteRecord() already moves to the following row, and a
    // further step would leave rows behind.
    while (!table.eof())
        table.deleteRecord();
    QVERIFY(table.isEmpty());
    // With no current row there is nothing to delete, and that counts as a program error.
    QVERIFY_THROWS_EXCEPTION(ProgramError, table.deleteRecord());
}

void TestTable::failedPostKeepsTableUnchanged()
{
    Fixture db;
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("items"));
    table.open();
    table.insert();
    table.fieldByName(QStringLiteral("id")).setAsInteger(2); // id is unique
    // errorOf gives a null string when nothing was thrown, so isNull() tells success from an
    // error.
    const QString message = errorOf([&] { table.post(); });
    QVERIFY2(!message.isNull(), "no error");
    QVERIFY2(message.contains(QStringLiteral("UNIQUE")), qPrintable(message));
    QCOMPARE(table.recordCount(), 4);
    table.first(); // browsing again, not stuck in the insert
    QCOMPARE(table.fieldByName(QStringLiteral("id")).asInteger(), 1);
}

void TestTable::updateWhereWritesInPlace()
{
    Fixture db;
    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("items"));
    table.open();
    // The rowid is part of the text so that a row deleted and inserted again could not pass for
    // one updated in place.
    const auto rows = [&db] {
        QSqlQuery all = db.connection.exec(QStringLiteral(
            "SELECT group_concat(rowid || ':' || id || ':' || name, ' ') FROM (SELECT rowid, * FROM items "
            "ORDER BY rowid)"));
        all.next();
        return all.value(0).toString();
    };
    QVERIFY(table.locate(QStringLiteral("id"), {3}));
    // The cursor is on id 3 while id 2 is written; the result is the number of rows changed.
    QCOMPARE(table.updateWhere(QStringLiteral("id"), {2}, QStringLiteral("name"), QStringLiteral("Ñandú")),
             1);
    QCOMPARE(rows(), QStringLiteral("1:1:Default2 2:2:Ñandú 3:3:default 4:4:K'in"));
    // The cursor stays where it was; the rows read show the new value.
    QCOMPARE(table.fieldByName(QStringLiteral("id")).asInteger(), 3);
    table.prior();
    QCOMPARE(table.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("Ñandú"));
    // No row matching is not an error; the count is 0.
    QCOMPARE(table.updateWhere(QStringLiteral("id"), {9}, QStringLiteral("name"), QStringLiteral("x")), 0);

    // Too long for the field: refused whole, nothing written.
    const QString error = errorOf([&] {
        // eleven-char has 11 characters for a width of 10. Unlike setAsString(), which cuts,
        // updateWhere() refuses, and its message quotes the text.
        table.updateWhere(QStringLiteral("id"), {1}, QStringLiteral("name"), QStringLiteral("eleven-char"));
    });
    QVERIFY2(error.contains(QStringLiteral("eleven-char")), qPrintable(error));
    QCOMPARE(rows(), QStringLiteral("1:1:Default2 2:2:Ñandú 3:3:default 4:4:K'in"));
}

QTEST_GUILESS_MAIN(TestTable)
#include "tst_table.moc"
