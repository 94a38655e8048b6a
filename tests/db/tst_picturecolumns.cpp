/*
 * Runs planPictureColumns over a table of select texts and checks that a plain picture column is
 * replaced by the rowid of its table, under the same result name. Each data row pairs a text with
 * the expected rewrite and the source table, and the test function runs once per row. Table
 * columns come from a lambda in the test, so no database is opened.
 */
#include "PictureColumns.h"

#include <QTest>

class TestPictureColumns : public QObject
{
    Q_OBJECT
private slots:
    void pictureColumnPlan_data();
    void pictureColumnPlan();
};

void TestPictureColumns::pictureColumnPlan_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected"); // empty: left as it is
    // The table's own name even where the text uses an alias; empty when no column is replaced.
    QTest::addColumn<QString>("source");

    QTest::newRow("qualified") << "SELECT items.pic, items.name FROM items"
                               << "SELECT \"items\".rowid AS \"pic\", items.name FROM items"
                               << "items";
    // The rowid is qualified by the alias i, while the source still has to be resolved to items.
    QTest::newRow("alias of the table")
        << "SELECT i.pic FROM items i, other o WHERE i.id = o.id"
        << "SELECT \"i\".rowid AS \"pic\" FROM items i, other o WHERE i.id = o.id"
        << "items";
    QTest::newRow("column alias") << "SELECT name, pic AS picture FROM items"
                                  << "SELECT name, \"items\".rowid AS \"picture\" FROM items"
                                  << "items";
    // Only items has a pic column in columnsOf, so the bare name can be traced to one table.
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
    QTest::newRow("a comment that looks like a column")
        << "SELECT pic /* , name FROM x */ FROM items -- , other"
        << "SELECT \"items\".rowid AS \"pic\" /* , name FROM x */ FROM items -- , other"
        << "items";
    QTest::newRow("quoted names") << "SELECT \"i\".\"pic\" FROM \"items\" AS \"i\""
                                  << "SELECT \"i\".rowid AS \"pic\" FROM \"items\" AS \"i\""
                                  << "items";
    // The result is also named pic here, but it is computed by coalesce, so no single row's rowid
    // could stand for it.
    QTest::newRow("an expression keeps its bytes") << "SELECT coalesce(pic, x'00') AS pic FROM items"
                                                   << ""
                                                   << "";
    QTest::newRow("compound select") << "SELECT pic FROM items UNION SELECT pic FROM items"
                                     << ""
                                     << "";
    QTest::newRow("sub-select in FROM") << "SELECT pic FROM (SELECT pic FROM items)"
                                        << ""
                                        << "";
    // The lookup lists only id and label for other, so the text must stay unchanged.
    QTest::newRow("not a table column") << "SELECT other.pic FROM other"
                                        << ""
                                        << "";
}

void TestPictureColumns::pictureColumnPlan()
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
    // Sources are keyed by the result name, so the aliased row has to ask for picture instead of
    // pic.
    const QString wanted =
        sql.contains(QLatin1String("picture")) ? QStringLiteral("picture") : QStringLiteral("pic");
    const PictureColumnPlan plan = planPictureColumns(sql, {wanted}, columnsOf);
    QCOMPARE(plan.sql, expected.isEmpty() ? sql : expected);
    // With no source, value() gives a default entry whose table is empty, which matches the empty
    // expectation.
    QCOMPARE(plan.sources.value(wanted).table, source);
    if (!source.isEmpty())
        QCOMPARE(plan.sources.value(wanted).column, QStringLiteral("pic"));
}

QTEST_GUILESS_MAIN(TestPictureColumns)
#include "tst_picturecolumns.moc"
