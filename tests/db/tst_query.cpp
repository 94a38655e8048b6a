/*
 * Exercises Query against a fresh Fixture database in each test: how declared and undeclared
 * fields match the result columns, when picture bytes are fetched, and how named parameters are
 * found and bound. The usual path is setSql, setParam where needed, open, then reading fields of
 * the current row. Expected failures are caught through errorOf, whose null result means that
 * nothing was raised. Picture fetches are counted on the connection, so a Query and a Table in one
 * test share the counter.
 */
#include "DbFixture.h"
#include "Query.h"
#include "Table.h"

#include <QTest>

using namespace DbTest;

class TestQuery : public QObject
{
    Q_OBJECT
private slots:
    void declaredFieldMissingFails();
    void duplicateColumnNamesGetSuffix();
    void fieldsSurviveReopening();
    void picturesAreReadOnDemand();
    void boundTextIsNeverSql();
    void parametersSurviveTextChangesAndMustBeSet();
    void onlyRealPlaceholdersNeedValues();
};

void TestQuery::declaredFieldMissingFails()
{
    Fixture db;
    Query query(db.connection, QStringLiteral("QueryDM"));
    query.declareFields(
        {{QStringLiteral("id"), FieldType::Integer}, {QStringLiteral("Th_num"), FieldType::Text, 100}});
    // The result has no Th_num, so open() has to fail, name the field in quotes and leave the
    // query closed.
    query.setSql({QStringLiteral("SELECT id, name FROM items")});
    const QString message = errorOf([&] { query.open(); });
    QVERIFY2(!message.isNull(), "no error");
    QVERIFY2(message.contains(QStringLiteral("'Th_num'")), qPrintable(message));
    QVERIFY(!query.isOpen());
}

void TestQuery::duplicateColumnNamesGetSuffix()
{
    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    query.declareFields({{QStringLiteral("id"), FieldType::Integer},
                         {QStringLiteral("label"), FieldType::Text},
                         {QStringLiteral("id_1"), FieldType::Integer}});
    // Both id columns would be called id; the second becomes id_1 and so meets the declared field.
    // The ordering fixes which row is current after open().
    query.setSql({QStringLiteral("SELECT items.id, other.label, other.id FROM items INNER JOIN other ON "
                                 "items.id = other.id ORDER BY items.id")});
    query.open();
    QCOMPARE(query.fieldByName(QStringLiteral("id_1")).asInteger(), 2);

    Query dynamic(db.connection, QStringLiteral("D"));
    // Names are compared without regard to case: X repeats x and gets suffix 1, the third column
    // gets suffix 2. No fields are declared here, so they come from the result alone.
    dynamic.setSql({QStringLiteral("SELECT 1 AS x, 2 AS X, 3 AS x")});
    dynamic.open();
    QCOMPARE(dynamic.fieldByName(QStringLiteral("x_1")).asInteger(), 2);
    QCOMPARE(dynamic.fieldByName(QStringLiteral("x_2")).asInteger(), 3);
}

void TestQuery::fieldsSurviveReopening()
{
    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    query.setSql({QStringLiteral("SELECT id, name FROM items ORDER BY id")});
    query.open();
    // The reference is held across close() and open(), so reopening must reuse the Field object; a
    // rebuilt one would leave it dangling.
    Field &name = query.fieldByName(QStringLiteral("name"));
    query.close();
    query.open();
    query.last();
    QCOMPARE(name.asString(), QStringLiteral("K'in"));
}

