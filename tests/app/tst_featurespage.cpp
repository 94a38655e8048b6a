/*
 * Drives the program's window through its widgets and checks how the features of a glyph are
 * listed, edited and stored. A test fills a small dictionary, opens a Program on its folder,
 * usually picks a feature set in CB1, edits LB2, and then compares the lists, the recorded dialogs
 * and the rows read back from the dictionary. The global FeaturesModified ties the steps together:
 * the add and remove buttons raise it to 1, and a move with edits pending asks whether to store
 * them, or stores at once when CheckBox1 is checked. An answer has to be set before the action
 * that raises the question, because the dialog comes up inside that action.
 */
#include "ProgramDriver.h"

#include "DBGrid.h"
#include "DBNavigator.h"
#include "RadioGroup.h"
#include "TestDictionary.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Three glyphs, two feature sets; glyph 1 (T1) shows Dots and Hand of the default set and Tall of the
// other, glyph 2 (T2) shows Bar.
void featuresDictionary(TestDictionary &d)
{
    d.featureSet(1, QStringLiteral("Default Feature Set")).featureSet(2, QStringLiteral("Head signs"));
    d.feature(1, 1, QStringLiteral("Dots"))
        .feature(1, 2, QStringLiteral("Bar"))
        .feature(1, 3, QStringLiteral("Hand"));
    // Feature numbers start again at 1 in each set, and Dots is 1 in the first set but 3 in the
    // second. A name therefore identifies a feature only together with its set.
    d.feature(2, 1, QStringLiteral("Round"))
        .feature(2, 2, QStringLiteral("Tall"))
        .feature(2, 3, QStringLiteral("Dots"));
    d.entry(1, QStringLiteral("T1"), QStringLiteral("u"), QStringLiteral("u"), QStringLiteral("he"));
    d.entry(2, QStringLiteral("T2"), QStringLiteral("ka"), QStringLiteral("ka"), QStringLiteral("comb"));
    d.entry(3, QStringLiteral("T3"), QStringLiteral("na"), QStringLiteral("na"), QStringLiteral("house"));
    // The arguments are glyph, set and feature. Hand (3) goes in before Dots (1), so a list that
    // reads Dots, Hand must follow the set's order and not the order of the rows. These four rows
    // are also the total of 4 that later tests count.
    d.distinction(1, 1, 3).distinction(1, 1, 1).distinction(1, 2, 2).distinction(2, 1, 2);
}

class Program : public ProgramDriver
{
public:
    using ProgramDriver::ProgramDriver;

    // Leaves a single item selected, the first one if the text occurs twice. A failing QVERIFY
    // returns from this function only: the test is marked as failed, but the caller goes on with
    // the old selection.
    void select(QListWidget *list, const QString &text)
    {
        const QList<QListWidgetItem *> found = list->findItems(text, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        list->clearSelection();
        found.first()->setSelected(true);
    }
    // Goes through Button1 as a user would, so its check for duplicates applies and
    // FeaturesModified is raised. Tests that need a list Button1 would refuse fill LB2 directly.
    void add(const QString &text)
    {
        select(w.LB1, text);
        QTest::mouseClick(w.Button1, Qt::LeftButton);
    }
};

} // namespace

// Qt Test runs the private slots in the order declared; a slot ending in _data only supplies the
// rows for its namesake. Each test builds its own dictionary and Program, while FeaturesModified
// belongs to neither, so some tests set it to 0 themselves before checking that an action raises
// it.
class TestFeaturesPage : public QObject
{
    Q_OBJECT
private slots:
    void pickingASetFillsBothLists();
    void typingRunsTheChoiceAtEveryChange();
    void emptyTextFindsNothing();
    void addingTwiceShowsTheMessage();
    void removingWithNothingSelected();
    void clearThenMoveAsksNothing();
    void moveWithEdits_data();
    void moveWithEdits();
    void storeFindsNoFeatureSet_data();
    void storeFindsNoFeatureSet();
    void unknownAndDuplicateTexts();
    void quickSearchThatFindsNothingStillAsks();
    void choosingAnotherSetStoresUnderTheOldOne();
    void failedStoreLeavesTheTableUnchanged();
    void saveWithNoGlyphsStoresNothing();
    void leavingAnEmptyListStoresNothing();
    void gridClickWithPendingEdits_data();
    void gridClickWithPendingEdits();
    void pickingWithTheKeyboardRunsOnceAndEnterNot();
    void finishingATypedNameRunsNothing_data();
    void finishingATypedNameRunsNothing();
    void spanishMessages();
};

