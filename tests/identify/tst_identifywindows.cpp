/*
 * Drives the identification of a glyph from its features through the real windows and checks what
 * the user sees. BitBtn5 on the main window opens Hechos_Ini, where checked facts become a
 * candidate list in Edit1 and a set number in Edit2; FRM_Busqueda then offers the remaining
 * features, and its search filters the main list. Both windows are modal, so their handlers must
 * be queued with onNextModal, in the order the windows appear, before the click that opens the
 * first. Expected values follow from the small dictionary built first, except in the demo
 * rendering.
 */
#include "ProgramDriver.h"

#include "Busqueda.h"
#include "DBGrid.h"
#include "HechosIni.h"
#include "RadioGroup.h"
#include "TestDictionary.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

namespace {

// Set 1, the default: A B C D E F. Glyphs 0 and 1 show A B C F, glyph 3 shows A B E F, glyph 2 shows A;
// nobody shows D. Set 2 has no features; set 3 "Shapes and Parts" comes before set 4 "Shapes". Set 5
// has two features "Dot" (1 and 3): glyph 1 shows Ring, Dot 3 and Bar; glyph 2 Ring and Dot 1; glyph 3
// Ring and both Dots.
void identificationDictionary(TestDictionary &d)
{
    // The identifiers matter as much as the names: "Shapes" is also the beginning of set 3's name,
    // so a lookup by label that takes the lowest matching identifier lands on 3, not on 4.
    d.featureSet(1, "Default Feature Set").featureSet(2, "Empty set");
    d.featureSet(3, "Shapes and Parts").featureSet(4, "Shapes").featureSet(5, "Twins");
    int number = 0;
    for (const char *text : {"A", "B", "C", "D", "E", "F"})
        d.feature(1, ++number, text);
    d.feature(3, 1, "X").feature(3, 2, "Y").feature(4, 1, "P").feature(4, 2, "Q");
    d.feature(5, 1, "Dot").feature(5, 2, "Bar").feature(5, 3, "Dot").feature(5, 4, "Ring");
    // Thompson order T0 T1 T2 T3; translation one three two zero; transcription a b c d.
    d.entry(0, "T0", "na", "b", "zero");
    // The three sort columns give glyphs 1, 3 and 0 a different sequence each: T0 T1 T3 by
    // Thompson number, T1 T3 T0 by translation, T3 T0 T1 by transcription. A sort by the wrong
    // column therefore shows up in the tests.
    d.entry(1, "T1", "k'in", "c", "one");
    d.entry(2, "T2", "uh", "d", "two");
    d.entry(3, "T3", "ha'", "a", "three");
    // Glyph 0 is stored last on purpose: candidate lists come out in stored order, so "1,3,0"
    // can't be mistaken for a numeric sort. Changing the sequence in these loops changes the
    // strings expected in Edit1.
    for (qint32 glyph : {1, 2, 3, 0})
        d.distinction(glyph, 1, 1);
    for (qint32 glyph : {1, 3, 0})
        d.distinction(glyph, 1, 2);
    d.distinction(1, 1, 3).distinction(0, 1, 3).distinction(3, 1, 5);
    for (qint32 glyph : {1, 3, 0})
        d.distinction(glyph, 1, 6);
    for (qint32 glyph : {1, 2, 3})
        d.distinction(glyph, 5, 4);
    // The arguments are glyph, set and feature number. With the Ring rows above, Dot 1 is stored
    // for glyphs 2 and 3, Dot 3 for 1 and 3, and Bar for glyph 1 alone.
    d.distinction(1, 5, 3).distinction(1, 5, 2).distinction(2, 5, 1).distinction(3, 5, 1).distinction(3, 5,
                                                                                                      3);
}

class Program : public ProgramDriver
{
public:
    using ProgramDriver::ProgramDriver;

    // Opens the initial facts, checks the texts (the nth item of a text given twice is its nth
    // occurrence), presses Generate and, when search is given, acts in the search window with it.
    void identify(const QStringList &facts, const std::function<void(TFRM_Busqueda &)> &search = {})
    {
        // The click at the end of this method doesn't return until the windows it opens are done,
        // so the handlers must be in place before it. The first one queued serves the facts
        // window, the second the search window.
        dialogs.onNextModal([facts](QDialog &) {
            for (const QString &fact : facts)
                checkNext(Hechos_Ini->CheckHec, fact);
            QTest::mouseClick(Hechos_Ini->BitBtn1, Qt::LeftButton);
        });
        // An empty std::function tests false, and then no handler is queued for the search window.
        // Queue one only where Generate is expected to succeed, or it would be left waiting for a
        // window that doesn't come.
        if (search)
            dialogs.onNextModal([search](QDialog &) { search(*FRM_Busqueda); });
        QTest::mouseClick(w.BitBtn5, Qt::LeftButton);
    }
};

// Checks the given texts among the offered features and presses Search. An empty list is a valid
// call: it searches with nothing checked, which accepts the candidates as they are. It is meant to
// run inside a modal handler, while the window is up.
void search(TFRM_Busqueda &window, const QStringList &further)
{
    for (const QString &text : further)
        Program::checkNext(window.CheckHechos, text);
    QTest::mouseClick(window.BitBtn1, Qt::LeftButton);
}

// The main list with no identification in force, in Thompson order. Tests compare with it to show
// that a failed or abandoned identification left the list alone.
const QStringList kFullList = {"T0", "T1", "T2", "T3"};

} // namespace

