/*
 * Checks how the data-bound widgets behave when reading a row fails, and that a double click
 * anywhere on the grid is reported once. FailingRows supplies an open query over a temporary
 * database whose calculated field throws on demand, and each test binds widgets to its source.
 * Errors travel from the widget through the event loop to the ScriptedDialogs installed for the
 * test, so the tests count them twice: none straight after the paint or move, one after events
 * have run.
 */
#include "Connection.h"
#include "DBCtrlGrid.h"
#include "DBGrid.h"
#include "DBImage.h"
#include "DBMemo.h"
#include "DataSource.h"
#include "DatabaseError.h"
#include "Query.h"
#include "ScriptedDialogs.h"
#include "TestDictionary.h"

#include <QHeaderView>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Three rows with a picture each, whose calculated line cannot be computed while failing is set.
class FailingRows
{
public:
    FailingRows() : connection(QStringLiteral("VIEWS")), query(connection, QStringLiteral("Q"))
    {
        // The directory is fresh for each object, so creating a new file cannot meet an old one.
        connection.setDatabaseFile(dir.filePath(QStringLiteral("views.sqlite")),
                                   Connection::FileMode::CreateNew);
        connection.open();
        connection.exec(QStringLiteral("CREATE TABLE items (id INTEGER, pic BLOB)"));
        for (int id = 1; id <= 3; ++id)
            connection.exec(QStringLiteral("INSERT INTO items VALUES (?, ?)"), {id, bitmapOf(Qt::red)});
        // The line field is missing from the SELECT below; its value can come only from the
        // calculation handler.
        query.declareFields({{QStringLiteral("id"), FieldType::Integer},
                             {QStringLiteral("pic"), FieldType::Picture},
                             {QStringLiteral("line"), FieldType::Text, 0, true}});
        // The handler looks at failing on every call, so a test may switch it after construction.
        // It captures this, so the object must not be moved or copied.
        query.setOnCalcFields([this](Dataset &) {
            if (failing)
                throw DatabaseError(QStringLiteral("cannot compute the line"));
        });
        query.setSql({QStringLiteral("SELECT id, pic FROM items ORDER BY id")});
        query.open();
        source.setDataset(&query);
    }

    bool failing = true;
    // Members are destroyed in reverse order, so the source, query and connection are gone before
    // the directory and its database file are removed. The directory must also exist before the
    // constructor body asks it for a path.
    QTemporaryDir dir;
    Connection connection;
    Query query;
    DataSource source{QStringLiteral("DS")};
};

} // namespace

// Views read their rows while they paint or follow a move: an error met there must not open a box on the
// spot; it is shown once the event loop is free, and the view shows nothing for what it could not read.
class TestViews : public QObject
{
    Q_OBJECT
private slots:
    void init() { setDialogs(&m_dialogs); }
    void cleanup()
    {
        // This must run while the scripted dialogs are still installed, so that a late report
        // reaches them and is cleared below.
        QCoreApplication::processEvents(); // nothing left waiting for the next test
        setDialogs(nullptr);
        m_dialogs.clear();
    }

    void gridShowsFailingCellsEmptyAndReportsAfterThePaint()
    {
        FailingRows rows;
        DBGrid grid;
        grid.setColumns(
            {{QStringLiteral("id"), QStringLiteral("Id")}, {QStringLiteral("line"), QStringLiteral("Line")}});
        grid.setDataSource(&rows.source);
        grid.resize(300, 200);
        QCOMPARE(m_dialogs.errors().size(), 0);

        // grab() paints synchronously without returning to the event loop, so a report put off
        // until then cannot have arrived by the next line.
        grid.grab();
        QCOMPARE(m_dialogs.errors().size(), 0); // not from inside the paint
        QCOMPARE(grid.model()->data(grid.model()->index(0, 1)).toString(), QString());
        // QTRY_COMPARE runs the event loop while it waits, and that is what delivers the report.
        QTRY_COMPARE(m_dialogs.errors().size(), 1);
        QCOMPARE(m_dialogs.errors().first().text, QStringLiteral("cannot compute the line"));

        // Painting again asks nothing more of the user until the rows are read anew.
        grid.grab();
        QCoreApplication::processEvents();
        QCOMPARE(m_dialogs.errors().size(), 1);
    }