void TestFeaturesPage::pickingASetFillsBothLists()
{
    // The dictionary is declared before the Program in every test, so it is filled before the
    // Program opens its folder and is destroyed after it.
    TestDictionary dict;
    featuresDictionary(dict);
    Program p(dict.folder());
    // Starting on the last glyph makes the check for glyph 1 meaningful; from the first glyph it
    // would pass even if picking moved nothing.
    p.dm().QueryDM.last();
    QVERIFY(p.pick(QStringLiteral("Head signs")));
    QCOMPARE(p.glyph(), 1); // the list went to its first glyph
    QCOMPARE(items(p.w.LB1), (QStringList{"Round", "Tall", "Dots"}));
    QCOMPARE(items(p.w.LB2), QStringList{"Tall"});
    QCOMPARE(p.w.Label3->text(), QStringLiteral("Head signs"));
    QVERIFY(p.dialogs.shown().isEmpty());

    // Moving on reloads LB2 for the glyph reached, under the chosen set.
    p.dm().QueryDM.next();
    // Glyph 2 has no row under set 2, so the list must become empty and not keep Tall from glyph
    // 1.
    QCOMPARE(items(p.w.LB2), QStringList{});
    QVERIFY(p.pick(QStringLiteral("Default Feature Set")));
    QCOMPARE(items(p.w.LB2), (QStringList{"Dots", "Hand"})); // in the set's order
}

void TestFeaturesPage::typingRunsTheChoiceAtEveryChange()
{
    TestDictionary dict;
    featuresDictionary(dict);
    Program p(dict.folder());
    p.w.CB1->lineEdit()->clear();
    int firsts = 0;
    // The program's own handler is copied into inner before the wrapper replaces it, so the
    // wrapper counts the call and then passes it on. Without inner() the program's reaction to the
    // move would be lost.
    p.dm().onGlyphListAfterScroll = [&, inner = p.dm().onGlyphListAfterScroll] {
        ++firsts;
        inner();
    };
    p.w.CB1->setFocus();
    QTest::keyClicks(p.w.CB1->lineEdit(), QStringLiteral("Hea"));
    // H, He and Hea each find Head signs, and each find runs the handler once.
    QCOMPARE(firsts, 3);
    QCOMPARE(p.w.Label3->text(), QStringLiteral("Hea")); // the typed text, not the whole name
    QCOMPARE(items(p.w.LB1), (QStringList{"Round", "Tall", "Dots"}));
    QVERIFY(p.dialogs.shown().isEmpty());

    p.setLanguage(Language::Spanish);
    // Emptying the box from code shows no message, so the single dialog below belongs to the typed
    // x.
    p.w.CB1->lineEdit()->clear();
    QTest::keyClicks(p.w.CB1->lineEdit(), QStringLiteral("x"));
    QCOMPARE(p.dialogs.shown().size(), 1);
    QCOMPARE(p.dialogs.shown().first().text, QStringLiteral("El usuario no fue localizado"));
    QCOMPARE(p.dialogs.shown().first().caption, QStringLiteral("User"));
    QCOMPARE(p.w.LB1->count(), 0);
    QCOMPARE(p.w.LB2->count(), 0);
    // A failed search empties both lists but leaves Label3 at the last text that found a set.
    QCOMPARE(p.w.Label3->text(), QStringLiteral("Hea"));
}

