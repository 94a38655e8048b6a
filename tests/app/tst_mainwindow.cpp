/*
 * Drives the main window through its own widgets and compares what it shows, lists and reports
 * with small dictionaries written by each test. A typical test fills a TestDictionary, builds a
 * MainWindowFixture on its folder, acts on window(), then checks the widgets, the queries of dm()
 * and the boxes recorded in dialogs. The dictionary must be filled before the fixture is built,
 * because the window loads its lists while starting, and it is declared first so that it outlives
 * the program. Two tests instead start the built program as a child process, to check exit codes,
 * standard error and screenshots.
 */
#include "MainWindowFixture.h"

#include "DBCtrlGrid.h"
#include "DBGrid.h"
#include "DBImage.h"
#include "Informacion.h"
#include "Messages.h"
#include "RadioGroup.h"
#include "TestDictionary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>

namespace {

using Setup = std::function<void(TestDictionary &)>;

// The list is taken by value, so the caller's copy keeps its order. It serves comparisons where
// the same items must be present but their order is not under test.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The glyph identifiers of the list, in its order; the cursor is put back where it was.
QList<int> listedGlyphs(TDM1 &dm)
{
    // One entry is added per listed row, not per glyph: a glyph with two translations appears
    // twice. Rows count from 0 here, whereas recNo() counts from 1.
    QList<int> ids;
    Query &list = dm.QueryDM;
    const int field = list.fieldByName(QStringLiteral("Id_glifo")).index();
    for (int row = 0; row < list.recordCount(); ++row)
        ids.append(list.valueAt(row, field).toInt());
    return ids;
}

// Four glyphs that give five list rows, since glyph 2 has the translations "Sunset" and "night".
// The values are picked to collide: "1" is contained in "10", "sun" differs from the start of
// "Sunset" only by case, and "k'in" holds an apostrophe that would end an SQL string. Changing a
// value here shifts the expected rows of the filter, quick search and grid tests.
void lookupDictionary(TestDictionary &d)
{
    d.featureSet(1, QStringLiteral("Default Feature Set"));
    d.entry(1, QStringLiteral("1"), QStringLiteral("u"), QStringLiteral("u"), QStringLiteral("he"));
    d.entry(2, QStringLiteral("10"), QStringLiteral("ka"), QStringLiteral("k'in"), QStringLiteral("Sunset"))
        .translation(2, QStringLiteral("night"), 2);
    d.entry(3, QStringLiteral("T3"), QStringLiteral("na"), QStringLiteral("na"), QStringLiteral("house"));
    d.entry(4, QStringLiteral("T4"), QStringLiteral("ya"), QStringLiteral("ya"), QStringLiteral("sun"));
}

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to get its rows. The class has no fields, so nothing is carried from one test to the next
// through it. A new test must be declared among these slots to be run.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void startUp_data();
    void startUp();
    void missingTableLeavesStoredCaptions();
    void closingDropsUnsavedEditsWithoutAsking();
    void filterAndOrder_data();
    void filterAndOrder();
    void secondFilterRunShowsEverything();
    void enterInTheFilterBoxRunsTheFilter();
    void quickSearch_data();
    void quickSearch();
    void gridKeysMoveTheList();
    void tabLeavesTheGlyphViews_data();
    void tabLeavesTheGlyphViews();
    void ctrlTabTurnsThePageFromTheGrid();
    void languageSwitchRewritesEveryRow();
    void languageSwitchLeavesListAndSelection();
    void messagesFollowTheLanguageOfTheMoment();
    void clickingTheChosenItemRunsNothing();
    void commandLine();
    void hiddenViewsShowTheirRowsOnceShown();
    void startUpWithoutAScreen_data();
    void startUpWithoutAScreen();
};