    void memoAndPanelsShowNothingAndReportAfterTheMove()
    {
        FailingRows rows;
        DBMemo memo;
        DBCtrlGrid panels;
        panels.setRowCount(3);
        memo.setDataSource(&rows.source, QStringLiteral("line"));
        panels.setDataSource(&rows.source, QStringLiteral("pic"), QStringLiteral("line"));
        QCOMPARE(m_dialogs.errors().size(), 0);

        rows.query.next();
        QCOMPARE(m_dialogs.errors().size(), 0); // not in the middle of the move
        QCOMPARE(memo.toPlainText(), QString());
        // The memo and the three panels all meet the same failure, yet they must add up to one
        // error, checked after the loop.
        for (const DBCtrlGrid::Panel &panel : panels.panels()) {
            QCOMPARE(panel.memo->toPlainText(), QString());
            QVERIFY(panel.picture->image().isNull()); // the row could not be read
        }
        QTRY_COMPARE(m_dialogs.errors().size(), 1); // the same text waits once
        QCOMPARE(m_dialogs.errors().first().text, QStringLiteral("cannot compute the line"));
    }

    void pictureThatCannotBeReadShowsNothing()
    {
        FailingRows rows;
        // The query is already open, so the failure comes when the picture is read; the message
        // must name the missing table.
        rows.connection.exec(QStringLiteral("DROP TABLE items"));
        DBImage image;
        image.setDataSource(&rows.source, QStringLiteral("pic"));
        QCOMPARE(m_dialogs.errors().size(), 0);
        QVERIFY(image.image().isNull());
        QTRY_COMPARE(m_dialogs.errors().size(), 1);
        QVERIFY2(m_dialogs.errors().first().text.contains(QStringLiteral("items")),
                 qPrintable(m_dialogs.errors().first().text));
    }

    void doubleClickAnywhereOnTheGrid_data()
    {
        QTest::addColumn<bool>("onTitles");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("offset"); // from the column's left edge
        QTest::newRow("a row") << false << 1 << 20;
        QTest::newRow("below the rows") << false << 0 << 10;
        QTest::newRow("a title") << true << 1 << 20;
        // Offset 0 of column 1 lies on the border with column 0, where a header takes the mouse
        // for its resize handle instead of for a title.
        QTest::newRow("the edge between two titles") << true << 1 << 0;
    }

    void doubleClickAnywhereOnTheGrid()
    {
        QFETCH(bool, onTitles);
        QFETCH(int, column);
        QFETCH(int, offset);
        FailingRows rows;
        // The calculation must succeed here, because showing the grid paints its rows and the test
        // ends by expecting no errors.
        rows.failing = false;
        DBGrid grid;
        grid.setColumns({{QStringLiteral("id"), QStringLiteral("Id"), 60},
                         {QStringLiteral("line"), QStringLiteral("Line"), 80}});
        grid.setDataSource(&rows.source);
        grid.resize(300, 300);
        grid.show();
        // Column and row positions are used for the clicks, so the grid has to be laid out and on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QSignalSpy spy(&grid, &DBGrid::dblClicked);
        const int x = grid.columnViewportPosition(column) + offset;
        if (onTitles) {
            QHeaderView *titles = grid.horizontalHeader();
            QTest::mouseDClick(titles->viewport(), Qt::LeftButton, {}, QPoint(x, titles->height() / 2));
        } else {
            // The column also tells the two cases apart: 1 aims two pixels into the second row, 0
            // aims ten pixels above the bottom edge, beneath the three rows.
            const int y = column == 1 ? grid.rowViewportPosition(1) + 2 : grid.viewport()->height() - 10;
            QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, QPoint(x, y));
        }
        // Exactly one: a click must neither be lost on empty space or a border nor be reported by
        // two paths.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(m_dialogs.errors().size(), 0);
    }

private:
    ScriptedDialogs m_dialogs;
};

QTEST_MAIN(TestViews)
#include "tst_views.moc"