void TestFeaturesPage::emptyTextFindsNothing()
{
    TestDictionary dict;
    featuresDictionary(dict);
    Program p(dict.folder());
    p.w.CB1->setEditText(QStringLiteral("D"));
    // End puts the cursor behind the D so that Backspace deletes it. The box becomes empty through
    // a user's edit, which runs the search, and that search finds no set.
    QTest::keyClick(p.w.CB1->lineEdit(), Qt::Key_End);
    QTest::keyClick(p.w.CB1->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(p.texts(), QStringList{"The user is not located"});
    QCOMPARE(p.w.LB1->count(), 0);
}

void TestFeaturesPage::addingTwiceShowsTheMessage()
{
    TestDictionary dict;
    featuresDictionary(dict);
    Program p(dict.folder());
    QVERIFY(p.pick(QStringLiteral("Default Feature Set")));
    p.add(QStringLiteral("Bar"));
    p.add(QStringLiteral("Bar"));
    // Bar is appended after Hand although it comes before Hand in the set; the set's order applies
    // when the list is loaded, not when a feature is added.
    QCOMPARE(items(p.w.LB2), (QStringList{"Dots", "Hand", "Bar"}));
    QCOMPARE(p.texts(), QStringList{"The element already exists"});
    QCOMPARE(p.dialogs.shown().first().caption, QStringLiteral("Features"));
    QCOMPARE(FeaturesModified, 1);

    // Nothing selected: nothing moves and nothing is said, yet the list counts as edited.
    FeaturesModified = 0;
    p.w.LB1->clearSelection();
    p.w.Button1->click();
    QCOMPARE(p.w.LB2->count(), 3);
    QCOMPARE(p.dialogs.shown().size(), 1);
    QCOMPARE(FeaturesModified, 1);
}

void TestFeaturesPage::removingWithNothingSelected()
{
    TestDictionary dict;
    featuresDictionary(dict);
    Program p(dict.folder());
    QVERIFY(p.pick(QStringLiteral("Default Feature Set")));
    // Set to 0 here so that the 1 below can come only from Button2, which raises the flag even
    // when it removes nothing.
    FeaturesModified = 0;
    p.w.LB2->clearSelection();
    p.w.Button2->click();
    QCOMPARE(p.texts(), QStringList{"There are not marked elements"});
    QCOMPARE(FeaturesModified, 1);
    QCOMPARE(p.w.LB2->count(), 2);
    p.select(p.w.LB2, QStringLiteral("Dots"));
    p.w.Button2->click();
    QCOMPARE(items(p.w.LB2), QStringList{"Hand"});
    p.w.Button2->click(); // nothing is selected after a removal
    QCOMPARE(items(p.w.LB2), QStringList{"Hand"});
    QCOMPARE(p.texts(), (QStringList{"There are not marked elements", "There are not marked elements"}));
}

void TestFeaturesPage::clearThenMoveAsksNothing()
{
    TestDictionary dict;
    featuresDictionary(dict);
    Program p(dict.folder());
    QVERIFY(p.pick(QStringLiteral("Default Feature Set")));
    p.w.BitBtn3->click();
    QCOMPARE(p.w.LB2->count(), 0);
    // Clearing does not count as an edit, so the flag stays at 0 and the move below has nothing to
    // ask about.
    QCOMPARE(FeaturesModified, 0);
    p.dm().QueryDM.next();
    QVERIFY(p.dialogs.shown().isEmpty());
    // Clearing empties only the list on screen; the stored rows stay until a save replaces them.
    QCOMPARE(dict.distinctionsOf(1, 1), (QList<qint32>{1, 3}));
}

void TestFeaturesPage::moveWithEdits_data()
{
    QTest::addColumn<bool>("saveChanges");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("emptyList");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QList<qint32>>("stored");

    // The answers travel through the table as int and are cast back in moveWithEdits, so the enum
    // needs no metatype of its own.
    const int yes = int(Dialogs::Answer::Yes);
    const int no = int(Dialogs::Answer::No);
    const int cancel = int(Dialogs::Answer::Cancel);
    // Glyph 1 starts with 1 and 3 (Dots, Hand) and the test adds Bar, which is 2. So {1, 2, 3}
    // means the edit was stored and {1, 3} means the rows were left alone.
    QTest::newRow("asked, Yes") << false << yes << false
                                << QStringList{"Save changes?", "The register was stored"}
                                << QList<qint32>{1, 2, 3};
    QTest::newRow("asked, No") << false << no << false << QStringList{"Save changes?"} << QList<qint32>{1, 3};
    QTest::newRow("asked, Cancel does not hold the move")
        << false << cancel << false << QStringList{"Save changes?"} << QList<qint32>{1, 3};
    // An empty list is not stored even after Yes: the old rows survive and a message says that
    // there is nothing to store.
    QTest::newRow("asked, Yes with an empty list")
        << false << yes << true << QStringList{"Save changes?", " There are no records"}
        << QList<qint32>{1, 3};
    // With the box checked no question comes up, so the Yes in these last two rows only fills the
    // column.
    QTest::newRow("Save Changes checked: stored without asking")
        << true << yes << false << QStringList{"The register was stored"} << QList<qint32>{1, 2, 3};
    QTest::newRow("Save Changes checked, empty list: nothing")
        << true << yes << true << QStringList{} << QList<qint32>{1, 3};
}

void TestFeaturesPage::moveWithEdits()
{
    QFETCH(bool, saveChanges);
    QFETCH(int, answer);
    QFETCH(bool, emptyList);
    QFETCH(QStringList, shown);
    QFETCH(QList<qint32>, stored);

    TestDictionary dict;
    featuresDictionary(dict);
    Program p(dict.folder());
    QVERIFY(p.pick(QStringLiteral("Default Feature Set")));
    p.w.CheckBox1->setChecked(saveChanges);
    p.add(QStringLiteral("Bar"));
    // The add before this is needed in the empty case too: it raises the flag, and clearing the
    // list afterwards does not lower it.
    if (emptyList)
        p.w.BitBtn3->click();
    p.dialogs.answerNext(Dialogs::Answer(answer));
    QTest::mouseClick(p.w.DBNavigator1->nextButton(), Qt::LeftButton);

    QCOMPARE(p.texts(), shown);
    if (shown.contains(QStringLiteral("Save changes?"))) {
        const auto &question = p.dialogs.shown().first();
        QCOMPARE(question.caption, QStringLiteral("??????"));
        QCOMPARE(question.buttons, Dialogs::Buttons::YesNoCancel);
        QCOMPARE(question.icon, Dialogs::Icon::Question);
    }
    if (shown.contains(QStringLiteral(" There are no records")))
        QCOMPARE(p.dialogs.shown().last().caption, QString()); // the toolkit's default title
    QCOMPARE(dict.distinctionsOf(1, 1), stored);
    // The flag drops after Yes, No and Cancel alike, which is why the way back to glyph 1 asks
    // nothing.
    QCOMPARE(FeaturesModified, 0);
    QCOMPARE(p.glyph(), 2); // the move took place
    // This Bar is glyph 2's own stored feature, not the one just added for glyph 1.
    QCOMPARE(items(p.w.LB2), QStringList{"Bar"});

    // Coming back shows what is stored for the glyph left.
    p.dialogs.clear();
    p.dm().QueryDM.first();
    QVERIFY(p.dialogs.shown().isEmpty());
    // Three features if Bar was stored, otherwise two: an edit that was not stored is gone once
    // the list is reloaded.
    QCOMPARE(items(p.w.LB2).size(), stored.size());
}

void TestFeaturesPage::storeFindsNoFeatureSet_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
    QTest::newRow("English") << 0 << "The user is not located";
    QTest::newRow("Spanish: the store's own wording") << 1 << "El usuario no fue encontrado";
}