// Each row is a dictionary to start with and what the window must then show: the features offered
// in LB1, those of the current glyph in LB2, whether a box reports the missing set, and the number
// of list rows.
void TestMainWindow::startUp_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QStringList>("lb1");
    QTest::addColumn<QStringList>("lb2");
    QTest::addColumn<bool>("message");
    QTest::addColumn<int>("gridRows");

    // Set 1 has three features and set 2 only "Round", so the content of LB1 tells which set the
    // program chose.
    const Setup features = [](TestDictionary &d) {
        d.feature(1, 1, QStringLiteral("Dots"))
            .feature(1, 2, QStringLiteral("Bar"))
            .feature(1, 3, QStringLiteral("Hand"));
        d.feature(2, 1, QStringLiteral("Round"));
    };
    // Glyph 8 is stored second but has the lower number "T1", so it heads the list and LB2 must
    // show its features. In set 1 those are 1 and 3, "Dots" and "Hand"; in set 2 it is "Round".
    // Had glyph 7 been current, set 1 would give "Bar".
    const Setup glyphs = [](TestDictionary &d) {
        d.entry(7, QStringLiteral("T2"), QStringLiteral("r"), QStringLiteral("t"), QStringLiteral("a"));
        d.entry(8, QStringLiteral("T1"), QStringLiteral("r"), QStringLiteral("t"), QStringLiteral("b"));
        d.distinction(8, 1, 1).distinction(8, 1, 3).distinction(8, 2, 1).distinction(7, 1, 2);
    };

    QTest::newRow("default set found") << Setup([=](TestDictionary &d) {
        d.featureSet(1, QStringLiteral("Default Feature Set")).featureSet(2, QStringLiteral("Other"));
        features(d);
        glyphs(d);
    }) << QStringList{"Dots", "Bar", "Hand"}
                                       << QStringList{"Dots", "Hand"} << false << 2;
    // Both names begin with the words looked for, and set 2 is stored first. Set 1 must win, so
    // the choice goes by identifier and not by storage order.
    QTest::newRow("the lower identifier, not the row stored earlier") << Setup([=](TestDictionary &d) {
        d.featureSet(2, QStringLiteral("Default Feature Set2"))
            .featureSet(1, QStringLiteral("Default Feature Set"));
        features(d);
        glyphs(d);
    }) << QStringList{"Dots", "Bar", "Hand"} << QStringList{"Dots", "Hand"}
                                                                      << false << 2;
    // An exact name does not take precedence: set 2, "Default Feature Set2", is chosen over set 3,
    // which has exactly the name looked for, because 2 is the lower identifier. LB1 therefore
    // shows "Round".
    QTest::newRow("found under a longer name with a lower identifier") << Setup([=](TestDictionary &d) {
        d.featureSet(3, QStringLiteral("Default Feature Set"))
            .featureSet(2, QStringLiteral("Default Feature Set2"));
        features(d);
        glyphs(d);
    }) << QStringList{"Round"} << QStringList{"Round"} << false << 2;
    // One name is too short and the other differs only in the case of its first letter, so neither
    // is found. The glyph list still fills with its two rows, while both feature boxes stay empty.
    QTest::newRow("not found") << Setup([=](TestDictionary &d) {
        d.featureSet(1, QStringLiteral("Default set")).featureSet(2, QStringLiteral("default Feature Set"));
        features(d);
        glyphs(d);
    }) << QStringList{} << QStringList{}
                               << true << 2;
    // With no glyph there is no current row to take features from, so LB2 is empty although the
    // set was found and LB1 is filled.
    QTest::newRow("no glyphs") << Setup([=](TestDictionary &d) {
        d.featureSet(1, QStringLiteral("Default Feature Set"));
        features(d);
    }) << QStringList{"Dots", "Bar", "Hand"}
                               << QStringList{} << false << 0;
}

// Starts the program on the row's dictionary and checks the state before anything is clicked. A
// missing feature set is an ordinary message, not an error, so errors() must be empty in every
// row.
void TestMainWindow::startUp()
{
    QFETCH(Setup, setup);
    QFETCH(QStringList, lb1);
    QFETCH(QStringList, lb2);
    QFETCH(bool, message);
    QFETCH(int, gridRows);

    TestDictionary dict;
    setup(dict);
    MainWindowFixture program(dict.folder());
    TFR_principal &w = program.window();

    QCOMPARE(items(w.LB1), lb1);
    // LB1 is compared in order, LB2 only by content.
    QCOMPARE(sorted(items(w.LB2)), sorted(lb2));
    // Label3 and the prompt in CB1 are the same in every row, even when no set was found: CB1
    // starts with its prompt and not with the name of the chosen set.
    QCOMPARE(w.Label3->text(), QStringLiteral("Default Feature Set"));
    QCOMPARE(w.CB1->currentText(), QStringLiteral("Select Feature Set"));
    QCOMPARE(w.DBGrid1->model()->rowCount(), gridRows);
    QVERIFY(program.dm().QueryDM.isOpen());
    QCOMPARE(program.dm().QueryDist.isOpen(), !message); // no feature set, no feature query
    QVERIFY(program.dm().Query_General.isOpen());
    QCOMPARE(program.dialogs.errors().size(), 0);
    // Skipped for the empty dictionary, which has no current row to read. In the other rows "T1"
    // proves the ordering by number, as "T2" was stored first.
    if (gridRows > 0)
        QCOMPARE(program.dm().QueryDM.fieldByName(QStringLiteral("Th_num")).asString(), QStringLiteral("T1"));

    QList<ScriptedDialogs::Shown> boxes = program.dialogs.shown();
    QCOMPARE(boxes.size(), message ? 1 : 0);
    if (message) {
        QCOMPARE(boxes.first().text, QStringLiteral("The user is not located"));
        QCOMPARE(boxes.first().caption, QString());
    }
    // Every feature set's name is offered, in table order.
    QSqlQuery names =
        program.dm().DTB_DICCIONARIO.exec(QStringLiteral("SELECT Usuario FROM t_usuarios ORDER BY rowid"));
    QStringList expected;
    while (names.next())
        expected.append(names.value(0).toString());
    QStringList offered;
    for (int i = 0; i < w.CB1->count(); ++i)
        offered.append(w.CB1->itemText(i));
    QCOMPARE(offered, expected);
    // Page shown at start, and the English captions already applied.
    QCOMPARE(w.PageControl2->currentWidget(), w.TabSheet5);
    QCOMPARE(w.PageControl1->tabText(0), QStringLiteral("DataBase"));
    QCOMPARE(w.Label1->text(), QStringLiteral("Filtered by \" \""));
}

