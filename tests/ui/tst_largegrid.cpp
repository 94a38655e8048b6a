// A grid over many more rows than it shows: it reads the rows it paints, grows as the view scrolls, and
// follows the cursor to rows not read before.
#include "Connection.h"
#include "DBCtrlGrid.h"
#include "DBGrid.h"
#include "DBNavigator.h"
#include "DataSource.h"
#include "Query.h"

#include <QEnterEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Must be far more than a grid reads at first, as the tests expect a smaller row count to begin
// with. Several tests spell the number out as 3000, 2999, 2998 or "row 3000", so those change with
// it.
constexpr int kRows = 3000;

// Writes the rows to a new database file, opens an ordered query over them and attaches a data
// source. The order of the members matters: they are destroyed from the last to the first, so the
// source goes before its query, the query before its connection, and the folder with the file
// last.
class ManyRows
{
public:
    ManyRows() : connection(QStringLiteral("GRID")), query(connection, QStringLiteral("Q"))
    {
        connection.setDatabaseFile(dir.filePath(QStringLiteral("grid.sqlite")),
                                   Connection::FileMode::CreateNew);
        connection.open();
        // One transaction around all the inserts; otherwise SQLite would commit each of the 3000
        // on its own, which is far slower.
        Connection::Transaction transaction(connection);
        connection.exec(QStringLiteral("CREATE TABLE items (id INTEGER, name TEXT)"));
        QSqlQuery insert(connection.database());
        insert.prepare(QStringLiteral("INSERT INTO items VALUES (?, ?)"));
        // Ids count from 1 and grid rows from 0, so the row at index 1234 shows "row 1235".
        for (int id = 1; id <= kRows; ++id) {
            insert.addBindValue(id);
            insert.addBindValue(QStringLiteral("row %1").arg(id));
            insert.exec();
        }
        transaction.commit();
        // The order by id makes the record number equal to the id, which the tests rely on when
        // they compare recNo with a row's text.
        query.setSql({QStringLiteral("SELECT id, name FROM items ORDER BY id")});
        query.open();
        source.setDataset(&query);
    }

    QTemporaryDir dir;
    Connection connection;
    Query query;
    DataSource source{QStringLiteral("DS")};
};

// The grid shown over the rows, with one column of names.
struct ShownGrid
{
    // The grid keeps using the source of the rows it is given, so the ManyRows must outlive it;
    // the tests declare it first. At 300 pixels high it shows only a small part of the rows.
    explicit ShownGrid(ManyRows &rows)
    {
        grid.resize(400, 300);
        grid.setColumns({{QStringLiteral("name"), QStringLiteral("Name"), 150}});
        grid.setDataSource(&rows.source);
        grid.show();
    }
    DBGrid grid;
};

// Holds for whichever row is passed, and a partly visible one is enough. A row the model does not
// have yet gives an invalid index, whose empty rectangle meets nothing, so the answer is false.
bool lastRowShown(DBGrid &grid, int row)
{
    return grid.visualRect(grid.model()->index(row, 0)).intersects(grid.viewport()->rect());
}

// The pointer comes to the scroll bar, takes its handle and drags it past the bottom.
void dragToTheEnd(QScrollBar *bar)
{
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), bar->mapToGlobal(QPointF(2, 2)));
    QCoreApplication::sendEvent(bar, &enter);
    // The style works out where the handle is from the range, the value and the page step, so all
    // of them are copied from the bar. Without them the press could land beside the handle and
    // page the view instead of dragging.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->value();
    option.pageStep = bar->pageStep();
    option.singleStep = bar->singleStep();
    option.subControls = QStyle::SC_All;
    const QRect handle =
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    // Aims 50 pixels beneath the bar. The slider stops at its maximum however far the pointer
    // goes, so the handle need not be aimed at an exact end.
    const QPoint below(handle.center().x(), bar->height() + 50);
    QTest::mousePress(bar, Qt::LeftButton, {}, handle.center());
    QTest::mouseMove(bar, below);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, below);
}

} // namespace