void TestFeaturesPage::storeFindsNoFeatureSet()
{
    QFETCH(int, language);
    QFETCH(QString, text);
    TestDictionary dict;
    featuresDictionary(dict);
    Program p(dict.folder());
    p.setLanguage(Language(language)); // CB1 now holds the prompt
    p.add(QStringLiteral("Bar"));
    // The prompt in CB1 names no feature set, so the store ends with a message and writes nothing.
    // The edit stops being pending all the same.
    p.w.BitBtn2->click();
    QCOMPARE(p.texts(), QStringList{text});
    QCOMPARE(p.dialogs.shown().first().caption, QStringLiteral("User"));
    QCOMPARE(FeaturesModified, 0);
    QCOMPARE(dict.distinctionsOf(1, 1), (QList<qint32>{1, 3}));
    QCOMPARE(p.dialogs.waitDepth(), 0);
}

void TestFeaturesPage::unknownAndDuplicateTexts()
{
    TestDictionary dict;
    featuresDictionary(dict);
    Program p(dict.folder());
    QVERIFY(p.pick(QStringLiteral("Default Feature Set")));
    // The items go into LB2 directly because Button1 would refuse the second Dots. Of the five
    // texts only Dots and Hand yield a row in set 1; the other three are passed over without a
    // message, and the save still reports success.
    p.w.LB2->addItem(QStringLiteral("Tall")); // a feature of another set only
    p.w.LB2->addItem(QStringLiteral("Dots")); // twice
    p.w.LB2->addItem(QStringLiteral("hand")); // letter case counts
    p.w.BitBtn2->click();
    QCOMPARE(p.texts(), QStringList{"The register was stored"});
    QCOMPARE(p.dialogs.shown().first().caption, QStringLiteral("Save"));
    QCOMPARE(dict.distinctionsOf(1, 1), (QList<qint32>{1, 3}));
    QCOMPARE(dict.distinctionsOf(1, 2), QList<qint32>{2}); // the other set is untouched
    QCOMPARE(p.w.LB2->count(), 5);                         // not reloaded after saving
    // The total is the same as at the start, so no skipped text left a row under another glyph or
    // set.
    QCOMPARE(dict.scalar(QStringLiteral("SELECT count(*) FROM t_distinction")).toInt(), 4);
}