// Qt Test runs each private slot as a test and feeds it from the slot of the same name ending in
// _data, if there is one. Rename such a pair together, or the test loses its rows. Each test makes
// its own Program, so none relies on what another left behind.
class TestIdentifyWindows : public QObject
{
    Q_OBJECT
private slots:
    void formsCarryTheirNames();
    void listsTheFeaturesOfTheSetInStoredOrder();
    void generateLeavesCandidatesAndOffersTheRest();
    void enterInTheFactsListGenerates();
    void frequencyCountsTheCandidatesOnly();
    void aLongCandidateListIsHandedOverWhole();
    void aSecondIdentificationOffersOnlyItsOwn();
    void searchListsTheCandidatesInTheChosenOrder_data();
    void searchListsTheCandidatesInTheChosenOrder();
    void furtherFactsNarrow_data();
    void furtherFactsNarrow();
    void messages_data();
    void messages();
    void searchWithNothingCheckedAndNoRowStaysOpen();
    void furtherFactWithNoRowClosesTheWindow();
    void setChangedBeforeGenerate();
    void checkedFeatureChangedBeforeGenerate_data();
    void checkedFeatureChangedBeforeGenerate();
    void labelNamingTheBeginningOfAnEarlierSet_data();
    void labelNamingTheBeginningOfAnEarlierSet();
    void twinsInTheInitialFacts_data();
    void twinsInTheInitialFacts();
    void twinsInTheSearch_data();
    void twinsInTheSearch();
    void typedTextIsCarriedToTheMainWindow();
    void closingTheSearchWindowChangesNothing();
    void featuresStoredMeanwhileAreSeen();
    void clearAfterAnIdentification();
    void clearWithoutAnIdentificationOnlyRebuilds();
    void rendersBothWindowsOnTheDemo();
    void preparingTheFeaturesIsShown_data();
    void preparingTheFeaturesIsShown();
};

void TestIdentifyWindows::formsCarryTheirNames()
{
    TestDictionary d;
    identificationDictionary(d);
    Program p(d.folder());
    QCOMPARE(Hechos_Ini->objectName(), QStringLiteral("Hechos_Ini"));
    QCOMPARE(Hechos_Ini->windowTitle(), QStringLiteral("Initial facts"));
    QCOMPARE(Hechos_Ini->size(), QSize(403, 468));
    QCOMPARE(FRM_Busqueda->objectName(), QStringLiteral("FRM_Busqueda"));
    QCOMPARE(FRM_Busqueda->windowTitle(), QStringLiteral("Search"));
    QCOMPARE(FRM_Busqueda->size(), QSize(384, 577));
    // The children are looked up by object name at run time, so a renamed widget fails here with
    // its name as the message instead of breaking the build.
    for (const char *name : {"Panel1", "BitBtn1", "Edit1", "Edit2", "CheckHec", "Label1"})
        QVERIFY2(Hechos_Ini->findChild<QWidget *>(name), name);
    for (const char *name : {"Panel1", "BitBtn1", "CheckHechos", "RichEdit1"})
        QVERIFY2(FRM_Busqueda->findChild<QWidget *>(name), name);
    QCOMPARE(Hechos_Ini->BitBtn1->text(), QStringLiteral("&Generate"));
    QCOMPARE(FRM_Busqueda->BitBtn1->text(), QStringLiteral("&Search"));
    // isHidden() is used because the window itself isn't shown: isVisible() would be false for
    // every child, while isHidden() tells whether this field was hidden itself.
    QVERIFY(Hechos_Ini->Edit1->isHidden());
    QVERIFY(Hechos_Ini->Edit2->isHidden());
    QVERIFY(!Hechos_Ini->CheckHec->accessibleName().isEmpty());
    QVERIFY(!FRM_Busqueda->CheckHechos->accessibleName().isEmpty());
    QVERIFY(!FRM_Busqueda->RichEdit1->accessibleName().isEmpty());
}

void TestIdentifyWindows::listsTheFeaturesOfTheSetInStoredOrder()
{
    TestDictionary d;
    identificationDictionary(d);
    // The number 0 would sort before A, yet "Zero" is expected at the end of the list. That
    // separates stored order from order by number.
    d.feature(1, 0, "Zero"); // stored last, numbered first
    Program p(d.folder());
    FRM_Busqueda->RichEdit1->setPlainText("-old-");
    // Handlers copy what they see into locals, and the checks run after the click returns. A
    // failing QCOMPARE only returns from the function it stands in, so inside a lambda it would
    // leave the handler and let the test run on.
    QStringList shown;
    bool allUnchecked = true;
    QString label;
    p.dialogs.onNextModal([&](QDialog &) {
        shown = items(Hechos_Ini->CheckHec);
        for (int i = 0; i < Hechos_Ini->CheckHec->count(); ++i)
            allUnchecked = allUnchecked && Hechos_Ini->CheckHec->item(i)->checkState() == Qt::Unchecked;
        label = Hechos_Ini->Label1->text();
        // B is left checked and Generate isn't pressed, so the second showing below has a stale
        // check to get rid of.
        p.checkNext(Hechos_Ini->CheckHec, "B");
    });
    QTest::mouseClick(p.w.BitBtn5, Qt::LeftButton);
    QCOMPARE(shown, (QStringList{"A", "B", "C", "D", "E", "F", "Zero"}));
    QVERIFY(allUnchecked);
    QCOMPARE(label, QStringLiteral("Select the attribute"));
    QCOMPARE(FRM_Busqueda->RichEdit1->toPlainText(), QString()); // emptied before the window shows

    // A second showing starts unchecked again.
    bool uncheckedAgain = true;
    p.dialogs.onNextModal([&](QDialog &) {
        for (int i = 0; i < Hechos_Ini->CheckHec->count(); ++i)
            uncheckedAgain = uncheckedAgain && Hechos_Ini->CheckHec->item(i)->checkState() == Qt::Unchecked;
    });
    QTest::mouseClick(p.w.BitBtn5, Qt::LeftButton);
    QVERIFY(uncheckedAgain);
    QCOMPARE(p.dialogs.shown().size(), 0);
}