// A failing query during the start must give exactly one error box and still leave a visible
// window. The start ends there: the dictionary has a feature set and five list rows, yet CB1 and
// the grid stay empty.
void TestMainWindow::missingTableLeavesStoredCaptions()
{
    TestDictionary dict;
    lookupDictionary(dict);
    dict.exec(QStringLiteral("DROP TABLE t_general"));
    MainWindowFixture program(dict.folder());
    TFR_principal &w = program.window();
    QCOMPARE(program.dialogs.errors().size(), 1);
    QCOMPARE(program.dialogs.errors().first().text, QStringLiteral("no such table: t_general"));
    QVERIFY(w.isVisible());
    QCOMPARE(w.CB1->currentText(), QString());
    QCOMPARE(w.CB1->count(), 0);
    QCOMPARE(w.LB1->count(), 0);
    QCOMPARE(w.DBGrid1->model()->rowCount(), 0);
    // These are the captions the window has before the language texts are applied; a normal start
    // would show "DataBase" here and "Filtered by" in Label1. Finding them unchanged shows that
    // the start did not get as far as the captions.
    QCOMPARE(w.PageControl1->tabText(0), QStringLiteral("Glyph Database "));
    QCOMPARE(w.BTN_SEARCH->text(), QStringLiteral("Filter Table"));
    QCOMPARE(w.RG_SEARCH->title(), QStringLiteral("ORDER BY"));
    QCOMPARE(w.Label1->text(), QStringLiteral("Label1"));
}

// Closing with a changed feature list must neither ask nor save, and must close the queries and
// the database connection.
void TestMainWindow::closingDropsUnsavedEditsWithoutAsking()
{
    TestDictionary dict;
    lookupDictionary(dict);
    dict.feature(1, 1, QStringLiteral("Dots")).feature(1, 2, QStringLiteral("Bar")).distinction(1, 1, 1);
    {
        // The fixture lives in its own block so that the program is gone before the stored
        // features are read. Anything written as late as its destruction would still be noticed.
        MainWindowFixture program(dict.folder());
        TFR_principal &w = program.window();
        // Glyph 1 has only feature 1 stored, so adding "Bar" makes the box differ from the
        // dictionary. Boxes from the start are then cleared, so that whatever is recorded
        // afterwards comes from closing.
        w.LB2->addItem(QStringLiteral("Bar"));
        program.dialogs.clear();
        w.close();
        QVERIFY(program.dialogs.shown().isEmpty());
        QVERIFY(!program.dm().QueryDM.isOpen());
        QVERIFY(!program.dm().TBL_DISTINCTION.isOpen());
        QVERIFY(!program.dm().Query_General.isOpen());
        QVERIFY(!program.dm().DTB_DICCIONARIO.isOpen());
    }
    QCOMPARE(dict.distinctionsOf(1, 1), QList<qint32>{1});
}

// The order is the item of RG_SEARCH: 0 for number, 1 for translation, 2 for transcription. It
// also decides which column the typed text is compared with. Mode 0 lists rows containing the text
// and mode 1 rows equal to it.
void TestMainWindow::filterAndOrder_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("glyphs");

    QTest::newRow("blanks only: everything, by number") << 0 << 0 << "   " << QList<int>{1, 2, 2, 3, 4};
    QTest::newRow("apostrophe in the text") << 2 << 0 << "k'i" << QList<int>{2, 2};
    QTest::newRow("equal: 1 is not 10") << 0 << 1 << "1" << QList<int>{1};
    QTest::newRow("containing: 1 and 10") << 0 << 0 << "1" << QList<int>{1, 2, 2};
    QTest::newRow("containing: inside a transcription") << 2 << 0 << "'i" << QList<int>{2, 2};
    // The order is Sunset, he, house, night, sun, because capitals sort before small letters,
    // which gives glyphs 2, 1, 3, 2, 4. The two rows of glyph 2 are separated by those of 1 and 3.
    QTest::newRow("translation order: a glyph's rows apart") << 1 << 0 << "" << QList<int>{2, 1, 3, 2, 4};
    // The filter works on rows: "unse" keeps the "Sunset" row of glyph 2 and drops its "night"
    // row, so the glyph is listed once.
    QTest::newRow("one of two translations matches") << 1 << 0 << "unse" << QList<int>{2};
    QTest::newRow("LIKE is case-sensitive") << 1 << 0 << "sun" << QList<int>{4};
    QTest::newRow("percent keeps its LIKE meaning") << 1 << 0 << "S%t" << QList<int>{2};
    // Equal mode finds "house" only if the blanks and the tab are removed first. The label, in
    // contrast, must show the text exactly as typed.
    QTest::newRow("trimmed for the query") << 1 << 1 << "  house\t" << QList<int>{3};
    QTest::newRow("nothing matches") << 2 << 1 << "zz" << QList<int>{};
}

// Runs the filter once and checks the listed rows as well as the traces of a run: the label, the
// emptied box and one wait.
void TestMainWindow::filterAndOrder()
{
    QFETCH(int, order);
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(QList<int>, glyphs);

    TestDictionary dict;
    lookupDictionary(dict);
    MainWindowFixture program(dict.folder());
    TFR_principal &w = program.window();
    w.RG_FILTERING->setItemIndex(mode);
    w.edSearch->setText(typed);
    // The start may have shown waits of its own, so the count is compared with its value just
    // before the run. The depth of 0 checked below shows that the wait also ended.
    const int waits = program.dialogs.waitCount();
    // Item 0 is already chosen at the start, and clicking a chosen item runs nothing, so that
    // order needs the button.
    if (order == 0) {
        QTest::mouseClick(w.BTN_SEARCH, Qt::LeftButton);
    } else {
        w.RG_SEARCH->item(order)->click(); // picking an order runs the filter with the box as it stands
    }
    QCOMPARE(listedGlyphs(program.dm()), glyphs);
    // The label puts one blank after the text before the closing quote. Typing three blanks
    // therefore leaves four between the quotes, and an empty box leaves one.
    QCOMPARE(w.Label1->text(), QStringLiteral("Filtered by \"") + typed + QStringLiteral(" \""));
    QCOMPARE(w.edSearch->text(), QString());
    QCOMPARE(program.dialogs.waitCount(), waits + 1);
    QCOMPARE(program.dialogs.waitDepth(), 0);
    QCOMPARE(program.dialogs.errors().size(), 0);
}