void TestFeaturesPage::quickSearchThatFindsNothingStillAsks()
{
    TestDictionary dict;
    featuresDictionary(dict);
    Program p(dict.folder());
    QVERIFY(p.pick(QStringLiteral("Default Feature Set")));
    p.add(QStringLiteral("Bar"));
    p.dialogs.answerNext(Dialogs::Answer::No);
    QTest::keyClicks(p.w.ED_QS, QStringLiteral("zz"));
    QCOMPARE(p.texts(), QStringList{"Save changes?"}); // asked once; the second change had nothing pending
    QCOMPARE(FeaturesModified, 0);
    // After No the list still shows the unsaved Bar although the flag is 0; only a reload would
    // remove it.
    QCOMPARE(items(p.w.LB2), (QStringList{"Dots", "Hand", "Bar"})); // no move, no reload
    QCOMPARE(p.glyph(), 1);
}

void TestFeaturesPage::choosingAnotherSetStoresUnderTheOldOne()
{
    TestDictionary dict;
    featuresDictionary(dict);
    Program p(dict.folder());
    QVERIFY(p.pick(QStringLiteral("Default Feature Set")));
    p.dm().QueryDM.next(); // glyph 2, showing Bar
    p.add(QStringLiteral("Dots"));
    p.dialogs.answerNext(Dialogs::Answer::Yes);
    QVERIFY(p.pick(QStringLiteral("Head signs")));
    QCOMPARE(p.texts(), (QStringList{"Save changes?", "The register was stored"}));
    // Dots and Bar are 1 and 2 in the default set. Looked up in the newly chosen set, Dots would
    // have been 3.
    QCOMPARE(dict.distinctionsOf(2, 1), (QList<qint32>{1, 2}));
    QCOMPARE(dict.distinctionsOf(2, 2), QList<qint32>{}); // never under the newly chosen set
    QCOMPARE(p.w.Label3->text(), QStringLiteral("Head signs"));
    QCOMPARE(items(p.w.LB2), QStringList{"Tall"});
}