// Follows one successful Generate in detail. Glyph 2 shows only A and drops out, leaving 1, 3 and
// 0. Among these E is shown once (glyph 3), C twice (1 and 0) and F three times, which gives the
// offered order E, C, F.
void TestIdentifyWindows::generateLeavesCandidatesAndOffersTheRest()
{
    TestDictionary d;
    identificationDictionary(d);
    Program p(d.folder());
    QStringList offered;
    QString facts;
    QString candidates;
    QString set;
    QStringList checkedBehind;
    p.identify({"A", "B"}, [&](TFRM_Busqueda &window) {
        offered = items(window.CheckHechos);
        facts = window.RichEdit1->toPlainText();
        candidates = Hechos_Ini->Edit1->text();
        set = Hechos_Ini->Edit2->text();
        checkedBehind = Hechos_Ini->checkedFacts();
    });
    QCOMPARE(candidates, QStringLiteral("1,3,0"));
    QCOMPARE(set, QStringLiteral("1"));
    // Each fact is written between its own pair of dashes, so two neighbours meet as "--".
    QCOMPARE(facts, QStringLiteral("-A--B-"));
    QCOMPARE(offered, (QStringList{"E", "C", "F"})); // rarest first, the initial facts left out
    QCOMPARE(checkedBehind, (QStringList{"A", "B"}));
    QCOMPARE(p.dialogs.modalShown(), (QStringList{"Hechos_Ini", "FRM_Busqueda"}));
    QVERIFY(Hechos_Ini->isHidden());
    // Closed without a search: nothing changed on the main window.
    QCOMPARE(p.listed(), kFullList);
    QCOMPARE(p.w.RichEdit1->toPlainText(), QString());
    QCOMPARE(p.dialogs.shown().size(), 0);
}

// Return pressed in the list must do the same as the Generate button: same candidates, same next
// window, and the facts window closed.
void TestIdentifyWindows::enterInTheFactsListGenerates()
{
    TestDictionary d;
    identificationDictionary(d);
    Program p(d.folder());
    QString candidates;
    p.dialogs.onNextModal([](QDialog &) {
        Program::checkNext(Hechos_Ini->CheckHec, "A");
        Program::checkNext(Hechos_Ini->CheckHec, "B");
        QTest::keyClick(Hechos_Ini->CheckHec, Qt::Key_Return);
    });
    p.dialogs.onNextModal([&](QDialog &) { candidates = Hechos_Ini->Edit1->text(); });
    QTest::mouseClick(p.w.BitBtn5, Qt::LeftButton);
    QCOMPARE(p.dialogs.modalShown(), (QStringList{"Hechos_Ini", "FRM_Busqueda"}));
    QCOMPARE(candidates, QStringLiteral("1,3,0"));
    QVERIFY(Hechos_Ini->isHidden());
}

// Shows that the counts behind the offered features are taken over the candidates, not the whole
// dictionary. A and B leave only glyph 7, so A has a count of 1; counting glyph 8 as well would
// make it 2.
void TestIdentifyWindows::frequencyCountsTheCandidatesOnly()
{
    // G (7) shows A, B and C; H (8) shows A only.
    TestDictionary d;
    d.featureSet(1, "Default Feature Set").feature(1, 1, "A").feature(1, 2, "B").feature(1, 3, "C");
    d.entry(7, "G", "g", "g", "g").entry(8, "H", "h", "h", "h");
    d.distinction(7, 1, 1).distinction(7, 1, 2).distinction(7, 1, 3).distinction(8, 1, 1);
    Program p(d.folder());
    QString candidates;
    QStringList frequencies; // Attribute:Id_attribute:rep of Query_hi, in its order
    QStringList offered;
    p.identify({"A", "B"}, [&](TFRM_Busqueda &window) {
        candidates = Hechos_Ini->Edit1->text();
        offered = items(window.CheckHechos);
        // Query_hi still holds the initial facts A and B with their counts. They are left out only
        // when the list is filled, which is why three rows here become the single offer C.
        Query &query = p.dm().Query_hi;
        query.first();
        while (!query.eof()) {
            frequencies.append(query.fieldByName("Attribute").asString() + ':' +
                               query.fieldByName("Id_attribute").asString() + ':' +
                               query.fieldByName("rep").asString());
            query.next();
        }
        search(window, {});
    });
    QCOMPARE(candidates, QStringLiteral("7"));
    QCOMPARE(frequencies, (QStringList{"A:1:1", "B:2:1", "C:3:1"}));
    QCOMPARE(offered, QStringList{"C"});
    QCOMPARE(p.listed(), QStringList{"G"});
}

// Guards against a candidate list cut short on its way between the windows. 6001 numbers of five
// digits take 30005 characters and the 6000 commas between them bring it to 36005.
void TestIdentifyWindows::aLongCandidateListIsHandedOverWhole()
{
    // Glyphs 10000 to 16000 show A: six characters each in the list, 36005 in all.
    TestDictionary d;
    d.featureSet(1, "Default Feature Set").feature(1, 1, "A");
    d.entry(1, "T1", "u", "u", "one"); // shows nothing
    // The recursion adds i + 1 while i is below 16000, so the last row is 16000 itself and the
    // series has 6001 rows. The clause goes in front of each INSERT because it holds for one
    // statement only.
    const QString numbers =
        "WITH RECURSIVE n(i) AS (SELECT 10000 UNION ALL SELECT i + 1 FROM n WHERE i < 16000) ";
    d.exec(numbers + "INSERT INTO t_glifos (Id_glifo, Th_num) SELECT i, 'G' || i FROM n");
    d.exec(numbers + "INSERT INTO t_refo (Id_glifo, Des_refo) SELECT i, 'r' FROM n");
    d.exec(numbers + "INSERT INTO t_transcripcion (Id_glifo, Des_transcripcion) SELECT i, 't' FROM n");
    d.exec(numbers +
           "INSERT INTO t_traduccion (Id_glifo, Des_traduccion, Num_traduccion) SELECT i, 'a', 1 FROM n");
    // The one feature each generated glyph shows. Glyph 1 gets no such row, so it must be missing
    // from the candidates and from the final list.
    d.exec(numbers + "INSERT INTO t_distinction (Id_glifo, Id_usuario, Id_attribute) SELECT i, 1, 1 FROM n");
    QStringList expected;
    for (int glyph = 10000; glyph <= 16000; ++glyph)
        expected.append(QString::number(glyph));
    Program p(d.folder());
    QString candidates;
    p.identify({"A"}, [&](TFRM_Busqueda &window) {
        candidates = Hechos_Ini->Edit1->text();
        search(window, {});
    });
    QCOMPARE(candidates.size(), 36005);
    QCOMPARE(candidates, expected.join(','));
    const QStringList listed = p.listed();
    QCOMPARE(listed.size(), 6001);
    QVERIFY(!listed.contains("T1"));
    QCOMPARE(listed.first(), QStringLiteral("G10000"));
    QCOMPARE(p.dialogs.shown().size(), 0);
}