// Each run empties the box, so running again without typing filters by nothing and brings back all
// five rows. This holds in equal mode too, where an empty text must not be taken as a value to
// match.
void TestMainWindow::secondFilterRunShowsEverything()
{
    TestDictionary dict;
    lookupDictionary(dict);
    MainWindowFixture program(dict.folder());
    TFR_principal &w = program.window();
    w.edSearch->setText(QStringLiteral("T3"));
    w.BTN_SEARCH->click();
    QCOMPARE(listedGlyphs(program.dm()), QList<int>{3});
    w.RG_FILTERING->setItemIndex(1); // the mode alone changes nothing until the next run
    QCOMPARE(listedGlyphs(program.dm()), QList<int>{3});
    w.BTN_SEARCH->click();
    QCOMPARE(listedGlyphs(program.dm()).size(), 5);
}

void TestMainWindow::enterInTheFilterBoxRunsTheFilter()
{
    TestDictionary dict;
    lookupDictionary(dict);
    MainWindowFixture program(dict.folder());
    TFR_principal &w = program.window();
    QTest::keyClicks(w.edSearch, QStringLiteral("T4"));
    QTest::keyClick(w.edSearch, Qt::Key_Return);
    QCOMPARE(listedGlyphs(program.dm()), QList<int>{4});
}

// The order chosen picks the column that is searched by prefix, with case respected. When several
// rows match, the first in list order is taken: "T" fits T3 and T4 and ends on glyph 3.
void TestMainWindow::quickSearch_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("glyph"); // where the cursor ends

    QTest::newRow("prefix of a translation") << 1 << "Sun" << 2;
    QTest::newRow("case counts") << 1 << "sun" << 4;
    QTest::newRow("not found keeps the row") << 1 << "x" << 1;
    QTest::newRow("Thompson number prefix") << 0 << "T" << 3;
    QTest::newRow("transcription with apostrophe") << 2 << "k'" << 2;
}

// Quick search moves the cursor and never shortens the list, so the five rows must still be there
// at the end.
void TestMainWindow::quickSearch()
{
    QFETCH(int, order);
    QFETCH(QString, typed);
    QFETCH(int, glyph);

    TestDictionary dict;
    lookupDictionary(dict);
    MainWindowFixture program(dict.folder());
    TFR_principal &w = program.window();
    w.RG_SEARCH->item(order)->click();
    // Start on glyph 1 in every order.
    QVERIFY(program.dm().QueryDM.locate(QStringLiteral("Id_glifo"), {1}));
    int before = 0;
    // Set only after the cursor was placed on glyph 1, so that this move is not counted. From here
    // the count comes from typing alone: "Sun" must give 3, and "x", which finds nothing, still
    // gives 1.
    program.dm().onGlyphListBeforeScroll = [&] { ++before; };
    QTest::keyClicks(w.ED_QS, typed);
    QCOMPARE(program.dm().QueryDM.fieldByName(QStringLiteral("Id_glifo")).asInteger(), glyph);
    QCOMPARE(before, int(typed.size())); // one locate per change of the text, found or not
    QCOMPARE(listedGlyphs(program.dm()).size(), 5);
}

// Checks that grid and query follow each other both ways: keys in the grid move the query's
// cursor, and first() on the query moves the grid's current cell. Record 1 of the query is row 0
// of the grid.
void TestMainWindow::gridKeysMoveTheList()
{
    TestDictionary dict;
    lookupDictionary(dict);
    MainWindowFixture program(dict.folder());
    TFR_principal &w = program.window();
    w.DBGrid1->setFocus();
    QTest::keyClick(w.DBGrid1, Qt::Key_Down);
    QTRY_COMPARE(program.dm().QueryDM.recNo(), 2);
    QTest::keyClick(w.DBGrid1, Qt::Key_End, Qt::ControlModifier);
    // Record 5 is the last row, although there are only four glyphs, because glyph 2 takes two
    // rows.
    QTRY_COMPARE(program.dm().QueryDM.recNo(), 5);
    program.dm().QueryDM.first();
    QCOMPARE(w.DBGrid1->currentIndex().row(), 0);
}

void TestMainWindow::tabLeavesTheGlyphViews_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("view");
    QTest::addColumn<bool>("back");
    // The grid's current cell is the last of its row for Tab, the first for Shift+Tab: where stepping from
    // cell to cell would go on to another glyph.
    QTest::newRow("glyph list, Tab") << 0 << "DBGrid1" << false;
    QTest::newRow("glyph list, Shift+Tab") << 0 << "DBGrid1" << true;
    QTest::newRow("gallery, Tab") << 1 << "DBCtrlGrid1" << false;
    QTest::newRow("gallery, Shift+Tab") << 1 << "DBCtrlGrid1" << true;
}