void TestFeaturesPage::failedStoreLeavesTheTableUnchanged()
{
    TestDictionary dict;
    featuresDictionary(dict);
    // The trigger refuses feature 3, which is Hand in the default set. It is created after the
    // fixture, whose own Hand row it would otherwise reject.
    dict.exec(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON t_distinction WHEN NEW.Id_attribute = 3 "
                             "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"));
    Program p(dict.folder());
    QVERIFY(p.pick(QStringLiteral("Default Feature Set")));
    p.w.LB2->clear();
    p.w.LB2->addItems({QStringLiteral("Bar"), QStringLiteral("Hand")}); // Bar is written, then Hand fails
    p.w.BitBtn2->click();
    QCOMPARE(p.dialogs.errors().size(), 1);
    QVERIFY2(p.dialogs.errors().first().text.contains(QStringLiteral("the disk is full")),
             qPrintable(p.dialogs.errors().first().text));
    QVERIFY(!p.texts().contains(QStringLiteral("The register was stored")));
    // RAISE(ABORT) undoes only the failing insert. For 1 and 3 to be back and 2 to be absent, the
    // store has to undo its earlier steps as well, so it must run as one transaction.
    QCOMPARE(dict.distinctionsOf(1, 1), (QList<qint32>{1, 3}));
    // The program's own view of the table must show the same four rows as the dictionary read from
    // outside.
    QCOMPARE(p.dm().TBL_DISTINCTION.recordCount(), 4);
    QCOMPARE(p.dialogs.waitDepth(), 0);

    // The program goes on: a store without the failing feature works.
    p.dialogs.clear();
    p.w.LB2->clear();
    p.w.LB2->addItem(QStringLiteral("Bar"));
    p.w.BitBtn2->click();
    QCOMPARE(p.texts(), QStringList{"The register was stored"});
    // A store replaces the glyph's rows for the set and does not add to them: 1 and 3 go, and only
    // Bar's 2 remains.
    QCOMPARE(dict.distinctionsOf(1, 1), QList<qint32>{2});
}

void TestFeaturesPage::saveWithNoGlyphsStoresNothing()
{
    TestDictionary dict;
    featuresDictionary(dict);
    Program p(dict.folder());
    QVERIFY(p.pick(QStringLiteral("Default Feature Set")));
    p.w.edSearch->setText(QStringLiteral("nothing like this"));
    p.w.BTN_SEARCH->click();
    QVERIFY(p.dm().QueryDM.isEmpty());
    // LB1 keeps the features of the set when the search empties the glyph list, so an edit is
    // still possible. Saving it is refused because there is no glyph to store it for.
    p.add(QStringLiteral("Bar"));
    p.w.BitBtn2->click();
    QCOMPARE(p.texts(), QStringList{"No data"});
    QCOMPARE(p.dialogs.shown().first().caption, QStringLiteral("Features"));
    QCOMPARE(dict.scalar(QStringLiteral("SELECT count(*) FROM t_distinction")).toInt(), 4);
    QCOMPARE(FeaturesModified, 0);
}

void TestFeaturesPage::leavingAnEmptyListStoresNothing()
{
    TestDictionary dict;
    featuresDictionary(dict);
    Program p(dict.folder());
    QVERIFY(p.pick(QStringLiteral("Default Feature Set")));
    p.w.edSearch->setText(QStringLiteral("nothing like this"));
    p.w.BTN_SEARCH->click(); // LB2 still shows the features of the glyph that was current
    p.add(QStringLiteral("Bar"));
    // The Yes would let a store go ahead if the question came up. The empty list of texts below
    // shows that with no current glyph the edit is dropped without asking.
    p.dialogs.answerNext(Dialogs::Answer::Yes);
    QTest::keyClicks(p.w.ED_QS, QStringLiteral("T"));
    QCOMPARE(p.texts(), QStringList{});
    // Checks that no row was filed under glyph number 0 in place of a real glyph.
    QCOMPARE(dict.scalar(QStringLiteral("SELECT count(*) FROM t_distinction WHERE Id_glifo = 0")).toInt(), 0);
    QCOMPARE(FeaturesModified, 0);
}

void TestFeaturesPage::gridClickWithPendingEdits_data()
{
    QTest::addColumn<bool>("storeFails");
    QTest::addColumn<int>("endsOn"); // record number
    QTest::newRow("stored, then moved") << false << 3;
    QTest::newRow("the store fails: the move does not happen") << true << 1;
}