class TestLargeGrid : public QObject
{
    Q_OBJECT
private slots:
    void growsAsItScrolls();
    void followsTheCursorPastTheRowsRead();
    void navigatorKnowsTheLastRow();
    void ctrlEndGoesToTheLastRow();
    void theEndWaitsForTheRowsToBeCounted_data();
    void theEndWaitsForTheRowsToBeCounted();
    void scrollBarEndIsTheLastRow();
    void galleryScrollBarEndIsTheLastRow();
    void numberColumnFitsTheDigits_data();
    void numberColumnFitsTheDigits();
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
    // Right after opening, the model counts only the rows it has read so far, so the number lies
    // above 0 and below the total.
    const int shown = model->rowCount();
    QVERIFY(shown > 0);
    QVERIFY(shown < kRows);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("row 1"));

    // Scrolling to the bottom again and again reaches every row, in order.
    for (int i = 0; i < 100 && model->rowCount() < kRows; ++i) {
        // Going to the maximum makes the grid read on, which raises the maximum for the next pass.
        // The limit of 100 passes ends the loop when the grid stops growing, and the comparison
        // after it then fails.
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
    }
    QCOMPARE(model->rowCount(), kRows);
    // A row asked for before it is read shows a placeholder while the paint goes on, then its value.
    QCOMPARE(model->index(1234, 0).data().toString(), QStringLiteral("\u2026"));
    // Values arrive through the event loop once they have been asked for, so these comparisons
    // retry instead of looking once.
    QTRY_COMPARE(model->index(kRows - 1, 0).data().toString(), QStringLiteral("row 3000"));
    QTRY_COMPARE(model->index(1234, 0).data().toString(), QStringLiteral("row 1235"));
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

    // Jumps far past the rows read so far. The comparisons after it do not wait: the grid must
    // have the row, its index 2499 and its text as soon as locate returns.
    QVERIFY(rows.query.locate(QStringLiteral("id"), {2500}));
    QCOMPARE(grid.currentIndex().row(), 2499);
    QCOMPARE(grid.currentIndex().data().toString(), QStringLiteral("row 2500"));
    // Moving to the last record must make the model count all rows, although nobody scrolled
    // through them.
    rows.query.last();
    QCOMPARE(grid.currentIndex().row(), 2999);
    QCOMPARE(grid.model()->rowCount(), kRows);

    // A click on a row moves the cursor there.
    rows.query.first();
    QCOMPARE(grid.currentIndex().row(), 0);
    const QModelIndex third = grid.model()->index(2, 0);
    // The click goes to the viewport, in whose coordinates visualRect answers. Going back to the
    // first record has brought the top rows into view. Index 2 is the third row, so recNo becomes
    // 3.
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
    // Gives one digit for each button, in the order findChildren returns them, so that a single
    // comparison checks all four.
    const auto enabled = [&buttons] {
        QString states;
        for (const QToolButton *button : buttons)
            states += button->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return states;
    };
    QCOMPARE(enabled(), QStringLiteral("0011")); // first row: only next and last
    // From record 1 this leads to 2999, one short of the end, where all four buttons must still
    // work. The single step after it lands on 3000, and the navigator has to know at once that
    // nothing follows, without a further step that fails.
    rows.query.moveBy(2998);
    QCOMPARE(enabled(), QStringLiteral("1111"));
    rows.query.next();
    QCOMPARE(rows.query.recNo(), 3000);
    QCOMPARE(enabled(), QStringLiteral("1100"));
}

void TestLargeGrid::ctrlEndGoesToTheLastRow()
{
    ManyRows rows;
    ShownGrid shown(rows);
    DBGrid &grid = shown.grid;
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    // Waited for, because the jump may have to hold until the rows are counted.
    QTRY_COMPARE(rows.query.recNo(), 3000);
    QCOMPARE(grid.currentIndex().row(), 2999);
    QCOMPARE(grid.currentIndex().data().toString(), QStringLiteral("row 3000"));
    QVERIFY(lastRowShown(grid, 2999));
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    QTRY_COMPARE(rows.query.recNo(), 1);
}

void TestLargeGrid::theEndWaitsForTheRowsToBeCounted_data()
{
    QTest::addColumn<bool>("gallery");
    QTest::newRow("grid, Ctrl+End") << false;
    QTest::newRow("gallery, End") << true;
}

void TestLargeGrid::theEndWaitsForTheRowsToBeCounted()
{
    QFETCH(bool, gallery);
    ManyRows rows;
    DBGrid grid;
    DBCtrlGrid panels;
    // Both widgets are built in each run, but only the chosen one gets data and is shown; the
    // steps they share go through this pointer.
    QWidget *view = &grid;
    if (gallery) {
        panels.setRowCount(3);
        panels.setDataSource(&rows.source, QStringLiteral("name"), QStringLiteral("name"));
        view = &panels;
    } else {
        grid.setColumns({{QStringLiteral("name"), QStringLiteral("Name"), 150}});
        grid.setDataSource(&rows.source);
    }
    view->resize(400, 300);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    // Opened again: its rows are copied in the background once this call is done.
    rows.query.close();
    rows.query.open();
    // Guards the setup: had the rows been counted by now, the key press would move the cursor
    // straight away and the note would have nothing to announce.
    QVERIFY(rows.query.rowsPending());
    view->setFocus();
    if (gallery)
        QTest::keyClick(view, Qt::Key_End);
    else
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    auto *note = view->findChild<QLabel *>(QStringLiteral("countingNote"));
    QVERIFY(note);
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), QStringLiteral("Counting the rows\u2026"));
    QCOMPARE(rows.query.recNo(), 1); // nothing waited for the count

    // The retries run the event loop, in which the counting finishes. The key press made before
    // must then take effect by itself: the cursor goes from 1 to 3000 and the note disappears.
    QTRY_COMPARE(rows.query.recNo(), kRows);
    QVERIFY(!note->isVisible());
    if (!gallery) {
        QCOMPARE(grid.currentIndex().row(), kRows - 1);
        QTRY_VERIFY(lastRowShown(grid, kRows - 1));
    } else {
        // The gallery shows three records at a time, and at the end the last of its panels holds
        // the last record.
        QCOMPARE(panels.panels().last().memo->toPlainText(), QStringLiteral("row 3000"));
    }
}