// Runs two identifications in the same program, where the second must start from the whole
// dictionary. The first ends with T0 and T1; the second has to find T3, which is impossible if
// candidates, offers or checks are carried over.
void TestIdentifyWindows::aSecondIdentificationOffersOnlyItsOwn()
{
    TestDictionary d;
    identificationDictionary(d);
    Program p(d.folder());
    p.identify({"A", "B"}, [&](TFRM_Busqueda &window) { search(window, {"C"}); });
    QCOMPARE(p.listed(), (QStringList{"T0", "T1"}));
    QStringList offered;
    QStringList checked;
    p.identify({"A"}, [&](TFRM_Busqueda &window) {
        offered = items(window.CheckHechos);
        for (int i = 0; i < window.CheckHechos->count(); ++i) {
            // Comparing with Unchecked, not with Checked, also catches an item left partially
            // checked.
            if (window.CheckHechos->item(i)->checkState() != Qt::Unchecked)
                checked.append(window.CheckHechos->item(i)->text());
        }
        search(window, {"E"});
    });
    // Candidates 1, 2, 3 and 0: E by one of them, C by two, B and F by three.
    QCOMPARE(offered, (QStringList{"E", "C", "B", "F"}));
    QCOMPARE(checked, QStringList{});
    QCOMPARE(p.listed(), QStringList{"T3"});
    QCOMPARE(p.w.RichEdit1->toPlainText(), QStringLiteral("-A--E-"));
}

void TestIdentifyWindows::searchListsTheCandidatesInTheChosenOrder_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("expected");
    // The number is the item index set in RG_SEARCH. The candidates are the same three glyphs in
    // each row, and only their order differs.
    QTest::newRow("Thompson") << 0 << QStringList{"T0", "T1", "T3"};
    QTest::newRow("translation") << 1 << QStringList{"T1", "T3", "T0"};
    QTest::newRow("transcription") << 2 << QStringList{"T3", "T0", "T1"};
}

void TestIdentifyWindows::searchListsTheCandidatesInTheChosenOrder()
{
    QFETCH(int, order);
    QFETCH(QStringList, expected);
    TestDictionary d;
    identificationDictionary(d);
    Program p(d.folder());
    p.w.RG_SEARCH->setItemIndex(order);
    // The click handler is called directly after the index is set, so the chosen order is in force
    // before the identification starts.
    p.w.RG_SEARCHClick();
    bool closed = false;
    p.identify({"A", "B"}, [&](TFRM_Busqueda &window) {
        // With no further fact checked the search keeps all the candidates 1, 3 and 0 and closes
        // the window. The facts text moves to the main window, and the search window's own text
        // ends up empty.
        search(window, {});
        closed = window.isHidden();
    });
    QVERIFY(closed);
    QVERIFY(Hechos_Ini->isHidden());
    QCOMPARE(p.listed(), expected);
    QCOMPARE(p.w.DBGrid1->model()->rowCount(), 3);
    QCOMPARE(p.w.RichEdit1->toPlainText(), QStringLiteral("-A--B-"));
    QCOMPARE(FRM_Busqueda->RichEdit1->toPlainText(), QString());
    QCOMPARE(p.dialogs.shown().size(), 0);
    // A depth of 0 means that each wait begun during the search was also ended, so the program
    // isn't left in its busy state.
    QCOMPARE(p.dialogs.waitDepth(), 0);
}

void TestIdentifyWindows::furtherFactsNarrow_data()
{
    QTest::addColumn<QStringList>("initial");
    QTest::addColumn<QStringList>("further");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("firstFeatures"); // of the first candidate, in LB2
    QTest::newRow("a fact every candidate shows narrows nothing")
        << QStringList{"A", "B"} << QStringList{"F"} << QStringList{"T0", "T1", "T3"} << "-A--B--F-"
        << QStringList{"A", "B", "C", "F"};
    QTest::newRow("a fact two of them show")
        << QStringList{"A", "B"} << QStringList{"C"} << QStringList{"T0", "T1"} << "-A--B--C-"
        << QStringList{"A", "B", "C", "F"};
    // F is checked before E, but the text reads "-A--E--F-": facts are added in the order of the
    // offered list, where E with one glyph comes before F with three.
    QTest::newRow("two facts, in the order offered")
        << QStringList{"A"} << QStringList{"F", "E"} << QStringList{"T3"} << "-A--E--F-"
        << QStringList{"A", "B", "E", "F"};
    // Glyph 0 is a real glyph with identifier zero. A test for "no glyph" that relied on zero
    // would lose T0 here.
    QTest::newRow("glyph 0 like any other")
        << QStringList{"C"} << QStringList{"B", "F"} << QStringList{"T0", "T1"} << "-C--B--F-"
        << QStringList{"A", "B", "C", "F"};
}

void TestIdentifyWindows::furtherFactsNarrow()
{
    QFETCH(QStringList, initial);
    QFETCH(QStringList, further);
    QFETCH(QStringList, expected);
    QFETCH(QString, text);
    QFETCH(QStringList, firstFeatures);
    TestDictionary d;
    identificationDictionary(d);
    Program p(d.folder());
    // The Features page on the default set, at T2, which shows A only.
    QVERIFY(p.pick("Default Feature Set"));
    // Last goes to T3 and prior back to T2. T2 is in none of the expected results, so LB2 can show
    // the right features afterwards only if it followed the cursor to the first candidate.
    p.dm().QueryDM.last();
    p.dm().QueryDM.prior();
    QCOMPARE(items(p.w.LB2), QStringList{"A"});
    p.identify(initial, [&](TFRM_Busqueda &window) { search(window, further); });
    QCOMPARE(items(p.w.LB2), firstFeatures); // before listed() moves the cursor
    QCOMPARE(p.listed(), expected);
    QCOMPARE(p.w.RichEdit1->toPlainText(), text);
    QCOMPARE(p.dialogs.shown().size(), 0);
}