void TestFeaturesPage::gridClickWithPendingEdits()
{
    QFETCH(bool, storeFails);
    QFETCH(int, endsOn);
    TestDictionary dict;
    featuresDictionary(dict);
    // Without a WHEN clause the trigger refuses every insert, so the store fails at its first row.
    // The fixture rows are already in the table by then.
    if (storeFails)
        dict.exec(QStringLiteral("CREATE TRIGGER full BEFORE INSERT ON t_distinction "
                                 "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"));
    Program p(dict.folder());
    QVERIFY(p.pick(QStringLiteral("Default Feature Set")));
    p.add(QStringLiteral("Bar"));
    p.dialogs.answerNext(Dialogs::Answer::Yes);
    // Model rows count from 0, so row 2 is the third record, where the move should end if the
    // store succeeds.
    const QRect third = p.w.DBGrid1->visualRect(p.w.DBGrid1->model()->index(2, 1));
    QTest::mouseClick(p.w.DBGrid1->viewport(), Qt::LeftButton, {}, third.center());
    // The grid may act on the click only after further events have run, so the check waits for the
    // first dialog.
    QTRY_VERIFY(!p.dialogs.shown().isEmpty());
    QCOMPARE(p.dialogs.shown().first().text, QStringLiteral("Save changes?"));
    QCOMPARE(p.dm().QueryDM.recNo(), endsOn);
    // Record numbers count from 1 and grid rows from 0: record 3 is row 2, and after a failed
    // store record 1 is row 0.
    QCOMPARE(p.w.DBGrid1->currentIndex().row(), endsOn - 1); // the grid shows where the cursor is
    QCOMPARE(p.dialogs.errors().size(), storeFails ? 1 : 0);
    QCOMPARE(dict.distinctionsOf(1, 1), storeFails ? (QList<qint32>{1, 3}) : (QList<qint32>{1, 2, 3}));
}

void TestFeaturesPage::pickingWithTheKeyboardRunsOnceAndEnterNot()
{
    TestDictionary dict;
    featuresDictionary(dict);
    Program p(dict.folder());
    int runs = 0;
    p.dm().onGlyphListAfterScroll = [&, inner = p.dm().onGlyphListAfterScroll] {
        ++runs;
        inner();
    };
    p.w.CB1->setFocus();
    // These two changes come from code and not from a user's pick, so they must not run the
    // choice. The count of 1 after the Down key covers them too.
    p.w.CB1->setCurrentIndex(0);
    p.w.CB1->setEditText(QStringLiteral("Default Feature Set"));
    QTest::keyClick(p.w.CB1, Qt::Key_Down); // picks the next name
    QCOMPARE(runs, 1);
    QCOMPARE(p.w.CB1->currentText(), QStringLiteral("Head signs"));
    QCOMPARE(p.w.Label3->text(), QStringLiteral("Head signs"));
    // Enter reports the same name once more; running the choice again would send the list back to
    // its first glyph.
    QTest::keyClick(p.w.CB1->lineEdit(), Qt::Key_Return);
    QCOMPARE(runs, 1);
}

void TestFeaturesPage::finishingATypedNameRunsNothing_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("clicking LB1") << "click";
    QTest::newRow("Tab to the next control") << "tab";
    QTest::newRow("Enter in the box") << "enter";
}