void TestQuery::picturesAreReadOnDemand()
{
    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    query.declareFields(
        {{QStringLiteral("pic"), FieldType::Picture}, {QStringLiteral("name"), FieldType::Text}});
    query.setSql({QStringLiteral("SELECT items.pic, items.name FROM items, other WHERE items.id = other.id"),
                  QStringLiteral("ORDER BY items.name")});
    query.open();
    // Opening fetches no picture, because the executed text selects a rowid in place of the bytes.
    QCOMPARE(db.connection.pictureReads(), 0);
    QVERIFY(query.executedSql().contains(QStringLiteral("rowid")));
    query.last();
    QCOMPARE(query.fieldByName(QStringLiteral("name")).asString(), QStringLiteral("K'in"));
    QCOMPARE(query.fieldByName(QStringLiteral("pic")).asBytes(), QByteArray(1000, 'e'));
    // Reads a picture by row and column, here from the first row by name while the last row was
    // the current one. It is the second distinct picture, hence two reads.
    QCOMPARE(query.pictureAt(0, 0), QByteArray(1000, 'c'));
    QCOMPARE(db.connection.pictureReads(), 2);
    query.fieldByName(QStringLiteral("pic")).asBytes();
    QCOMPARE(db.connection.pictureReads(), 2); // the pictures being shown are kept

    Table table(db.connection, QStringLiteral("TBL"), QStringLiteral("items"));
    table.open();
    // Opening a table must not fetch pictures either, so the shared counter stays at 2.
    QCOMPARE(db.connection.pictureReads(), 2);
    QCOMPARE(table.fieldByName(QStringLiteral("pic")).asBytes(), QByteArray(1000, 'b'));
}

void TestQuery::boundTextIsNeverSql()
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
    // Pasted between quotes, this text would close the literal and add a condition true for every
    // row. Bound as a value it is just a pattern that no name matches.
    query.setParam(QStringLiteral("text"), QStringLiteral("%' OR 1=1 --%"));
    query.open();
    QVERIFY(query.isEmpty());

    // LIKE is case-sensitive on this connection.
    query.setSql({QStringLiteral("SELECT id FROM items WHERE name LIKE :text ORDER BY id")});
    query.setParam(QStringLiteral("text"), QStringLiteral("%def%"));
    query.open();
    // Row 2 is named Default, so a LIKE that ignored case would find it as well and the count
    // would be 2.
    QCOMPARE(query.recordCount(), 1);
    QCOMPARE(query.fieldByName(QStringLiteral("id")).asInteger(), 3);
}

void TestQuery::parametersSurviveTextChangesAndMustBeSet()
{
    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    // The value is set before any text mentions :text and has to outlast both setSql and addSql.
    query.setParam(QStringLiteral("text"), QStringLiteral("Default"));
    query.setSql({QStringLiteral("SELECT id FROM items")});
    // The added piece must be kept apart from the first one, or items and WHERE would run
    // together.
    query.addSql(QStringLiteral("WHERE name = :text"));
    query.open();
    QCOMPARE(query.fieldByName(QStringLiteral("id")).asInteger(), 2);

    Query other(db.connection, QStringLiteral("Q2"));
    other.setSql({QStringLiteral("SELECT id FROM items WHERE name = :missing AND ':no' <> ''")});
    const QString message = errorOf([&] { other.open(); });
    QVERIFY2(!message.isNull(), "no error");
    // The error has to name missing, the one placeholder that stands outside quotes.
    QVERIFY2(message.contains(QStringLiteral("'missing'")), qPrintable(message));
}

void TestQuery::onlyRealPlaceholdersNeedValues()
{
    Fixture db;
    Query query(db.connection, QStringLiteral("Q"));
    // Colons also appear in a quoted name, both kinds of comment and a string. The line comment
    // must end with the first list entry; otherwise it would swallow the WHERE clause and more
    // than one row would come back.
    query.setSql({QStringLiteral("SELECT id AS \"at:noon\" FROM items -- only :text is a placeholder"),
                  QStringLiteral("WHERE name = :text /* not :this */ AND name <> 'x:y'")});
    query.setParam(QStringLiteral("text"), QStringLiteral("K'in"));
    // Comparing with an empty string, rather than testing for null, prints the error text when the
    // test fails.
    QCOMPARE(errorOf([&] { query.open(); }), QString());
    QCOMPARE(query.recordCount(), 1);
    QCOMPARE(query.fieldByName(QStringLiteral("at:noon")).asInteger(), 4);
}

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