// Lists each way an identification can fail, in both languages. An empty "further" column doubles
// as the sign that the search window must not open. "windowStayed" is true only for the label
// without a set, where the message comes as the facts window opens and not after Generate.
void TestIdentifyWindows::messages_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("initial");
    QTest::addColumn<QStringList>("further"); // empty: no search window is expected
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("windowStayed"); // the initial facts window after showing its message
    for (int language : {0, 1}) {
        const bool es = language == 1;
        const char *lang = es ? "es: " : "en: ";
        const QString notFound = es ? "User|El usuario no fue localizado" : "User|The user is not located";
        const QString select = es ? "Features|Seleccione un elemento" : "Features|Select any item";
        const QString notConsistent =
            es ? "Description|La descripción no corresponde" : "Description|Description not consistent";
        QTest::newRow(QByteArray(lang) + "no feature set for the label")
            << language << "Nobody" << QStringList{} << QStringList{} << notFound << true;
        QTest::newRow(QByteArray(lang) + "nothing checked")
            << language << "Default Feature Set" << QStringList{} << QStringList{} << select << false;
        QTest::newRow(QByteArray(lang) + "a set without features")
            << language << "Empty set" << QStringList{} << QStringList{} << select << false;
        // D belongs to the set but no glyph has it, so A and D together leave no candidates and
        // the search window isn't reached.
        QTest::newRow(QByteArray(lang) + "a fact no glyph shows")
            << language << "Default Feature Set" << QStringList{"A", "D"} << QStringList{} << notConsistent
            << false;
        // C is shown by glyphs 1 and 0, E by glyph 3 alone. Both are offered after A, but no
        // candidate has the two together, so the failure comes from the search window.
        QTest::newRow(QByteArray(lang) + "two further facts no candidate shows together")
            << language << "Default Feature Set" << QStringList{"A"} << QStringList{"C", "E"} << notConsistent
            << false;
    }
}

void TestIdentifyWindows::messages()
{
    QFETCH(int, language);
    QFETCH(QString, label);
    QFETCH(QStringList, initial);
    QFETCH(QStringList, further);
    QFETCH(QString, expected);
    QFETCH(bool, windowStayed);
    TestDictionary d;
    identificationDictionary(d);
    Program p(d.folder());
    p.setLanguage(Language(language));
    p.w.Label3->setText(label);
    // The text here and the "0" in Edit1 are markers: a failure must leave the main window's text
    // alone, and one before the search window must also leave the earlier candidate list.
    p.w.RichEdit1->setPlainText("-earlier-");
    Hechos_Ini->Edit1->setText("0");
    bool stayed = false;
    bool searchClosed = false;
    p.dialogs.onNextModal([&](QDialog &) {
        for (const QString &fact : initial)
            p.checkNext(Hechos_Ini->CheckHec, fact);
        stayed = Hechos_Ini->isVisible();
        // For the label without a set the message is due merely from opening the window, so
        // Generate isn't pressed; pressing it could bring a second box, and exactly one is
        // expected.
        if (!windowStayed)
            QTest::mouseClick(Hechos_Ini->BitBtn1, Qt::LeftButton);
    });
    if (!further.isEmpty()) {
        p.dialogs.onNextModal([&](QDialog &) {
            search(*FRM_Busqueda, further);
            searchClosed = FRM_Busqueda->isHidden();
        });
    }
    QTest::mouseClick(p.w.BitBtn5, Qt::LeftButton);

    QCOMPARE(p.boxes(), QStringList{expected});
    QVERIFY(stayed);
    QVERIFY(Hechos_Ini->isHidden());
    if (!further.isEmpty()) {
        QVERIFY(searchClosed);
        QCOMPARE(p.dialogs.modalShown(), (QStringList{"Hechos_Ini", "FRM_Busqueda"}));
    } else {
        QCOMPARE(p.dialogs.modalShown(), QStringList{"Hechos_Ini"});
        QCOMPARE(Hechos_Ini->Edit1->text(), QStringLiteral("0")); // left as it was
    }
    QCOMPARE(p.listed(), kFullList);
    QCOMPARE(p.w.RichEdit1->toPlainText(), QStringLiteral("-earlier-"));
}

// When nothing is checked and no candidate has a row left, the search gives its message but keeps
// the window open, so the user can try again. A checked fact without rows ends differently, as the
// next test shows.
void TestIdentifyWindows::searchWithNothingCheckedAndNoRowStaysOpen()
{
    TestDictionary d;
    identificationDictionary(d);
    Program p(d.folder());
    p.setLanguage(Language::Spanish);
    bool stayedOpen = false;
    QStringList listedAfterRetry;
    p.identify({"A", "B"}, [&](TFRM_Busqueda &window) {
        // The distinctions of the candidates go from outside while the window is up.
        d.exec("DELETE FROM t_distinction WHERE Id_usuario = 1 AND Id_glifo IN (1, 3, 0)");
        search(window, {});
        stayedOpen = window.isVisible();
        // One row for glyph 3 is enough for the retry. T0 and T1 are listed too, although their
        // rows are gone: the row only decides whether the search succeeds, and the list is built
        // from the candidates found by Generate.
        d.distinction(3, 1, 1);
        search(window, {}); // a second try finds glyph 3 and lists every candidate
    });
    QVERIFY(stayedOpen);
    QCOMPARE(p.boxes(), QStringList{"Description|La descripción no corresponde"});
    QCOMPARE(p.listed(), (QStringList{"T0", "T1", "T3"}));
    QCOMPARE(p.w.RichEdit1->toPlainText(), QStringLiteral("-A--B-"));
}