// The box reports an activation when editing ends on a text that names one of its items; that is no pick.
void TestFeaturesPage::finishingATypedNameRunsNothing()
{
    QFETCH(QString, how);
    TestDictionary dict;
    featuresDictionary(dict);
    // Gives glyph 2 a feature under Head signs that differs from glyph 1's Tall, so LB2 shows
    // which glyph is current.
    dict.distinction(2, 2, 1); // glyph 2 is Round under Head signs
    Program p(dict.folder());
    // CB1 can take the focus only when its page is showing and the window is active; the click and
    // Tab cases end the editing by taking that focus away.
    p.w.PageControl2->setCurrentWidget(p.w.TabSheet4);
    QApplication::setActiveWindow(&p.w);
    QVERIFY(QTest::qWaitForWindowActive(&p.w));
    p.w.CB1->setFocus();
    p.w.CB1->lineEdit()->clear();
    QTest::keyClicks(p.w.CB1, QStringLiteral("Head signs")); // as typed on the keyboard
    QCOMPARE(p.w.Label3->text(), QStringLiteral("Head signs"));
    // Typing left the list on glyph 1. Moving to glyph 2 makes an unwanted second run of the
    // choice visible, since it would go back to glyph 1.
    QTest::mouseClick(p.w.DBNavigator1->nextButton(), Qt::LeftButton);
    QCOMPARE(p.glyph(), 2);
    QCOMPARE(items(p.w.LB2), QStringList{"Round"});
    QVERIFY(p.w.CB1->hasFocus()); // the navigator took no focus

    // The recording starts after the typing and the move, so events holds only what the end of
    // editing causes.
    QStringList events;
    p.dm().onGlyphListBeforeScroll = [&, inner = p.dm().onGlyphListBeforeScroll] {
        events.append(QStringLiteral("before"));
        inner();
    };
    p.dm().onGlyphListAfterScroll = [&, inner = p.dm().onGlyphListAfterScroll] {
        events.append(QStringLiteral("after"));
        inner();
    };
    if (how == QLatin1String("click")) {
        const QRect first = p.w.LB1->visualItemRect(p.w.LB1->item(0));
        QTest::mouseClick(p.w.LB1->viewport(), Qt::LeftButton, {}, first.center());
        QVERIFY(p.w.LB1->hasFocus());
    } else if (how == QLatin1String("tab")) {
        QTest::keyClick(p.w.CB1, Qt::Key_Tab);
        QVERIFY(!p.w.CB1->hasFocus());
    } else {
        QTest::keyClick(p.w.CB1, Qt::Key_Return);
    }
    QCOMPARE(events, QStringList{});
    QCOMPARE(p.glyph(), 2); // still where the navigator put it
    QCOMPARE(items(p.w.LB2), QStringList{"Round"});
    QCOMPARE(p.w.CB1->currentText(), QStringLiteral("Head signs"));
    QVERIFY(p.dialogs.shown().isEmpty());

    // Marking and saving now stores on the glyph the user is on.
    p.add(QStringLiteral("Tall"));
    p.w.BitBtn2->click();
    // Round was already stored for glyph 2, so adding Tall gives 1 and 2. Had the list jumped
    // back, the save would have changed glyph 1's rows, checked next.
    QCOMPARE(dict.distinctionsOf(2, 2), (QList<qint32>{1, 2}));
    QCOMPARE(dict.distinctionsOf(1, 2), QList<qint32>{2});
}

void TestFeaturesPage::spanishMessages()
{
    TestDictionary dict;
    featuresDictionary(dict);
    Program p(dict.folder());
    p.setLanguage(Language::Spanish);
    QVERIFY(p.pick(QStringLiteral("Default Feature Set")));
    p.add(QStringLiteral("Dots")); // already there
    p.w.LB2->clearSelection();
    p.w.Button2->click(); // nothing marked
    p.w.BitBtn2->click(); // stored
    p.w.BitBtn3->click();
    p.w.BitBtn2->click(); // no data
    p.w.LB1->clearSelection();
    // The click raises the flag again after the earlier save, so the move below has an edit to ask
    // about while LB2 is empty.
    p.w.Button1->click(); // nothing added, yet pending
    p.dialogs.answerNext(Dialogs::Answer::Yes);
    p.dm().QueryDM.next(); // nothing to store
    // An empty list gives different messages by route: the save button says there is no data, the
    // move says there are no records. The question itself stays in English.
    QCOMPARE(p.texts(),
             (QStringList{"El elemento ya existe", "No hay elementos marcados", "El registro fue guardado",
                          "No hay datos", "Save changes?", " No hay registros"}));
    // The captions are not translated, and the last one is empty.
    QCOMPARE(p.captions(), (QStringList{"Features", "Features", "Save", "Features", "??????", ""}));
}

// QTEST_MAIN supplies main() with a QApplication, which the widgets need. The moc output is
// included at the end because the Q_OBJECT class is declared in this source file and has to be
// known before it.
QTEST_MAIN(TestFeaturesPage)
#include "tst_featurespage.moc"