// Tab must leave the view for another widget of the window without moving either cursor or turning
// the page. Both views are first taken off their starting row, so that a jump back to the first
// row would be seen too.
void TestMainWindow::tabLeavesTheGlyphViews()
{
    QFETCH(int, page);
    QFETCH(QString, view);
    QFETCH(bool, back);
    TestDictionary dict;
    lookupDictionary(dict);
    for (int glyph = 1; glyph <= 4; ++glyph) // the gallery's rows
        dict.general(glyph, QStringLiteral("T%1").arg(glyph), QStringLiteral("r"), QStringLiteral("t"),
                     QStringLiteral("l"), QString());
    MainWindowFixture program(dict.folder());
    TFR_principal &w = program.window();
    // Qt names a focus widget only while one of the program's windows is active, so the focus
    // checks below need an active window first.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.PageControl1->setCurrentIndex(page);
    auto *grid = w.findChild<QWidget *>(view);
    QVERIFY(grid);
    grid->setFocus();
    QCOMPARE(QApplication::focusWidget(), grid);

    // The rows the view shows: the glyph list's own, or the gallery's.
    Query &rows = grid == w.DBGrid1 ? program.dm().QueryDM : program.dm().Query_General;
    // The cursor of the view that is not under test is watched as well, since a key meant for one
    // view must not scroll the other.
    Query &other = grid == w.DBGrid1 ? program.dm().Query_General : program.dm().QueryDM;

    // The arrows still move within: down to the second glyph, and along its row in the glyph list.
    QTest::keyClick(grid, Qt::Key_Down);
    QTRY_COMPARE(rows.recNo(), 2);
    // Stays invalid for the gallery, which has no cells to step through, and so skips the last
    // comparison of the test.
    QModelIndex cell;
    if (grid == w.DBGrid1) {
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(w.DBGrid1->currentIndex().column(), 1);
        QTest::keyClick(grid, back ? Qt::Key_Home : Qt::Key_End);
        QCOMPARE(w.DBGrid1->currentIndex().column(), back ? 0 : w.DBGrid1->model()->columnCount() - 1);
        cell = w.DBGrid1->currentIndex();
    }
    const int otherRow = other.recNo();

    // Qt delivers Shift+Tab as its own key, Key_Backtab, with the Shift modifier still set.
    if (back)
        QTest::keyClick(grid, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(grid, Qt::Key_Tab);
    // Lets queued events run before the checks, so that a delayed move of the cursor or the focus
    // would be caught.
    QCoreApplication::processEvents();
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus);
    // The focus must not land on a child of the grid either, such as one of its panels, because
    // the next Tab would then still be inside the view.
    QVERIFY2(focus != grid && !grid->isAncestorOf(focus), qPrintable(focus->objectName()));
    QVERIFY(w.isAncestorOf(focus));
    QCOMPARE(rows.recNo(), 2);
    QCOMPARE(other.recNo(), otherRow);
    QCOMPARE(w.PageControl1->currentIndex(), page);
    if (cell.isValid())
        QCOMPARE(w.DBGrid1->currentIndex(), cell);
}