void TestIdentifyWindows::furtherFactWithNoRowClosesTheWindow()
{
    TestDictionary d;
    identificationDictionary(d);
    Program p(d.folder());
    bool closed = false;
    p.identify({"A", "B"}, [&](TFRM_Busqueda &window) {
        // C was offered from rows that existed when the window opened. Removing them now means the
        // checked fact matches nothing, which gives the message and closes the window with the
        // main list and text unchanged.
        d.exec("DELETE FROM t_distinction WHERE Id_usuario = 1 AND Id_attribute = 3");
        search(window, {"C"});
        closed = window.isHidden();
    });
    QVERIFY(closed);
    QCOMPARE(p.boxes(), QStringList{"Description|Description not consistent"});
    QCOMPARE(p.listed(), kFullList);
    QCOMPARE(p.w.RichEdit1->toPlainText(), QString());
}

// The set is looked up again from the label when Generate is pressed, not remembered from the
// opening. A label that stops naming a set in between gives the message and closes the facts
// window, unlike the same message on opening.
void TestIdentifyWindows::setChangedBeforeGenerate()
{
    TestDictionary d;
    identificationDictionary(d);
    Program p(d.folder());
    p.setLanguage(Language::Spanish);
    p.dialogs.onNextModal([&](QDialog &) {
        p.checkNext(Hechos_Ini->CheckHec, "A");
        p.w.Label3->setText("Gone");
        QTest::mouseClick(Hechos_Ini->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(p.w.BitBtn5, Qt::LeftButton);
    QCOMPARE(p.boxes(), QStringList{"User|El usuario no fue localizado"});
    QCOMPARE(p.dialogs.modalShown(), QStringList{"Hechos_Ini"});
    QVERIFY(Hechos_Ini->isHidden());
}

void TestIdentifyWindows::checkedFeatureChangedBeforeGenerate_data()
{
    QTest::addColumn<QString>("change"); // run from outside while A and B are checked
    QTest::newRow("B renamed")
        << "UPDATE t_attributes SET Attribute = 'B2' WHERE Id_usuario = 1 AND Id_attribute = 2";
    QTest::newRow("B deleted") << "DELETE FROM t_attributes WHERE Id_usuario = 1 AND Id_attribute = 2";
}

void TestIdentifyWindows::checkedFeatureChangedBeforeGenerate()
{
    QFETCH(QString, change);
    TestDictionary d;
    identificationDictionary(d);
    Program p(d.folder());
    p.dialogs.onNextModal([&](QDialog &) {
        p.checkNext(Hechos_Ini->CheckHec, "A");
        p.checkNext(Hechos_Ini->CheckHec, "B");
        // The change falls after the list was filled and before Generate, so the checked text B
        // has no stored feature any more. Dropping it silently would leave the four glyphs that
        // show A; instead both checks still count and none satisfies them.
        d.exec(change);
        QTest::mouseClick(Hechos_Ini->BitBtn1, Qt::LeftButton);
    });
    QTest::mouseClick(p.w.BitBtn5, Qt::LeftButton);
    // Two checked items, but only A names a feature: no glyph shows both.
    QCOMPARE(p.boxes(), QStringList{"Description|Description not consistent"});
    QCOMPARE(p.dialogs.modalShown(), QStringList{"Hechos_Ini"});
    QCOMPARE(p.listed(), kFullList);
}

// A label also finds a set whose name merely begins with it, and among several matches the lowest
// identifier wins. The "set" column is what must stand in Edit2, so the test sees which set was
// taken and not only its features.
void TestIdentifyWindows::labelNamingTheBeginningOfAnEarlierSet_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("set");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("a longer name with a lower identifier")
        << "Shapes" << QStringList{"X", "Y"} << "3" << QStringList{"T2"};
    // Stored 7 "Rings and dots" before 6 "Rings": the lower identifier counts, not the stored order.
    QTest::newRow("a lower identifier stored later")
        << "Rings" << QStringList{"R6"} << "6" << QStringList{"T1"};
}

void TestIdentifyWindows::labelNamingTheBeginningOfAnEarlierSet()
{
    QFETCH(QString, label);
    QFETCH(QStringList, offered);
    QFETCH(QString, set);
    QFETCH(QStringList, expected);
    TestDictionary d;
    identificationDictionary(d);
    d.featureSet(7, "Rings and dots").featureSet(6, "Rings").feature(7, 1, "R7").feature(6, 1, "R6");
    // Each competing set has its own glyph or feature, so a wrong choice is visible. For "Rings",
    // set 6 leads to glyph 1 and T1, while set 7 would offer R7 and lead to glyph 3.
    d.distinction(2, 3, 2).distinction(2, 4, 1).distinction(1, 6, 1).distinction(3, 7, 1);
    Program p(d.folder());
    p.w.Label3->setText(label);
    QStringList shown;
    QString found;
    p.dialogs.onNextModal([&](QDialog &) {
        shown = items(Hechos_Ini->CheckHec);
        p.checkNext(Hechos_Ini->CheckHec, offered.last());
        QTest::mouseClick(Hechos_Ini->BitBtn1, Qt::LeftButton);
    });
    p.dialogs.onNextModal([&](QDialog &) {
        found = Hechos_Ini->Edit2->text();
        search(*FRM_Busqueda, {});
    });
    QTest::mouseClick(p.w.BitBtn5, Qt::LeftButton);
    QCOMPARE(shown, offered);
    QCOMPARE(found, set);
    QCOMPARE(p.listed(), expected);
}

// The rows are given by position because the text "Dot" stands for two of them. The candidates
// follow stored order, so Dot 1 gives "2,3".
void TestIdentifyWindows::twinsInTheInitialFacts_data()
{
    QTest::addColumn<QList<int>>("rows"); // of CheckHec: Dot Bar Dot Ring
    QTest::addColumn<QString>("candidates");
    QTest::newRow("the later Dot alone is matched by the earlier") << QList<int>{2} << "2,3";
    QTest::newRow("the earlier Dot alone") << QList<int>{0} << "2,3";
    QTest::newRow("both, each by its own feature") << QList<int>{0, 2} << "3";
    // Here the Dot after Bar has to count as feature 3: glyph 1 is the only one with Bar, and the
    // Dot it shows is number 3. Taking feature 1, as for the later Dot alone, would leave no
    // candidate.
    QTest::newRow("Bar and the later Dot") << QList<int>{1, 2} << "1";
}

void TestIdentifyWindows::twinsInTheInitialFacts()
{
    QFETCH(QList<int>, rows);
    QFETCH(QString, candidates);
    TestDictionary d;
    identificationDictionary(d);
    Program p(d.folder());
    p.w.Label3->setText("Twins");
    QString found;
    p.dialogs.onNextModal([&](QDialog &) {
        for (int row : rows)
            Program::checkRow(Hechos_Ini->CheckHec, row);
        QTest::mouseClick(Hechos_Ini->BitBtn1, Qt::LeftButton);
    });
    p.dialogs.onNextModal([&](QDialog &) { found = Hechos_Ini->Edit1->text(); });
    QTest::mouseClick(p.w.BitBtn5, Qt::LeftButton);
    QCOMPARE(found, candidates);
}

// In the search window equal texts count as one fact, unlike in the initial facts. Both Dots there
// leave only glyph 3; here they keep all three candidates, since each shows at least one Dot.
void TestIdentifyWindows::twinsInTheSearch_data()
{
    QTest::addColumn<QStringList>("further");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("one Dot: shown by either, glyph 3 counted once")
        << QStringList{"Dot"} << QStringList{"T1", "T2", "T3"};
    QTest::newRow("both Dots") << QStringList{"Dot", "Dot"} << QStringList{"T1", "T2", "T3"};
    // Glyph 3 has two matching rows, both for Dot. Counting rows instead of different texts would
    // take these for the two facts wanted and let it through without Bar.
    QTest::newRow("a Dot and Bar: two Dots are not Bar") << QStringList{"Dot", "Bar"} << QStringList{"T1"};
}

void TestIdentifyWindows::twinsInTheSearch()
{
    QFETCH(QStringList, further);
    QFETCH(QStringList, expected);
    TestDictionary d;
    identificationDictionary(d);
    Program p(d.folder());
    p.w.Label3->setText("Twins");
    QStringList offered;
    p.identify({"Ring"}, [&](TFRM_Busqueda &window) {
        offered = items(window.CheckHechos);
        search(window, further);
    });
    // Only the contents matter here, so the list is sorted first. Both Dots must be offered, each
    // as an item of its own.
    offered.sort();
    QCOMPARE(offered, (QStringList{"Bar", "Dot", "Dot"}));
    QCOMPARE(p.listed(), expected);
    QCOMPARE(p.dialogs.shown().size(), 0);
}

void TestIdentifyWindows::typedTextIsCarriedToTheMainWindow()
{
    TestDictionary d;
    identificationDictionary(d);
    Program p(d.folder());
    p.identify({"A", "B"}, [&](TFRM_Busqueda &window) {
        window.RichEdit1->setFocus();
        // Selecting everything first makes the typed words replace "-A--B-". The search then adds
        // "-C-" to whatever text stands there.
        QTest::keyClick(window.RichEdit1, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(window.RichEdit1, "two dots, a frame");
        search(window, {"C"});
    });
    QCOMPARE(p.w.RichEdit1->toPlainText(), QStringLiteral("two dots, a frame-C-"));
    // The result still follows from A, B and C although the text no longer names A and B: the
    // search works from the stored candidates, not from the text.
    QCOMPARE(p.listed(), (QStringList{"T0", "T1"}));
}

void TestIdentifyWindows::closingTheSearchWindowChangesNothing()
{
    TestDictionary d;
    identificationDictionary(d);
    Program p(d.folder());
    p.w.RichEdit1->setPlainText("-earlier-");
    p.identify({"A"}, [&](TFRM_Busqueda &window) {
        // C is checked but never searched for, so the check must have no effect once the window
        // closes.
        Program::checkNext(window.CheckHechos, "C");
        window.close(); // the title bar's close button
    });
    QVERIFY(FRM_Busqueda->isHidden());
    QVERIFY(Hechos_Ini->isHidden());
    QCOMPARE(p.listed(), kFullList);
    QCOMPARE(p.w.RichEdit1->toPlainText(), QStringLiteral("-earlier-"));
    QCOMPARE(p.dialogs.shown().size(), 0);
}

void TestIdentifyWindows::featuresStoredMeanwhileAreSeen()
{
    TestDictionary d;
    identificationDictionary(d);
    Program p(d.folder());
    // Runs an identification only as far as the search window and returns the candidate list from
    // Edit1. No search is pressed, so the main list stays whole and the calls can follow one
    // another.
    const auto candidatesOf = [&p](const QStringList &facts) {
        QString found;
        p.identify(facts, [&found](TFRM_Busqueda &) { found = Hechos_Ini->Edit1->text(); });
        return found;
    };
    QCOMPARE(candidatesOf({"E"}), QStringLiteral("3"));
    d.distinction(1, 1, 5); // from outside the program
    QCOMPARE(candidatesOf({"E"}), QStringLiteral("3,1"));
    // Stored on the Features page: glyph 2 now shows A and E.
    p.w.LB2->clear();
    // StoreGlyphFeatures takes the features from the texts in LB2, so the list is filled by hand
    // before the call; A and E are then stored as numbers 1 and 5.
    p.w.LB2->addItems({"A", "E"});
    p.w.StoreGlyphFeatures(2, "Default Feature Set");
    QCOMPARE(d.distinctionsOf(2, 1), (QList<qint32>{1, 5}));
    QCOMPARE(candidatesOf({"E"}), QStringLiteral("3,1,2"));
    // Glyph 2 was second among the rows for A and now comes last, since storing its features wrote
    // them after the others. Glyph 0 shows no E and drops out.
    QCOMPARE(candidatesOf({"A", "E"}), QStringLiteral("1,3,2")); // in the stored order of A
}

void TestIdentifyWindows::clearAfterAnIdentification()
{
    TestDictionary d;
    identificationDictionary(d);
    Program p(d.folder());
    p.w.RG_SEARCH->setItemIndex(1);
    p.w.RG_SEARCHClick();
    p.identify({"A", "B"}, [&](TFRM_Busqueda &window) { search(window, {"C"}); });
    QCOMPARE(p.listed(), (QStringList{"T1", "T0"}));
    QCOMPARE(p.w.RichEdit1->toPlainText(), QStringLiteral("-A--B--C-"));

    // The typed "t" fits "three" and "two" but neither "one" nor "zero". T3 and T2 were not in the
    // identified list, so seeing them after Clear proves that the identification is gone while the
    // filter still applies, even though the search field is emptied.
    QTest::keyClicks(p.w.edSearch, "t");
    QTest::mouseClick(p.w.BitBtn6, Qt::LeftButton);
    QCOMPARE(p.w.RichEdit1->toPlainText(), QString());
    QCOMPARE(p.listed(), (QStringList{"T3", "T2"})); // the filter as it stood, in translation order
    QCOMPARE(p.w.edSearch->text(), QString());
    QCOMPARE(p.dialogs.shown().size(), 0);
}

void TestIdentifyWindows::clearWithoutAnIdentificationOnlyRebuilds()
{
    TestDictionary d;
    identificationDictionary(d);
    Program p(d.folder());
    p.w.RG_SEARCH->setItemIndex(2);
    p.w.RG_SEARCHClick();
    // The count is taken just before the click, because building the program and changing the
    // order may have caused waits of their own. Clear must add exactly one.
    const int waits = p.dialogs.waitCount();
    QTest::mouseClick(p.w.BitBtn6, Qt::LeftButton);
    QCOMPARE(p.dialogs.waitCount(), waits + 1);
    // The transcription order a, b, c, d chosen above must survive Clear.
    QCOMPARE(p.listed(), (QStringList{"T3", "T0", "T1", "T2"}));
    QCOMPARE(p.w.RichEdit1->toPlainText(), QString());
    QCOMPARE(p.w.Label1->text(), QStringLiteral("Filtered by \" \""));
}

void TestIdentifyWindows::rendersBothWindowsOnTheDemo()
{
    // Both directories come from the build as macros. This test reads the demo dictionary, so its
    // expected texts depend on that data and not on the small dictionary used elsewhere.
    Program p(QStringLiteral(ORVANEL_DEMO_DIR));
    QDir out(QStringLiteral(ORVANEL_RENDER_DIR));
    // Creates the output directory itself, with its parents, if needed. QImage and QPixmap don't
    // create directories when saving, so the checks on save() would fail without it.
    out.mkpath(QStringLiteral("."));
    QImage facts;
    QImage further;
    p.identify({"Head profile", "Dots"}, [&](TFRM_Busqueda &window) {
        // The picture is taken before Pedestal is checked and the search closes the window, so it
        // shows the offers untouched.
        further = window.grab().toImage();
        search(window, {"Pedestal"});
    });
    // The initial facts window as it looked with two checks, rendered on a second showing.
    p.dialogs.onNextModal([&](QDialog &) {
        Program::checkNext(Hechos_Ini->CheckHec, "Head profile");
        Program::checkNext(Hechos_Ini->CheckHec, "Dots");
        facts = Hechos_Ini->grab().toImage();
    });
    QTest::mouseClick(p.w.BitBtn5, Qt::LeftButton);
    QVERIFY(facts.save(out.filePath("initial-facts.png")));
    QVERIFY(further.save(out.filePath("search.png")));
    // Three checks identify the glyph T1.
    QCOMPARE(p.listed(), QStringList{"T1"});
    // "Head profile" was checked first but "Dots" comes first in the text, as the facts follow the
    // order of the list.
    QCOMPARE(p.w.RichEdit1->toPlainText(), QStringLiteral("-Dots--Head profile--Pedestal-"));
    for (int language : {0, 1}) {
        p.setLanguage(Language(language));
        p.w.PageControl1->setCurrentIndex(0);
        p.w.PageControl2->setCurrentWidget(p.w.TabSheet5);
        QVERIFY(p.w.grab().save(out.filePath(language == 0 ? "identified-en.png" : "identified-es.png")));
    }
    QCOMPARE(p.dialogs.errors().size(), 0);
}

// The two flags place the change to Spanish before the reading starts or while it is under way. In
// the second case a label already on screen must change its text.
void TestIdentifyWindows::preparingTheFeaturesIsShown_data()
{
    QTest::addColumn<bool>("spanishBefore");    // Spanish chosen before the set is
    QTest::addColumn<bool>("spanishMeanwhile"); // or while its features are read
    QTest::addColumn<QString>("text");
    QTest::newRow("English") << false << false << QStringLiteral("preparing the features...");
    QTest::newRow("Spanish before") << true << false << QStringLiteral("preparando los rasgos...");
    QTest::newRow("Spanish meanwhile") << false << true << QStringLiteral("preparando los rasgos...");
}

void TestIdentifyWindows::preparingTheFeaturesIsShown()
{
    QFETCH(bool, spanishBefore);
    QFETCH(bool, spanishMeanwhile);
    QFETCH(QString, text);
    TestDictionary d;
    identificationDictionary(d);
    Program p(d.folder());
    auto *status = p.w.findChild<QLabel *>(QStringLiteral("featureIndexStatus"));
    // findChild returns null if no label has this name; stopping here keeps the lines below from
    // using a null pointer.
    QVERIFY(status);
    // A widget on a tab page that isn't current reports isVisible() as false whatever its own
    // state, so the label's page must come to the front first. Otherwise the wait below would pass
    // without proving anything.
    p.w.PageControl2->setCurrentIndex(2);
    QTRY_VERIFY(!status->isVisible()); // the default set's features are read
    if (spanishBefore)
        p.setLanguage(Language::Spanish);
    QVERIFY(p.pick(QStringLiteral("Twins"))); // another set: its features are read in the background
    // Checked at once and not with QTRY_VERIFY, since the label stays only while the features are
    // being read. The earlier wait for it to vanish makes sure that this showing belongs to
    // "Twins".
    QVERIFY(status->isVisible());
    if (spanishMeanwhile)
        p.setLanguage(Language::Spanish);
    QCOMPARE(status->text(), text);
    QVERIFY(!status->accessibleName().isEmpty());
    QTRY_VERIFY(!status->isVisible());
}

// Supplies main() with the application object that the widgets need. The moc output is included
// after it because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_MAIN(TestIdentifyWindows)
#include "tst_identifywindows.moc"
