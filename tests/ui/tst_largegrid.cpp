// A grid over many more rows than it shows: it reads the rows it paints, grows as the view scrolls, and
// follows the cursor to rows not read before.
#include "Connection.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSource.h"
#include "Query.h"

#include <QScrollBar>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

constexpr int kRows = 3000;

class ManyRows
{
public:
    ManyRows() : connection(QStringLiteral("GRID")), query(connection, QStringLiteral("Q"))
    {
        connection.setDatabaseFile(dir.filePath(QStringLiteral("grid.sqlite")),
                                   Connection::FileMode::CreateNew);
        connection.open();
        Connection::Transaction transaction(connection);
        connection.exec(QStringLiteral("CREATE TABLE items (id INTEGER, name TEXT)"));
        QSqlQuery insert(connection.database());
        insert.prepare(QStringLiteral("INSERT INTO items VALUES (?, ?)"));
        for (int id = 1; id <= kRows; ++id) {
            insert.addBindValue(id);
            insert.addBindValue(QStringLiteral("row %1").arg(id));
            insert.exec();
        }
        transaction.commit();
        query.setSql({QStringLiteral("SELECT id, name FROM items ORDER BY id")});
        query.open();
        source.setDataset(&query);
    }

    QTemporaryDir dir;
    Connection connection;
    Query query;
    DataSource source{QStringLiteral("DS")};
};

} // namespace

class TestLargeGrid : public QObject
{
    Q_OBJECT
private slots:
    void growsAsItScrolls();
    void followsTheCursorPastTheRowsRead();
    void navigatorKnowsTheLastRow();
};

void TestLargeGrid::growsAsItScrolls()
{
    ManyRows rows;
    DBGrid grid;
    grid.resize(400, 300);
    grid.setColumns({{QStringLiteral("name"), QStringLiteral("Name"), 150}});
    grid.setDataSource(&rows.source);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QAbstractItemModel *model = grid.model();
    const int shown = model->rowCount();
    QVERIFY(shown > 0);
    QVERIFY(shown < kRows);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("row 1"));

    // Scrolling to the bottom again and again reaches every row, in order.
    for (int i = 0; i < 100 && model->rowCount() < kRows; ++i) {
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
    }
    QCOMPARE(model->rowCount(), kRows);
    QCOMPARE(model->index(kRows - 1, 0).data().toString(), QStringLiteral("row 3000"));
    QCOMPARE(model->index(1234, 0).data().toString(), QStringLiteral("row 1235"));
    QVERIFY(!model->canFetchMore({}));
}

void TestLargeGrid::followsTheCursorPastTheRowsRead()
{
    ManyRows rows;
    DBGrid grid;
    grid.resize(400, 300);
    grid.setColumns({{QStringLiteral("name"), QStringLiteral("Name"), 150}});
    grid.setDataSource(&rows.source);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    QVERIFY(rows.query.locate(QStringLiteral("id"), {2500}));
    QCOMPARE(grid.currentIndex().row(), 2499);
    QCOMPARE(grid.currentIndex().data().toString(), QStringLiteral("row 2500"));
    rows.query.last();
    QCOMPARE(grid.currentIndex().row(), 2999);
    QCOMPARE(grid.model()->rowCount(), kRows);

    // A click on a row moves the cursor there.
    rows.query.first();
    QCOMPARE(grid.currentIndex().row(), 0);
    const QModelIndex third = grid.model()->index(2, 0);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(third).center());
    QTRY_COMPARE(rows.query.recNo(), 3);
}

void TestLargeGrid::navigatorKnowsTheLastRow()
{
    ManyRows rows;
    DBNavigator navigator;
    navigator.setDataSource(&rows.source);
    QList<QToolButton *> buttons = navigator.findChildren<QToolButton *>();
    QCOMPARE(buttons.size(), 4);
    const auto enabled = [&buttons] {
        QString states;
        for (const QToolButton *button : buttons)
            states += button->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return states;
    };
    QCOMPARE(enabled(), QStringLiteral("0011")); // first row: only next and last
    rows.query.moveBy(2998);
    QCOMPARE(enabled(), QStringLiteral("1111"));
    rows.query.next();
    QCOMPARE(rows.query.recNo(), 3000);
    QCOMPARE(enabled(), QStringLiteral("1100"));
}

QTEST_MAIN(TestLargeGrid)
#include "tst_largegrid.moc"