void TestLargeGrid::scrollBarEndIsTheLastRow()
{
    ManyRows rows;
    ShownGrid shown(rows);
    DBGrid &grid = shown.grid;
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QScrollBar *bar = grid.verticalScrollBar();
    // The drag works with pixel positions on the bar, so the bar has to be on screen.
    QVERIFY(bar->isVisible());
    // The rows are counted in the background first; until then the bar spans the rows read.
    QTRY_VERIFY(!rows.query.rowsPending());

    dragToTheEnd(bar);
    // A bar at its maximum is not enough by itself, since it could span only the rows read.
    // Together with the full row count and the visible last row it shows that the end of the bar
    // is the end of the data.
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(grid.model()->rowCount(), kRows);
    QVERIFY(lastRowShown(grid, 2999));
    // The row can be on screen before its value has been read, so the text is waited for.
    QTRY_COMPARE(grid.model()->index(2999, 0).data().toString(), QStringLiteral("row 3000"));
}

void TestLargeGrid::galleryScrollBarEndIsTheLastRow()
{
    ManyRows rows;
    rows.query.close();
    // The table holds no pictures, so a column of NULLs serves as the picture field the gallery
    // asks for. The query is closed before its statement changes and opened again after it.
    rows.query.setSql({QStringLiteral("SELECT id, name, NULL AS pic FROM items ORDER BY id")});
    rows.query.open();
    DBCtrlGrid gallery;
    gallery.setRowCount(3);
    gallery.resize(500, 400);
    gallery.setDataSource(&rows.source, QStringLiteral("pic"), QStringLiteral("name"));
    gallery.show();
    QVERIFY(QTest::qWaitForWindowExposed(&gallery));
    QScrollBar *bar = gallery.findChild<QScrollBar *>();
    QVERIFY(bar);
    QVERIFY(bar->maximum() < kRows - 1); // only the rows read so far
    // The rows are counted in the background first; until then the bar spans the rows read.
    QTRY_VERIFY(!rows.query.rowsPending());

    dragToTheEnd(bar);
    // The bar counts from 0 and the records from 1: its maximum of 2999 stands for record 3000.
    QCOMPARE(bar->maximum(), kRows - 1);
    QCOMPARE(rows.query.recNo(), kRows);
    QCOMPARE(gallery.panels().last().memo->toPlainText(), QStringLiteral("row 3000"));
}

void TestLargeGrid::numberColumnFitsTheDigits_data()
{
    // One list whose numbers have a single digit and one that reaches four, to cover both a column
    // that keeps its width and one that must widen.
    QTest::addColumn<int>("count");
    QTest::newRow("6 rows") << 6;
    QTest::newRow("3000 rows") << 3000;
}

void TestLargeGrid::numberColumnFitsTheDigits()
{
    QFETCH(int, count);
    ManyRows rows;
    rows.query.close();
    // Cuts the same 3000 rows down to the first count of them, so the highest number shown equals
    // count.
    rows.query.setSql({QStringLiteral("SELECT id, name FROM items WHERE id <= %1 ORDER BY id").arg(count)});
    rows.query.open();
    DBGrid grid;
    grid.resize(400, 300);
    const QList<GridColumn> columns{{QStringLiteral("id"), QStringLiteral("No."), 28, true},
                                    {QStringLiteral("name"), QStringLiteral("Name"), 150}};
    grid.setColumns(columns);
    const int designed = grid.columnWidth(0); // before any row is known
    grid.setDataSource(&rows.source);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    // Going to the last record makes the whole list known to the grid, so that its highest number
    // can decide the width.
    rows.query.last();
    QCOMPARE(grid.model()->rowCount(), count);

    // Every number fits its cell as the grid's own cells measure it.
    QStyleOptionViewItem option;
    option.initFrom(grid.viewport());
    // sizeHint measures with the font in the option, so it has to be the grid's for the result to
    // match what the cells need.
    option.font = grid.font();
    option.features |= QStyleOptionViewItem::HasDisplay;
    const QModelIndex last = grid.model()->index(count - 1, 0);
    // The number must have arrived before it is measured: a placeholder in its place would give
    // the width of another text.
    QTRY_COMPARE(last.data().toString(), QString::number(count));
    QVERIFY2(grid.columnWidth(0) >= grid.itemDelegate()->sizeHint(option, last).width(),
             qPrintable(QStringLiteral("%1 < %2")
                            .arg(grid.columnWidth(0))
                            .arg(grid.itemDelegate()->sizeHint(option, last).width())));
    // With 6 rows the width stays as it was before any data came; with 3000 the four digits must
    // have widened the column past it.
    if (count < 10)
        QCOMPARE(grid.columnWidth(0), designed); // a short list keeps the designed width
    else
        QVERIFY(grid.columnWidth(0) > designed);
}

QTEST_MAIN(TestLargeGrid)
#include "tst_largegrid.moc"