// Ctrl+Tab belongs to the page control even while the grid has the focus: the page turns from 0 to
// 1, and the grid's cell and record stay as they were.
void TestMainWindow::ctrlTabTurnsThePageFromTheGrid()
{
    TestDictionary dict;
    lookupDictionary(dict);
    MainWindowFixture program(dict.folder());
    TFR_principal &w = program.window();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.DBGrid1->setFocus();
    QTest::keyClick(w.DBGrid1, Qt::Key_End); // the last cell: a step would be to the next glyph
    const QModelIndex cell = w.DBGrid1->currentIndex();
    QTest::keyClick(w.DBGrid1, Qt::Key_Tab, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(w.DBGrid1->currentIndex(), cell);
    QCOMPARE(program.dm().QueryDM.recNo(), 1);
    QCOMPARE(w.PageControl1->currentIndex(), 1);
}

namespace {

// ColumnTitle and ItemText read the row's index; for the other kinds it is unused and left at 0.
enum class Shows { Text, Caption, PageCaption, ColumnTitle, ItemText, FilterWords };

// Every row of the language switch, written out: the control, what of it shows the text (the column or
// item number where it has one), and the English and Spanish texts.
struct SwitchRow
{
    const char *control;
    Shows what;
    int index;
    const char *english;
    const char *spanish;
};

// The control is found by its object name, so renaming a widget breaks its row. The ampersands of
// the button texts are compared too, as they mark the shortcut letters. Texts are read as UTF-8
// for the sake of the accents. A control whose text is the same in both languages has no row here.
const SwitchRow kSwitchRows[] = {
    {"CB1", Shows::Text, 0, "Select Feature Set", "Seleccione una lista de caracteristicas"},
    {"GroupBox3", Shows::Caption, 0, "Choose the features of the glyph",
     "Seleccione las caracteristicas del glifo"},
    {"RG_SEARCH", Shows::Caption, 0, "Order By", "Ordenar por"},
    {"GroupBox2", Shows::Caption, 0, "Filter", "Filtrar"},
    {"BTN_SEARCH", Shows::Caption, 0, "Filter the table", "Filtrar la tabla"},
    {"Label2", Shows::Caption, 0, "Quick Search", "Busqueda Rapida"},
    {"BitBtn1", Shows::Caption, 0, "Detailed Description", "Descripción Detallada"},
    {"BitBtn2", Shows::Caption, 0, "&Save", "&Guardar"},
    {"BitBtn3", Shows::Caption, 0, "&Clear", "&Limpiar"},
    {"BitBtn4", Shows::Caption, 0, "New Set", "Nuevo Conjunto"},
    {"BitBtn5", Shows::Caption, 0, "Initial Facts", "Hechos iniciales"},
    {"BitBtn6", Shows::Caption, 0, "Clear", "Limpiar"},
    {"TabSheet1", Shows::PageCaption, 0, "DataBase", "Glifos"},
    {"TabSheet2", Shows::PageCaption, 0, "Pictures", "Imágenes"},
    {"TabSheet3", Shows::PageCaption, 0, "Glyph Database", "Base de Datos"},
    {"TabSheet4", Shows::PageCaption, 0, "Features", "Opciones de Identificación"},
    {"TabSheet5", Shows::PageCaption, 0, "Search using Features", "Busqueda por attributos"},
    {"DBGrid1", Shows::ColumnTitle, 1, "THOMPSON NUMBERS", "NUMEROS DE THOMPSON"},
    {"DBGrid1", Shows::ColumnTitle, 2, "PHONETIC REFERENCE", "REFERENCIA FONETICA"},
    {"DBGrid1", Shows::ColumnTitle, 3, "TRANSCRIPTION", "TRANSCRIPCION"},
    {"DBGrid1", Shows::ColumnTitle, 4, "TRANSLATION", "TRADUCCION"},
    {"DBGrid1", Shows::ColumnTitle, 5, "KESTRELUND COMMENT", "COMENTARIOS DE KESTRELUND"},
    {"RG_SEARCH", Shows::ItemText, 0, "Thompson Numbers", "Numeros de Thompson"},
    {"RG_SEARCH", Shows::ItemText, 1, "Translation", "Traducción"},
    {"RG_SEARCH", Shows::ItemText, 2, "Transcription", "Transcripción"},
    {"RG_LANGUAGE", Shows::ItemText, 0, "English", "Inglés"},
    {"RG_LANGUAGE", Shows::ItemText, 1, "Spanish", "Español"},
    {"RG_LANGUAGE", Shows::Caption, 0, "Language", "Idioma"},
    {"Label1", Shows::FilterWords, 0, "Filtered by", "Filtrado por"},
};

// What the row's control shows where the row writes.
QString shownBy(QWidget *control, const SwitchRow &row)
{
    switch (row.what) {
    case Shows::Text:
        return qobject_cast<QComboBox *>(control)->currentText();
    case Shows::Caption:
        // A Caption row must name a group box, a button or a label, as these are the kinds of
        // control handled here.
        if (auto *group = qobject_cast<QGroupBox *>(control))
            return group->title();
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            return button->text();
        return qobject_cast<QLabel *>(control)->text();
    case Shows::PageCaption: {
        // QTabWidget keeps its pages inside an inner stacked widget, so the page's direct parent
        // is not the tab widget and the search climbs until it meets one.
        QWidget *pages = control->parentWidget();
        while (pages && !qobject_cast<QTabWidget *>(pages))
            pages = pages->parentWidget();
        auto *tabs = qobject_cast<QTabWidget *>(pages);
        return tabs ? tabs->tabText(tabs->indexOf(control)) : QString();
    }
    case Shows::ColumnTitle:
        return qobject_cast<DBGrid *>(control)->columnTitle(row.index);
    case Shows::ItemText:
        return qobject_cast<RadioGroup *>(control)->itemText(row.index);
    case Shows::FilterWords:
        // Keeps what stands before the first quote, without the blank at its end: a label reading
        // Filtered by "T3 " gives "Filtered by". The filter text thus cannot disturb the
        // comparison.
        return qobject_cast<QLabel *>(control)->text().section(QLatin1Char('"'), 0, 0).trimmed();
    }
    return {};
}

} // namespace

void TestMainWindow::languageSwitchRewritesEveryRow()
{
    TestDictionary dict;
    lookupDictionary(dict);
    MainWindowFixture program(dict.folder());
    TFR_principal &w = program.window();
    // Spanish comes first because the window starts in English and clicking the chosen language
    // does nothing. Going back to English then shows that a switch also undoes the Spanish texts.
    for (int language : {1, 0}) {
        w.RG_LANGUAGE->item(language)->click();
        for (const SwitchRow &row : kSwitchRows) {
            QWidget *control = w.findChild<QWidget *>(QString::fromLatin1(row.control));
            QVERIFY2(control, row.control);
            QCOMPARE(shownBy(control, row), QString::fromUtf8(language == 1 ? row.spanish : row.english));
        }
    }
    // These texts are not in the table and must come through both switches unchanged.
    QCOMPARE(w.DBGrid1->columnTitle(0), QStringLiteral("No."));
    QCOMPARE(w.windowTitle(), QStringLiteral("ORVANEL"));
    QCOMPARE(w.CheckBox1->text(), QStringLiteral("Save Changes"));
}

// Switching the language may change captions only. The list, its cursor, the chosen orders and the
// feature boxes must stay, and no scroll event may occur, since one would reload the data that
// depends on the current glyph.
void TestMainWindow::languageSwitchLeavesListAndSelection()
{
    TestDictionary dict;
    lookupDictionary(dict);
    dict.feature(1, 1, QStringLiteral("Dots")).distinction(2, 1, 1);
    MainWindowFixture program(dict.folder());
    TFR_principal &w = program.window();
    w.RG_SEARCH->item(1)->click();
    w.RG_FILTERING->setItemIndex(1);
    w.edSearch->setText(QStringLiteral("x"));
    w.BTN_SEARCH->click(); // an equal filter that matches nothing
    w.edSearch->setText(QStringLiteral("night"));
    w.BTN_SEARCH->click();
    // Changes the mode without running the filter, so the controls no longer describe the list on
    // screen. Should a language switch run the filter again, the empty box would bring back all
    // five rows instead of the single "night" row.
    w.RG_FILTERING->setItemIndex(0);
    const QList<int> listed = listedGlyphs(program.dm());
    QCOMPARE(listed, QList<int>{2});
    const QStringList lb1 = items(w.LB1);
    const QStringList lb2 = items(w.LB2);
    int events = 0;
    program.dm().onGlyphListAfterScroll = [&] { ++events; };
    program.dm().onGlyphListBeforeScroll = [&] { ++events; };

    w.RG_LANGUAGE->item(1)->click();
    // The label is rebuilt from the box as it is now, not from the last run, so the word "night"
    // it showed before the switch is gone.
    QCOMPARE(w.Label1->text(), QStringLiteral("Filtrado por \" \"")); // the box was emptied by the run
    QCOMPARE(w.CB1->currentText(), QStringLiteral("Seleccione una lista de caracteristicas"));
    w.RG_LANGUAGE->item(0)->click();

    QCOMPARE(events, 0);
    QCOMPARE(listedGlyphs(program.dm()), listed);
    QCOMPARE(program.dm().QueryDM.recNo(), 1);
    QCOMPARE(w.RG_SEARCH->itemIndex(), 1);
    QCOMPARE(w.RG_FILTERING->itemIndex(), 0);
    QCOMPARE(w.RG_LANGUAGE->itemIndex(), 0);
    QCOMPARE(items(w.LB1), lb1);
    QCOMPARE(items(w.LB2), lb2);
    QCOMPARE(w.RG_SEARCH->count(), 3);
}

// A message carries both languages, and the choice is made when it is shown. The same object shown
// twice must therefore give Spanish first and English after the switch back.
void TestMainWindow::messagesFollowTheLanguageOfTheMoment()
{
    TestDictionary dict;
    lookupDictionary(dict);
    MainWindowFixture program(dict.folder());
    TFR_principal &w = program.window();
    const Message sample{"Save", "The register was stored", "Guardar", "El registro fue guardado"};
    program.dialogs.clear();
    w.RG_LANGUAGE->item(1)->click();
    w.showMessage(sample);
    w.RG_LANGUAGE->item(0)->click();
    w.showMessage(sample);
    QCOMPARE(program.dialogs.shown().size(), 2);
    QCOMPARE(program.dialogs.shown().at(0).text, QStringLiteral("El registro fue guardado"));
    QCOMPARE(program.dialogs.shown().at(0).caption, QStringLiteral("Guardar"));
    QCOMPARE(program.dialogs.shown().at(1).text, QStringLiteral("The register was stored"));
}

// The Pictures page and the detail window are hidden at start; what they show once shown is the rows their
// cursors reached meanwhile.
void TestMainWindow::hiddenViewsShowTheirRowsOnceShown()
{
    // Uses the demo dictionary, because this test needs real pictures and more gallery rows than
    // there are panels.
    MainWindowFixture program(QStringLiteral(ORVANEL_DEMO_DIR));
    TFR_principal &w = program.window();
    QVERIFY(!w.DBCtrlGrid1->isVisible());
    Query &gallery = program.dm().Query_General;
    for (int i = 0; i < 3; ++i)
        gallery.next(); // the fourth row: the panels scroll by one
    // Gives the first word of each panel's text, the glyph number. A missing picture is added to
    // that word, so one comparison of lists covers both the rows and their pictures.
    const auto shown = [&] {
        QStringList lines;
        for (const DBCtrlGrid::Panel &panel : w.DBCtrlGrid1->panels()) {
            lines.append(panel.memo->toPlainText().section(QLatin1Char(' '), 0, 0));
            if (panel.picture->image().isNull())
                lines.last() += QStringLiteral(" without a picture");
        }
        return lines;
    };
    w.PageControl1->setCurrentIndex(1);
    QVERIFY(w.DBCtrlGrid1->isVisible());
    QCOMPARE(shown(), (QStringList{"T12", "T23", "T24"}));
    // The fourth row is current and sits in the third and last panel. The next step therefore has
    // to scroll, which drops T12 and brings in T25.
    QCOMPARE(w.DBCtrlGrid1->panels().at(2).frame->backgroundRole(), QPalette::Highlight);
    gallery.next();
    QCOMPARE(shown(), (QStringList{"T23", "T24", "T25"}));

    // The detail window, never shown, still has the current glyph's picture.
    QVERIFY(!FR_INFORMATION->isVisible());
    QVERIFY(!FR_INFORMATION->DBImage1->image().isNull());
    QCOMPARE(program.dialogs.errors().size(), 0);
}

// Runs the built program three times with the same QProcess and environment: a screenshot, a
// folder without a dictionary, and the help text.
void TestMainWindow::commandLine()
{
    QTemporaryDir out;
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without these variables the child cannot reach the display of the session running the tests,
    // nor take over its choice of Qt platform. The screenshot must work all the same.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(env);

    const QString shot = out.filePath(QStringLiteral("main.png"));
    program.start(
        QStringLiteral(ORVANEL_PROGRAM),
        {QStringLiteral("--data"), QStringLiteral(ORVANEL_DEMO_DIR), QStringLiteral("--screenshot"), shot});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    const QImage image(shot);
    QVERIFY(!image.isNull());
    QVERIFY(image.width() >= 808 && image.height() >= 515);

    // A folder without a dictionary: an error on standard error and a failure exit code.
    program.start(QStringLiteral(ORVANEL_PROGRAM), {QStringLiteral("--data"), out.path()});
    QVERIFY(program.waitForFinished(30000));
    QVERIFY(program.exitCode() != 0);
    QVERIFY(QString::fromLocal8Bit(program.readAllStandardError())
                .contains(QStringLiteral("diccionario.sqlite")));
    // SQLite by default creates a missing database file when it is opened. This makes sure that
    // the failed start left no empty dictionary behind, which a later start would find.
    QVERIFY(!QFile::exists(out.filePath(QStringLiteral("diccionario.sqlite"))));

    program.start(QStringLiteral(ORVANEL_PROGRAM), {QStringLiteral("--help")});
    QVERIFY(program.waitForFinished(30000));
    const QString help = QString::fromLocal8Bit(program.readAllStandardOutput());
    QVERIFY(help.contains(QStringLiteral("--data")));
    QVERIFY(help.contains(QStringLiteral("--screenshot")));
}

// Without a screen a box cannot be answered, so its text has to go to standard error. A plain
// message leaves the exit code at 0, whereas a database error makes it 1.
void TestMainWindow::startUpWithoutAScreen_data()
{
    QTest::addColumn<QString>("platform"); // empty: no display at all
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("screenshot");
    QTest::addColumn<QString>("said");
    QTest::addColumn<int>("exitCode");

    const Setup noDefaultSet = [](TestDictionary &d) {
        lookupDictionary(d);
        d.exec(QStringLiteral("UPDATE t_usuarios SET Usuario = 'Other'"));
    };
    const Setup noGallery = [](TestDictionary &d) {
        lookupDictionary(d);
        d.exec(QStringLiteral("DROP TABLE t_general"));
    };
    QTest::newRow("no display, no default set")
        << QString() << noDefaultSet << true << "orvanel: The user is not located" << 0;
    QTest::newRow("offscreen, no default set")
        << "offscreen" << noDefaultSet << true << "orvanel: The user is not located" << 0;
    QTest::newRow("no display, no t_general: an error fails the run")
        << QString() << noGallery << true << "orvanel: no such table: t_general" << 1;
    QTest::newRow("offscreen, no t_general")
        << "offscreen" << noGallery << true << "orvanel: no such table: t_general" << 1;
    // The dictionary is complete here, so the missing display is the only reason to fail: without
    // a screenshot to write, the run would have nothing to show its window on.
    QTest::newRow("offscreen without a file to render to")
        << "offscreen" << Setup(lookupDictionary) << false << "there is no display" << 1;
}

// Starts the program as a child process, since the exit code and standard error of a whole run
// cannot be seen from inside the test's own process.
void TestMainWindow::startUpWithoutAScreen()
{
    QFETCH(QString, platform);
    QFETCH(Setup, setup);
    QFETCH(bool, screenshot);
    QFETCH(QString, said);
    QFETCH(int, exitCode);

    TestDictionary dict;
    setup(dict);
    QTemporaryDir out;
    const QString shot = out.filePath(QStringLiteral("main.png"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // With an empty platform the variable stays unset and the program has to cope with the missing
    // display by itself; otherwise Qt is told which platform to use.
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    QProcess program;
    program.setProcessEnvironment(env);
    QStringList arguments{QStringLiteral("--data"), dict.folder()};
    if (screenshot)
        arguments << QStringLiteral("--screenshot") << shot;
    program.start(QStringLiteral(ORVANEL_PROGRAM), arguments);
    // A box that nobody can answer would hold the program for ever.
    if (!program.waitForFinished(30000)) {
        program.kill();
        program.waitForFinished();
        QFAIL("the program did not end");
    }
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(errors.contains(said), qPrintable(errors));
    // Checked before the exit code, which means nothing if the process crashed.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    // The picture must exist even in the rows that end with exit code 1 because of a missing
    // table: the error is reported but does not stop the rendering.
    QCOMPARE(QFile::exists(shot), screenshot); // the run went on to the picture
}

// Only a change of the choice may trigger work. The tests that need a run for item 0 use the
// button or choose another item first for this reason.
void TestMainWindow::clickingTheChosenItemRunsNothing()
{
    TestDictionary dict;
    lookupDictionary(dict);
    MainWindowFixture program(dict.folder());
    TFR_principal &w = program.window();
    // Both texts serve as markers. A language switch would put the prompt back into CB1, and a
    // filter run would empty edSearch and cut the list from five rows to the one for T3.
    w.CB1->setEditText(QStringLiteral("Default Feature Set"));
    w.edSearch->setText(QStringLiteral("T3"));
    QTest::mouseClick(w.RG_LANGUAGE->item(0), Qt::LeftButton);
    QTest::mouseClick(w.RG_SEARCH->item(0), Qt::LeftButton);
    QCOMPARE(w.CB1->currentText(), QStringLiteral("Default Feature Set")); // no language switch ran
    QCOMPARE(w.edSearch->text(), QStringLiteral("T3"));                    // no filtering run either
    QCOMPARE(listedGlyphs(program.dm()).size(), 5);
}

// The test class is declared in a .cpp file, so the code that moc generates for it has to be
// included here, after the class, for its slots to be found.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
