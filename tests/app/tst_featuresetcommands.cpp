// The Features page's commands that change a stored set: "Edit set...", "Rename set..." and "Delete set...",
// driven through the real windows.
#include "ProgramDriver.h"

#include "Busqueda.h"
#include "FeatureIndex.h"
#include "FeatureSetCommands.h"
#include "FeatureSetEdit.h"
#include "FeatureSetName.h"
#include "HechosIni.h"
#include "StorageFaults.h"
#include "TestDictionary.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The default set: Dots, Bar, Hand; Head signs: Round, Tall, Bar. T1 shows Dots and Hand, and Tall of Head
// signs; T2 shows Bar, and Tall and Bar of Head signs; T3 shows Round of Head signs.
void dictionary(TestDictionary &d)
{
    // Set 1 and set 2 both number their features from 1, and both have a "Bar": number 2 in the
    // first, number 3 in the second. A command that mixed up the sets, or went by text alone,
    // would therefore change the rows the tests compare.
    d.featureSet(1, QStringLiteral("Default Feature Set")).featureSet(2, QStringLiteral("Head signs"));
    d.feature(1, 1, QStringLiteral("Dots"))
        .feature(1, 2, QStringLiteral("Bar"))
        .feature(1, 3, QStringLiteral("Hand"));
    d.feature(2, 1, QStringLiteral("Round"))
        .feature(2, 2, QStringLiteral("Tall"))
        .feature(2, 3, QStringLiteral("Bar"));
    d.entry(1, QStringLiteral("T1"), QStringLiteral("u"), QStringLiteral("u"), QStringLiteral("he"));
    d.entry(2, QStringLiteral("T2"), QStringLiteral("ka"), QStringLiteral("ka"), QStringLiteral("comb"));
    d.entry(3, QStringLiteral("T3"), QStringLiteral("na"), QStringLiteral("na"), QStringLiteral("house"));
    // The arguments are glyph, set and feature. The default set comes out of marksOf() as "1/1 1/3
    // 2/2", and Head signs as "1/2 2/2 2/3 3/1"; the expected texts below start from these.
    d.distinction(1, 1, 1).distinction(1, 1, 3).distinction(2, 1, 2);
    d.distinction(1, 2, 2).distinction(2, 2, 2).distinction(2, 2, 3).distinction(3, 2, 1);
}

const QString DefaultSet = QStringLiteral("Default Feature Set");
// Set 2, the one the tests change. The default set cannot serve for renaming and deleting, as the
// program refuses both for it.
const QString HeadSigns = QStringLiteral("Head signs");

// The set's features in stored order, as "2 Tall".
QString featuresOf(TestDictionary &d, qint32 set)
{
    // The order is that of the rows, not of the numbers, and the two part once a feature is moved:
    // "1 Round, 2 Tall, 3 Bar" can become "3 Bar, 2 Tall shape, 4 Infix". The inner query sorts
    // before group_concat joins the rows. A set without features gives an empty text.
    return d
        .scalar(
            QStringLiteral("SELECT group_concat(Id_attribute || ' ' || Attribute, ', ') FROM (SELECT * FROM "
                           "t_attributes WHERE Id_usuario = ? ORDER BY rowid)"),
            {set})
        .toString();
}

// The set's marks as "glyph/feature", ascending.
QString marksOf(TestDictionary &d, qint32 set)
{
    // Sorted by glyph and feature, so the result does not depend on the order in which marks were
    // written. A set without marks gives an empty text.
    return d
        .scalar(
            QStringLiteral("SELECT group_concat(Id_glifo || '/' || Id_attribute, ' ') FROM (SELECT * FROM "
                           "t_distinction WHERE Id_usuario = ? ORDER BY Id_glifo, Id_attribute)"),
            {set})
        .toString();
}

// Every row of the tables the commands write.
QString everything(TestDictionary &d)
{
    // Compared before and after a command that must change nothing. All three tables need at least
    // one row: group_concat over none is NULL, which makes the whole text empty and would hide
    // differences in the other two.
    return d
        .scalar(QStringLiteral(
            "SELECT (SELECT group_concat(Id_usuario || ':' || Usuario, ' ') FROM t_usuarios) || ' | ' || "
            "(SELECT "
            "group_concat(Id_usuario || ':' || Id_attribute || ':' || Attribute, ' ') FROM t_attributes) || "
            "' | ' "
            "|| (SELECT group_concat(Id_glifo || '/' || Id_usuario || '/' || Id_attribute, ' ') FROM "
            "t_distinction)"))
        .toString();
}

// Only the entries of the list, in their order. The prompt or a name typed into the box is not
// among them; the tests read that with currentText().
QStringList comboItems(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// Adds the steps a user takes in the dialogs of the three commands. The dialog helpers look the
// dialog up anew at each call, so they may be used only while it exists, which in practice means
// inside a handler given to edit() or onNextModal().
class Program : public ProgramDriver
{
public:
    using ProgramDriver::ProgramDriver;

    // The buttons are found by object name, as they have no member the tests could use. A name
    // that does not exist gives null, and the click that follows would fail on it.
    QPushButton *button(const char *name) { return w.findChild<QPushButton *>(QString::fromLatin1(name)); }
    FeatureSetEditDialog &editDialog() { return *w.findChild<FeatureSetEditDialog *>(); }
    FeatureSetNameDialog &nameDialog() { return *w.findChild<FeatureSetNameDialog *>(); }

    // The edit dialog's rows as "Tall|2".
    QStringList rows()
    {
        // The second column is text, not always a number: a stored feature shows how many glyphs
        // have it, one added since the dialog opened shows "new".
        QStringList texts;
        QTreeWidget *list = editDialog().featureList;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts.append(list->topLevelItem(i)->text(0) + QLatin1Char('|') + list->topLevelItem(i)->text(1));
        return texts;
    }
    void selectRow(int row)
    {
        QTreeWidget *list = editDialog().featureList;
        // Making a row current also puts its text into the box, as okStoresEveryChangeAtOnce()
        // checks. Select the row before typing, or the typed text is replaced.
        list->setCurrentItem(list->topLevelItem(row));
    }
    // Types the text and presses the button, as the user does.
    void typeAndPress(const QString &text, QPushButton *button)
    {
        QLineEdit *box = editDialog().featureText;
        // The box may hold the text of the current row, and typed keys would be added to it. An
        // empty text types nothing, so the button is then pressed with an empty box.
        box->clear();
        QTest::keyClicks(box, text);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Edits the chosen set with what the user does in the dialog.
    void edit(const std::function<void(FeatureSetEditDialog &)> &action)
    {
        // The action is queued first, since the click returns only after the dialog has closed.
        // Variables the action captures by reference are therefore filled once edit() is back. The
        // cast relies on the next modal dialog being the edit dialog, so a set must be chosen
        // beforehand.
        dialogs.onNextModal(
            [action](QDialog &dialog) { action(static_cast<FeatureSetEditDialog &>(dialog)); });
        QTest::mouseClick(button("editSet"), Qt::LeftButton);
    }
    // Marks on screen the feature of LB1 for the current glyph, as ">>" does.
    void markOnScreen(const QString &text)
    {
        // An exact match keeps "Tall" from finding "Tall shape" as well. If the text is missing,
        // the check marks the test as failed but leaves only this method.
        const QList<QListWidgetItem *> found = w.LB1->findItems(text, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        // Button1 works on what is selected in LB1, so a selection left from before must go first.
        // The feature ends up last in LB2 and is in the file only after a store.
        w.LB1->clearSelection();
        found.first()->setSelected(true);
        QTest::mouseClick(w.Button1, Qt::LeftButton);
    }
    QString onlyError() const
    {
        // No box or several give a text such as "<2 error boxes>", which equals no expected
        // message.
        const auto errors = dialogs.errors();
        return errors.size() == 1 ? errors.first().text
                                  : QStringLiteral("<%1 error boxes>").arg(errors.size());
    }
};

} // namespace

// Every test, and each row of its data, starts from a fresh dictionary with the same two sets. The
// screen state of pending marks is the global FeaturesModified, read directly by several tests: 1
// while marks wait to be stored, 0 otherwise.
class TestFeatureSetCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { FaultyDisk::install(); }
    void commandsStandAfterTheOthersInTheLanguage();
    void editListsTheFeaturesWithTheirGlyphs();
    void okStoresEveryChangeAtOnce();
    void unsavedChangesAreAskedAbout_data();
    void unsavedChangesAreAskedAbout();
    void refusedTextsAreSaid_data();
    void refusedTextsAreSaid();
    void removeKeptWhenTheUserSaysSo();
    void pendingMarksAreDealtWithAsOnAMove_data();
    void pendingMarksAreDealtWithAsOnAMove();
    void identificationAfterAnEditSeesTheNewFeatures();
    void renameShowsTheNewName();
    void refusedNamesKeepTheDialogOpen_data();
    void refusedNamesKeepTheDialogOpen();
    void startSetCannotBeRenamedNorDeleted_data();
    void startSetCannotBeRenamedNorDeleted();
    void deleteSaysWhatGoesAndAsks_data();
    void deleteSaysWhatGoesAndAsks();
    void withoutAChosenSetNothingOpens();
    void failingDiskStoresNothing_data();
    void failingDiskStoresNothing();
    void spanishDialogsAndNames();
};

void TestFeatureSetCommands::commandsStandAfterTheOthersInTheLanguage()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    QLayout *layout = p.w.featureButtonsLayout;
    const auto at = [layout](QWidget *widget) { return layout->indexOf(widget); };
    const int checkSet = at(p.button("checkSet"));
    // indexOf() gives -1 for a widget outside the layout. Without this check a missing button
    // would let "Edit set..." pass at place 0.
    QVERIFY(checkSet >= 0);
    QCOMPARE(at(p.button("editSet")), checkSet + 1);
    QCOMPARE(at(p.button("renameSet")), checkSet + 2);
    QCOMPARE(at(p.button("deleteSet")), checkSet + 3);
    QVERIFY(layout->itemAt(layout->count() - 1)->spacerItem()); // the stretch stays at the bottom
    // Tab goes through them in that order, after the others.
    p.w.PageControl2->setCurrentWidget(p.w.TabSheet4);
    // Focus starts on the last of the older buttons. The page has to be the current one by now, as
    // a hidden widget cannot take the focus.
    p.button("checkSet")->setFocus();
    for (const char *next : {"editSet", "renameSet", "deleteSet"}) {
        // The key goes to whichever widget has the focus at that moment, so each round continues
        // from the button the round before arrived at.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), p.button(next));
    }
    QCOMPARE(p.button("editSet")->text(), QStringLiteral("&Edit set..."));
    QCOMPARE(p.button("renameSet")->text(), QStringLiteral("Re&name set..."));
    QCOMPARE(p.button("deleteSet")->text(), QStringLiteral("&Delete set..."));
    // The language changes while the window is open, so the buttons must take their new texts at
    // once. Going back to English afterwards shows that the change works in both directions.
    p.setLanguage(Language::Spanish);
    QCOMPARE(p.button("editSet")->text(), QStringLiteral("&Editar conjunto..."));
    QCOMPARE(p.button("renameSet")->text(), QStringLiteral("Re&nombrar conjunto..."));
    QCOMPARE(p.button("deleteSet")->text(), QStringLiteral("&Borrar conjunto..."));
    p.setLanguage(Language::English);
    QCOMPARE(p.button("editSet")->text(), QStringLiteral("&Edit set..."));
}

void TestFeatureSetCommands::editListsTheFeaturesWithTheirGlyphs()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    QVERIFY(p.pick(HeadSigns));
    QStringList rows;
    QString heading;
    QString title;
    p.edit([&](FeatureSetEditDialog &dialog) {
        // The numbers of glyphs come in after the dialog has opened. QTRY_VERIFY keeps the event
        // loop running until they are there, which a plain check would not do; rows read earlier
        // might lack them.
        QTRY_VERIFY(dialog.countsKnown());
        // The values are copied out and compared after the dialog has closed, because a failed
        // comparison in here would leave only the lambda.
        rows = p.rows();
        heading = dialog.heading->text();
        title = dialog.windowTitle();
        dialog.reject();
    });
    QCOMPARE(p.dialogs.modalShown(), QStringList{"featureSetEdit"});
    // Round is shown by T3, Tall by T1 and T2, and Bar by T2, which gives 1, 2 and 1. Bar of the
    // default set, also shown by T2, must not be added in.
    QCOMPARE(rows, (QStringList{"Round|1", "Tall|2", "Bar|1"}));
    QCOMPARE(heading, QStringLiteral("Features of \"Head signs\", in their order:"));
    QCOMPARE(title, QStringLiteral("Edit feature set"));
    QVERIFY(p.dialogs.shown().isEmpty()); // nothing changed, nothing asked
    QCOMPARE(items(p.w.LB1), (QStringList{"Round", "Tall", "Bar"}));
}

void TestFeatureSetCommands::okStoresEveryChangeAtOnce()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    QVERIFY(p.pick(HeadSigns));
    QCOMPARE(items(p.w.LB2), QStringList{"Tall"}); // T1
    const QString defaultSet = featuresOf(d, 1) + marksOf(d, 1);
    QStringList rowsBeforeOk;
    QString storedBeforeOk;
    // Starting from Round, Tall, Bar, the steps rename Tall to "Tall shape", move Bar above it,
    // add Infix at the end and remove Round. That leaves Bar, Tall shape, Infix. The row numbers
    // used are those at each step, so the order of the steps matters.
    p.edit([&](FeatureSetEditDialog &dialog) {
        QTRY_VERIFY(dialog.countsKnown());
        p.selectRow(1);
        QCOMPARE(dialog.featureText->text(), QStringLiteral("Tall")); // the text to correct
        p.typeAndPress(QStringLiteral("Tall shape"), dialog.renameFeature);
        p.selectRow(2);
        QTest::mouseClick(dialog.moveUp, Qt::LeftButton);
        p.typeAndPress(QStringLiteral("Infix"), dialog.addFeature);
        p.selectRow(0);
        // The answer is queued before the click, because the question is asked and answered within
        // it.
        p.dialogs.answerNext(Dialogs::Answer::Yes);
        QTest::mouseClick(dialog.removeFeature, Qt::LeftButton);
        rowsBeforeOk = p.rows();
        // Read through the dictionary's own connection while the dialog is still open, so it shows
        // the file and not the dialog's working copy.
        storedBeforeOk = featuresOf(d, 2) + QLatin1Char('|') + marksOf(d, 2);
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    });
    QCOMPARE(rowsBeforeOk, (QStringList{"Bar|1", "Tall shape|2", "Infix|new"}));
    QCOMPARE(storedBeforeOk, QStringLiteral("1 Round, 2 Tall, 3 Bar|1/2 2/2 2/3 3/1")); // nothing until OK
    QCOMPARE(p.boxes(),
             QStringList{"Features|Remove the feature \"Round\"? 1 glyph shows it; its mark goes with "
                         "the feature when you press OK."});
    QCOMPARE(p.dialogs.shown().first().choices, (QStringList{"Remove", "Keep"}));
    // Kept features keep their numbers, whatever their place: Bar stays 3 and Tall shape stays 2,
    // so their marks still point to the right feature. Infix takes 4, one above the highest number
    // before the edit, and not the 1 that Round gave up.
    QCOMPARE(featuresOf(d, 2), QStringLiteral("3 Bar, 2 Tall shape, 4 Infix"));
    // Only 3/1, the mark of Round, has gone. The default set has a feature 1 with a mark too
    // (1/1), and the next line checks that it was left alone.
    QCOMPARE(marksOf(d, 2), QStringLiteral("1/2 2/2 2/3"));
    QCOMPARE(featuresOf(d, 1) + marksOf(d, 1), defaultSet);
    // The page shows the set as stored.
    QCOMPARE(items(p.w.LB1), (QStringList{"Bar", "Tall shape", "Infix"}));
    QCOMPARE(items(p.w.LB2), QStringList{"Tall shape"});
    QCOMPARE(p.w.CB1->currentText(), HeadSigns);
    QCOMPARE(p.glyph(), 1);
    // Moves on to T2, whose marks have to follow the set's new order: Bar comes first although its
    // number 3 is higher than the 2 of Tall shape.
    p.dm().QueryDM.next();
    QCOMPARE(items(p.w.LB2), (QStringList{"Bar", "Tall shape"}));

    // Opened again, the dialog starts from what is stored.
    QStringList rowsAgain;
    p.edit([&](FeatureSetEditDialog &dialog) {
        QTRY_VERIFY(dialog.countsKnown());
        rowsAgain = p.rows();
    });
    // "new" has turned into a count of 0: Infix is now a stored feature that no glyph shows yet.
    QCOMPARE(rowsAgain, (QStringList{"Bar|1", "Tall shape|2", "Infix|0"}));
}

void TestFeatureSetCommands::unsavedChangesAreAskedAbout_data()
{
    QTest::addColumn<QString>("how"); // how the user closes the dialog
    QTest::newRow("cancel") << "cancel";
    QTest::newRow("escape") << "escape";
    QTest::newRow("close box") << "close";
}

void TestFeatureSetCommands::unsavedChangesAreAskedAbout()
{
    QFETCH(QString, how);
    TestDictionary d;
    dictionary(d);
    const QString before = everything(d);
    Program p(d.folder());
    QVERIFY(p.pick(HeadSigns));
    // Both flags start with the value the test does not expect, so it fails if the handler never
    // runs.
    bool openAfterKeep = false;
    bool openAfterDiscard = true;
    p.edit([&](FeatureSetEditDialog &dialog) {
        p.typeAndPress(QStringLiteral("Infix"), dialog.addFeature);
        // The three ways take different paths through Qt (a button, a key, a close event), yet
        // each has to bring up the same question before the dialog goes.
        const auto close = [&] {
            if (how == QLatin1String("cancel"))
                QTest::mouseClick(dialog.cancelButton, Qt::LeftButton);
            else if (how == QLatin1String("escape"))
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.close();
        };
        p.dialogs.answerNext(Dialogs::Answer::No); // keep editing
        close();
        openAfterKeep = dialog.isVisible();
        p.dialogs.answerNext(Dialogs::Answer::Yes); // discard
        close();
        openAfterDiscard = dialog.isVisible();
    });
    QVERIFY(openAfterKeep);
    QVERIFY(!openAfterDiscard);
    // The question comes twice, once for each attempt: choosing to keep editing must not silence
    // it for the next one.
    QCOMPARE(p.boxes(), (QStringList{"Features|Discard the changes to the feature set?",
                                     "Features|Discard the changes to the feature set?"}));
    QCOMPARE(p.dialogs.shown().first().choices, (QStringList{"Discard", "Keep editing"}));
    QCOMPARE(everything(d), before);
    QCOMPARE(items(p.w.LB1), (QStringList{"Round", "Tall", "Bar"}));
}

void TestFeatureSetCommands::refusedTextsAreSaid_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("renaming"); // the second feature, or a feature added
    QTest::addColumn<QString>("message");
    QTest::newRow("add nothing") << QString() << false << "Write the text of the feature";
    QTest::newRow("add an existing text") << "Round" << false << "The set already has a feature \"Round\"";
    // 61 characters are one more than the 60 allowed, the shortest text that has to be refused for
    // its length.
    QTest::newRow("add too long") << QString(61, QLatin1Char('x')) << false
                                  << "The text of a feature takes at most 60 characters";
    // The rename works on row 1, Tall, so "Bar" is the text of another feature of the set.
    QTest::newRow("rename to another's text") << "Bar" << true << "The set already has a feature \"Bar\"";
    QTest::newRow("rename to nothing") << QString() << true << "Write the text of the feature";
}

void TestFeatureSetCommands::refusedTextsAreSaid()
{
    QFETCH(QString, text);
    QFETCH(bool, renaming);
    QFETCH(QString, message);
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    QVERIFY(p.pick(HeadSigns));
    QStringList rows;
    p.edit([&](FeatureSetEditDialog &dialog) {
        QTRY_VERIFY(dialog.countsKnown());
        // Needed for renaming, which works on the current row. For adding it makes no difference,
        // since typeAndPress() empties the box first.
        p.selectRow(1);
        p.typeAndPress(text, renaming ? dialog.renameFeature : dialog.addFeature);
        rows = p.rows();
        // A refused text must leave no trace in the edit. Otherwise closing the dialog would ask
        // about changes the user never got to make.
        QVERIFY(!dialog.editor().changed());
    });
    QCOMPARE(p.texts(), QStringList{message});
    QCOMPARE(rows, (QStringList{"Round|1", "Tall|2", "Bar|1"}));
}

void TestFeatureSetCommands::removeKeptWhenTheUserSaysSo()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    QVERIFY(p.pick(HeadSigns));
    QStringList rows;
    p.edit([&](FeatureSetEditDialog &dialog) {
        QTRY_VERIFY(dialog.countsKnown());
        // Tall is shown by two glyphs, so the question uses the plural wording;
        // okStoresEveryChangeAtOnce() covers the singular one with Round.
        p.selectRow(1);
        p.dialogs.answerNext(Dialogs::Answer::No);
        QTest::mouseClick(dialog.removeFeature, Qt::LeftButton);
        // One just added has no marks: it goes without a question.
        p.typeAndPress(QStringLiteral("Infix"), dialog.addFeature);
        // Infix was added after the three stored features, so it stands in row 3.
        p.selectRow(3);
        QTest::mouseClick(dialog.removeFeature, Qt::LeftButton);
        rows = p.rows();
        // Adding a feature and taking it out again amounts to no change, although two steps were
        // made. The single text expected below also shows that closing the dialog asked nothing.
        QVERIFY(!dialog.editor().changed());
    });
    QCOMPARE(p.texts(), QStringList{"Remove the feature \"Tall\"? 2 glyphs show it; their marks go with the "
                                    "feature when you press OK."});
    QCOMPARE(rows, (QStringList{"Round|1", "Tall|2", "Bar|1"}));
}

void TestFeatureSetCommands::pendingMarksAreDealtWithAsOnAMove_data()
{
    QTest::addColumn<bool>("saveChanges"); // CheckBox1
    // An int and not the enumeration, so that -1 can say that no question is expected and no
    // answer has to be queued.
    QTest::addColumn<int>("answer");       // to "Save changes?"
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<QStringList>("shown"); // LB2 afterwards
    const QString ask = QStringLiteral("??????|Save changes?");
    const QString stored = QStringLiteral("Save|The register was stored");
    // The pending mark is Round for T1. Stored, it is 1/1 at the front of the list, and it stays
    // right after the rename because the feature keeps number 1.
    QTest::newRow("asked, yes") << false << int(Dialogs::Answer::Yes) << QStringList{ask, stored}
                                << "1/1 1/2 2/2 2/3 3/1" << QStringList{"Rounded", "Tall"};
    QTest::newRow("asked, no") << false << int(Dialogs::Answer::No) << QStringList{ask} << "1/2 2/2 2/3 3/1"
                               << QStringList{"Tall"};
    // Cancel ends like No here: the pending mark is dropped, and the edit of the set is stored all
    // the same, as the test expects "1 Rounded" in every row.
    QTest::newRow("asked, cancel") << false << int(Dialogs::Answer::Cancel) << QStringList{ask}
                                   << "1/2 2/2 2/3 3/1" << QStringList{"Tall"};
    QTest::newRow("stored without asking")
        << true << -1 << QStringList{stored} << "1/1 1/2 2/2 2/3 3/1" << QStringList{"Rounded", "Tall"};
}

void TestFeatureSetCommands::pendingMarksAreDealtWithAsOnAMove()
{
    QFETCH(bool, saveChanges);
    QFETCH(int, answer);
    QFETCH(QStringList, boxes);
    QFETCH(QString, marks);
    QFETCH(QStringList, shown);
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    QVERIFY(p.pick(HeadSigns));
    p.w.CheckBox1->setChecked(saveChanges);
    p.markOnScreen(QStringLiteral("Round")); // T1, on screen only
    QCOMPARE(FeaturesModified, 1);

    // OK without a change stores nothing: the marks stay pending.
    p.edit([&](FeatureSetEditDialog &dialog) { QTest::mouseClick(dialog.okButton, Qt::LeftButton); });
    // Pressing OK without a change is no store, so it has no reason to settle the marks: no
    // question, no reload, and Round still last in LB2, where Button1 put it.
    QCOMPARE(FeaturesModified, 1);
    QCOMPARE(items(p.w.LB2), (QStringList{"Tall", "Round"}));
    QVERIFY(p.dialogs.shown().isEmpty());

    p.edit([&](FeatureSetEditDialog &dialog) {
        p.selectRow(0);
        p.typeAndPress(QStringLiteral("Rounded"), dialog.renameFeature);
        // The question about the marks comes up during the click on OK, so its answer has to be
        // queued before that.
        if (answer >= 0)
            p.dialogs.answerNext(Dialogs::Answer(answer));
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    });
    QCOMPARE(p.boxes(), boxes);
    QCOMPARE(marksOf(d, 2), marks);
    QCOMPARE(featuresOf(d, 2), QStringLiteral("1 Rounded, 2 Tall, 3 Bar"));
    // Whatever the answer, nothing is pending afterwards: the marks were either stored or dropped,
    // and LB2 shows what the file holds, now in the order of the set.
    QCOMPARE(FeaturesModified, 0);
    QCOMPARE(items(p.w.LB2), shown);
}

void TestFeatureSetCommands::identificationAfterAnEditSeesTheNewFeatures()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    QVERIFY(p.pick(HeadSigns));
    QCOMPARE(p.w.Label3->text(), HeadSigns);
    // Waiting for the index before the edit matters: only when one has been read can the test show
    // that the old one is not used afterwards.
    QTRY_VERIFY(FeatureIndex::ready(p.dm(), 2)); // read in the background for the chosen set
    QCOMPARE(FeatureIndex::ready(p.dm(), 2)->glyphsShowing(2), (QList<qint32>{1, 2}));

    // Renames Tall, removes Round and adds Infix. An index from before the edit would differ in
    // each of these: the old text, the glyphs of feature 1, and no feature 4.
    p.edit([&](FeatureSetEditDialog &dialog) {
        p.selectRow(1);
        p.typeAndPress(QStringLiteral("Tall shape"), dialog.renameFeature);
        p.selectRow(0);
        p.dialogs.answerNext(Dialogs::Answer::Yes);
        QTest::mouseClick(dialog.removeFeature, Qt::LeftButton);
        p.typeAndPress(QStringLiteral("Infix"), dialog.addFeature);
        QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    });
    QCOMPARE(featuresOf(d, 2), QStringLiteral("2 Tall shape, 3 Bar, 4 Infix"));
    // The index kept from before the edit no longer counts; the one read again is the set as stored.
    QTRY_VERIFY(FeatureIndex::ready(p.dm(), 2));
    // The shared pointer keeps this index alive for all the checks below, even if the program
    // replaces its own in the meantime.
    const std::shared_ptr<const FeatureIndex> index = FeatureIndex::ready(p.dm(), 2);
    QCOMPARE(textsOf(index->features()), (QStringList{"Tall shape", "Bar", "Infix"}));
    // Feature 1 was Round, shown by T3 only. With the feature removed, asking for its number has
    // to give no glyph rather than the old one.
    QCOMPARE(index->glyphsShowing(1), QList<qint32>{});
    QCOMPARE(index->glyphsShowing(2), (QList<qint32>{1, 2}));

    // Marks of the new feature, then the identification through its windows.
    QVERIFY(p.dm().QueryDM.locate(QStringLiteral("Id_glifo"), {3}));
    // T3 lost its only mark in this set together with Round, so Infix, number 4, becomes its
    // single one: 3/4.
    p.markOnScreen(QStringLiteral("Infix"));
    QTest::mouseClick(p.w.BitBtn2, Qt::LeftButton);
    QCOMPARE(marksOf(d, 2), QStringLiteral("1/2 2/2 2/3 3/4"));
    QStringList facts;
    QString candidates;
    // The click on BitBtn5 leads through two dialogs, and both handlers must be queued before it.
    // The first ticks Infix in the list of features and goes on; the second reads the result.
    p.dialogs.onNextModal([&](QDialog &) {
        facts = items(Hechos_Ini->CheckHec);
        Program::checkNext(Hechos_Ini->CheckHec, QStringLiteral("Infix"));
        QTest::mouseClick(Hechos_Ini->BitBtn1, Qt::LeftButton);
    });
    p.dialogs.onNextModal([&](QDialog &) { candidates = Hechos_Ini->Edit1->text(); });
    QTest::mouseClick(p.w.BitBtn5, Qt::LeftButton);
    QCOMPARE(facts, (QStringList{"Tall shape", "Bar", "Infix"}));
    // Glyph 3 is the only one that shows Infix, and its mark was stored after the edit. Finding it
    // takes both the new feature and the new mark.
    QCOMPARE(candidates, QStringLiteral("3"));
}

void TestFeatureSetCommands::renameShowsTheNewName()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    QVERIFY(p.pick(HeadSigns));
    p.markOnScreen(QStringLiteral("Round")); // pending marks of the set stay pending: it is the same set
    QString shownName;
    QString label;
    // Collects what the dialog offers before changing it: the box starts with the present name, so
    // it is cleared before the new one is typed.
    p.dialogs.onNextModal([&](QDialog &dialog) {
        auto &names = static_cast<FeatureSetNameDialog &>(dialog);
        shownName = names.newName->text();
        label = names.nameLabel->text();
        names.newName->clear();
        QTest::keyClicks(names.newName, QStringLiteral("Beaks"));
        QTest::mouseClick(names.okButton, Qt::LeftButton);
    });
    QTest::mouseClick(p.button("renameSet"), Qt::LeftButton);
    QCOMPARE(p.dialogs.modalShown(), QStringList{"featureSetName"});
    QCOMPARE(shownName, HeadSigns);
    QCOMPARE(label, QStringLiteral("New &name of the feature set \"Head signs\":"));
    QVERIFY(p.dialogs.shown().isEmpty());
    // The set keeps number 2 under its new name, so its features and marks, which refer to it by
    // number, need no change.
    QCOMPARE(
        d.scalar(QStringLiteral("SELECT group_concat(Id_usuario || ' ' || Usuario, ', ') FROM t_usuarios"))
            .toString(),
        QStringLiteral("1 Default Feature Set, 2 Beaks"));
    QCOMPARE(comboItems(p.w.CB1), (QStringList{DefaultSet, "Beaks"}));
    QCOMPARE(p.w.CB1->currentText(), QStringLiteral("Beaks"));
    QCOMPARE(p.w.Label3->text(), QStringLiteral("Beaks"));
    QCOMPARE(items(p.w.LB1), (QStringList{"Round", "Tall", "Bar"}));
    // Round is still last, as it was when marked: the rename did not read the marks again from the
    // file, which would have lost it.
    QCOMPARE(items(p.w.LB2), (QStringList{"Tall", "Round"}));
    QCOMPARE(FeaturesModified, 1);
    QTest::mouseClick(p.w.BitBtn2, Qt::LeftButton); // stored under the set by its new name
    // The pending mark 1/1 has joined the four stored ones, under set 2. A window that still used
    // the old name would no longer find the set to store it in.
    QCOMPARE(marksOf(d, 2), QStringLiteral("1/1 1/2 2/2 2/3 3/1"));
    QCOMPARE(p.texts(), QStringList{"The register was stored"});
}

void TestFeatureSetCommands::refusedNamesKeepTheDialogOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << QString() << "Rename feature set|Write the new name of the feature set";
    // 51 characters, one above the limit of 50.
    QTest::newRow("too long") << QString(51, QLatin1Char('x'))
                              << "Rename feature set|The name takes at most 50 characters";
    // A set is looked up by the beginning of its name, so "Default" already leads to "Default
    // Feature Set" and could not lead to the renamed set as well.
    QTest::newRow("found by the lookup")
        << "Default"
        << "Rename feature set|The name \"Default\" is taken: looking it up finds the feature set "
           "\"Default Feature Set\".";
    QTest::newRow("another's name")
        << "Hands"
        << "Rename feature set|The name \"Hands\" is taken: looking it up finds the feature set \"Hands\".";
    // The reverse case: the new name begins with that of an existing set. Set 2 stands before set
    // 3, so looking up "Hands" would stop at "Hands up" and never reach the set called "Hands".
    QTest::newRow("would hide a later set")
        << "Hands up"
        << "Rename feature set|The name \"Hands up\" begins with the name of the feature set "
           "\"Hands\", which would then no longer be found by its own name.";
}

void TestFeatureSetCommands::refusedNamesKeepTheDialogOpen()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    TestDictionary d;
    dictionary(d);
    // The third set exists only in this test, after the one to be renamed. The other tests expect
    // exactly two sets in the box.
    d.featureSet(3, QStringLiteral("Hands"));
    const QString before = everything(d);
    Program p(d.folder());
    QVERIFY(p.pick(HeadSigns));
    bool open = false;
    p.dialogs.onNextModal([&](QDialog &dialog) {
        auto &names = static_cast<FeatureSetNameDialog &>(dialog);
        names.newName->setText(name);
        QTest::mouseClick(names.okButton, Qt::LeftButton);
        open = dialog.isVisible();
        // A refused name leaves the dialog open, so it is cancelled here to let the click on
        // "Rename set..." return.
        QTest::mouseClick(names.cancelButton, Qt::LeftButton);
    });
    QTest::mouseClick(p.button("renameSet"), Qt::LeftButton);
    QVERIFY(open);
    QCOMPARE(p.boxes(), QStringList{message});
    QCOMPARE(everything(d), before);
    QCOMPARE(p.w.CB1->currentText(), HeadSigns);
    QCOMPARE(comboItems(p.w.CB1), (QStringList{DefaultSet, HeadSigns, "Hands"}));
}

// The two messages differ only in their last word, so each row also shows that the button leads to
// the refusal of its own command.
void TestFeatureSetCommands::startSetCannotBeRenamedNorDeleted_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    QTest::newRow("rename")
        << "renameSet"
        << "Feature sets|The feature set \"Default Feature Set\" is the one the program opens "
           "with at start: it cannot be renamed.";
    QTest::newRow("delete")
        << "deleteSet"
        << "Feature sets|The feature set \"Default Feature Set\" is the one the program opens "
           "with at start: it cannot be deleted.";
}

void TestFeatureSetCommands::startSetCannotBeRenamedNorDeleted()
{
    QFETCH(QString, command);
    QFETCH(QString, message);
    TestDictionary d;
    dictionary(d);
    const QString before = everything(d);
    Program p(d.folder());
    QVERIFY(p.pick(DefaultSet));
    // The bytes made by toLatin1() last until the end of the whole statement, so the pointer stays
    // valid during the lookup.
    QTest::mouseClick(p.button(command.toLatin1().constData()), Qt::LeftButton);
    QCOMPARE(p.boxes(), QStringList{message});
    // The refusal comes first: neither a dialog nor a yes-or-no question may appear for the start
    // set.
    QVERIFY(p.dialogs.modalShown().isEmpty());
    QVERIFY(p.dialogs.asked().isEmpty());
    QCOMPARE(everything(d), before);
    QCOMPARE(comboItems(p.w.CB1), (QStringList{DefaultSet, HeadSigns}));
}

void TestFeatureSetCommands::deleteSaysWhatGoesAndAsks_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    // The counts are those of the file: three features, and the marks 1/2, 2/2, 2/3 and 3/1. The
    // mark pending on screen when the question is asked is not stored and not counted.
    const QString english =
        QStringLiteral("Feature sets|Delete the feature set \"Head signs\"? Deleted with it: 3 "
                       "features, 4 marks of glyphs. This cannot be undone.");
    QTest::newRow("kept") << Language::English << false << english;
    QTest::newRow("deleted") << Language::English << true << english;
    QTest::newRow("deleted, Spanish")
        << Language::Spanish << true
        << "Conjuntos de rasgos|¿Borrar el conjunto de rasgos \"Head signs\"? Se "
           "borran con él: 3 rasgos, 4 marcas de glifos. No se puede deshacer.";
}

void TestFeatureSetCommands::deleteSaysWhatGoesAndAsks()
{
    QFETCH(Language, language);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    TestDictionary d;
    dictionary(d);
    const QString before = everything(d);
    const QString defaultSet = featuresOf(d, 1) + marksOf(d, 1);
    Program p(d.folder());
    p.setLanguage(language);
    QVERIFY(p.pick(HeadSigns));
    // The index of the set is read before it is deleted, so that the test covers the return to the
    // start set from an identification already in use.
    QTRY_VERIFY(FeatureIndex::ready(p.dm(), 2));
    // Leaves a mark pending, so that the deletion has to deal with one: it must stay when the user
    // keeps the set, and go with the set otherwise.
    p.markOnScreen(QStringLiteral("Round"));
    p.dialogs.clear();
    p.dialogs.answerNext(yes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
    QTest::mouseClick(p.button("deleteSet"), Qt::LeftButton);
    QCOMPARE(p.boxes(), QStringList{question});
    QCOMPARE(p.dialogs.shown().first().choices, language == Language::English
                                                    ? (QStringList{"Delete", "Keep"})
                                                    : (QStringList{"Borrar", "Conservar"}));
    // Keeping the set must leave the screen as untouched as the file: the same set chosen, and the
    // pending mark still there and still pending.
    if (!yes) {
        QCOMPARE(everything(d), before);
        QCOMPARE(p.w.CB1->currentText(), HeadSigns);
        QCOMPARE(items(p.w.LB2), (QStringList{"Tall", "Round"}));
        QCOMPARE(FeaturesModified, 1);
        return;
    }
    QCOMPARE(d.scalar(QStringLiteral("SELECT group_concat(Usuario) FROM t_usuarios")).toString(), DefaultSet);
    // Empty for both features and marks, so no rows are left that refer to a set number which no
    // longer exists.
    QCOMPARE(featuresOf(d, 2) + marksOf(d, 2), QString());
    QCOMPARE(featuresOf(d, 1) + marksOf(d, 1), defaultSet);
    QCOMPARE(comboItems(p.w.CB1), QStringList{DefaultSet});
    // No other set is chosen in place of the deleted one: the box goes back to its prompt and both
    // lists are empty.
    QCOMPARE(p.w.CB1->currentText(), language == Language::English
                                         ? QStringLiteral("Select Feature Set")
                                         : QStringLiteral("Seleccione una lista de caracteristicas"));
    QCOMPARE(items(p.w.LB1), QStringList{});
    QCOMPARE(items(p.w.LB2), QStringList{});
    // Were the mark still counted as pending, the move at the end would ask about it or try to
    // store it for a set that is gone.
    QCOMPARE(FeaturesModified, 0);
    // The identification was on the set that went: it is on the set start-up uses again.
    QCOMPARE(p.w.Label3->text(), DefaultSet);
    QTRY_VERIFY(FeatureIndex::ready(p.dm(), 1));
    // A move afterwards asks nothing and stores nothing.
    p.dialogs.clear();
    p.dm().QueryDM.next();
    QVERIFY(p.dialogs.shown().isEmpty());
}

void TestFeatureSetCommands::withoutAChosenSetNothingOpens()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    // After start-up the box holds the prompt, which names no set.
    for (const char *command : {"editSet", "renameSet", "deleteSet"}) {
        // Cleared in every round, so that each command has to show the box itself and cannot pass
        // on the one before it.
        p.dialogs.clear();
        QTest::mouseClick(p.button(command), Qt::LeftButton);
        QCOMPARE(p.boxes(), QStringList{"User|The user is not located"});
        QVERIFY(p.dialogs.modalShown().isEmpty());
        QVERIFY(p.dialogs.asked().isEmpty());
    }
    // An empty box has to be treated like the prompt. A lookup by the beginning of a name could
    // otherwise take an empty text for the start of any name.
    p.w.CB1->setEditText(QString());
    p.dialogs.clear();
    QTest::mouseClick(p.button("editSet"), Qt::LeftButton);
    QCOMPARE(p.boxes(), QStringList{"User|The user is not located"});
}

void TestFeatureSetCommands::failingDiskStoresNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<FaultyDisk::Target>("target");
    QTest::newRow("edit, journal") << "editSet" << FaultyDisk::Target::Journal;
    // The journal is written at the first change, the database file only at the commit. The second
    // case therefore fails when all the changes have been made and everything has to be taken
    // back.
    QTest::newRow("edit, database file") << "editSet" << FaultyDisk::Target::DatabaseFile;
    QTest::newRow("rename") << "renameSet" << FaultyDisk::Target::Journal;
    QTest::newRow("delete") << "deleteSet" << FaultyDisk::Target::Journal;
}

void TestFeatureSetCommands::failingDiskStoresNothing()
{
    QFETCH(QString, command);
    QFETCH(FaultyDisk::Target, target);
    TestDictionary d;
    dictionary(d);
    const QString before = everything(d);
    Program p(d.folder());
    QVERIFY(p.pick(HeadSigns));
    const QString ioError = QStringLiteral("The disk reported a read or write error on the dictionary file "
                                           "\"%1\". Check the disk or the network folder, then try again.\n\n"
                                           "disk I/O error")
                                .arg(QDir::toNativeSeparators(d.file()));
    // The three branches fill the same variables, so that the checks at the end hold for all of
    // them. The fault is set right before the click that stores, so that it strikes that store.
    bool openAfterFault = false;
    QString errorAfterFault;
    QString storedAfterFault;
    if (command == QLatin1String("editSet")) {
        p.edit([&](FeatureSetEditDialog &dialog) {
            p.typeAndPress(QStringLiteral("Infix"), dialog.addFeature);
            FaultyDisk::failNextWrite(target);
            QTest::mouseClick(dialog.okButton, Qt::LeftButton);
            openAfterFault = dialog.isVisible();
            errorAfterFault = p.onlyError();
            // Read while the dialog is still open, between the failed try and the next, because
            // the second click changes the file.
            storedAfterFault = everything(d);
            // Only one write fails, so this click stores the edit. Infix appears once in the
            // result, with number 4, which shows that the failed try used up no number.
            QTest::mouseClick(dialog.okButton, Qt::LeftButton); // the same edit, once the disk answers
        });
        QCOMPARE(featuresOf(d, 2), QStringLiteral("1 Round, 2 Tall, 3 Bar, 4 Infix"));
        QCOMPARE(items(p.w.LB1), (QStringList{"Round", "Tall", "Bar", "Infix"}));
    } else if (command == QLatin1String("renameSet")) {
        p.dialogs.onNextModal([&](QDialog &dialog) {
            auto &names = static_cast<FeatureSetNameDialog &>(dialog);
            names.newName->setText(QStringLiteral("Beaks"));
            FaultyDisk::failNextWrite(target);
            QTest::mouseClick(names.okButton, Qt::LeftButton);
            openAfterFault = dialog.isVisible();
            errorAfterFault = p.onlyError();
            storedAfterFault = everything(d);
            // Here the dialog is cancelled instead of tried again, so the branch can also check
            // that the old name is still in the file and in the box after it has closed.
            QTest::mouseClick(names.cancelButton, Qt::LeftButton);
        });
        QTest::mouseClick(p.button("renameSet"), Qt::LeftButton);
        QCOMPARE(everything(d), before);
        QCOMPARE(comboItems(p.w.CB1), (QStringList{DefaultSet, HeadSigns}));
        QCOMPARE(p.w.CB1->currentText(), HeadSigns);
    } else {
        p.dialogs.answerNext(Dialogs::Answer::Yes);
        FaultyDisk::failNextWrite(target);
        QTest::mouseClick(p.button("deleteSet"), Qt::LeftButton);
        // Deleting has no dialog that could stay open, so the value is simply set to what the
        // common check below expects.
        openAfterFault = true;
        errorAfterFault = p.onlyError();
        storedAfterFault = everything(d);
        QCOMPARE(comboItems(p.w.CB1), (QStringList{DefaultSet, HeadSigns}));
        QCOMPARE(p.w.CB1->currentText(), HeadSigns);
        QCOMPARE(items(p.w.LB1), (QStringList{"Round", "Tall", "Bar"}));
    }
    QVERIFY(openAfterFault);
    QCOMPARE(errorAfterFault, ioError);
    QCOMPARE(storedAfterFault, before);
    QCOMPARE(d.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

void TestFeatureSetCommands::spanishDialogsAndNames()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    p.setLanguage(Language::Spanish);
    QVERIFY(p.pick(HeadSigns));
    // What a screen reader says of each control the keyboard reaches.
    const auto names = [](QWidget *window) {
        QStringList found;
        for (QWidget *control : window->findChildren<QWidget *>()) {
            // Leaves out what the keyboard does not reach or the user does not meet as a control:
            // widgets without focus, hidden ones, the inner parts of scroll areas such as the
            // list's viewport and header, and Qt's own helpers, whose names begin with "qt_".
            if (control->focusPolicy() == Qt::NoFocus || !control->isVisibleTo(window) ||
                qobject_cast<QAbstractScrollArea *>(control->parentWidget()) ||
                control->objectName().startsWith(QLatin1String("qt_")))
                continue;
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
            // A control without an accessible interface or name appears as "okButton=", so it
            // shows up in the comparison instead of being passed over.
            found.append(control->objectName() + QLatin1Char('=') +
                         (face ? face->text(QAccessible::Name) : QString()));
        }
        // Sorted by object name, so the expected lists do not depend on the order in which the
        // dialog creates its controls.
        found.sort();
        return found;
    };
    QStringList editNames;
    QStringList texts;
    p.edit([&](FeatureSetEditDialog &dialog) {
        QTRY_VERIFY(dialog.countsKnown());
        editNames = names(&dialog);
        texts =
            QStringList{dialog.windowTitle(), dialog.heading->text(),
                        dialog.featureList->headerItem()->text(0), dialog.featureList->headerItem()->text(1)};
        p.selectRow(0);
        QTest::mouseClick(dialog.removeFeature, Qt::LeftButton); // answered No: kept
        // Round was kept, so adding it again is refused as a duplicate. If the removal had gone
        // through, this would have added it and shown no second box.
        p.typeAndPress(QStringLiteral("Round"), dialog.addFeature);
    });
    QCOMPARE(editNames, (QStringList{"addFeature=Añadir", "cancelButton=Cancelar",
                                     "featureList=Rasgos del conjunto que se edita",
                                     "featureText=Texto del rasgo", "moveDown=Bajar", "moveUp=Subir",
                                     "okButton=Aceptar", "removeFeature=Quitar", "renameFeature=Renombrar"}));
    QCOMPARE(texts, (QStringList{"Editar conjunto de rasgos",
                                 "Rasgos de \"Head signs\", en su orden:", "Rasgo", "Glifos"}));
    QCOMPARE(p.boxes(),
             (QStringList{"Rasgos|¿Quitar el rasgo \"Round\"? 1 glifo lo muestra; su marca se va con el "
                          "rasgo al pulsar Aceptar.",
                          "Rasgos|El conjunto ya tiene un rasgo \"Round\""}));

    QStringList renameNames;
    // The boxes of the edit dialog were compared above and have to go, as the last check expects
    // the rename message alone.
    p.dialogs.clear();
    p.dialogs.onNextModal([&](QDialog &dialog) {
        auto &rename = static_cast<FeatureSetNameDialog &>(dialog);
        renameNames = names(&dialog);
        texts = QStringList{dialog.windowTitle(), rename.nameLabel->text()};
        rename.newName->setText(QStringLiteral("Default"));
        QTest::mouseClick(rename.okButton, Qt::LeftButton);
    });
    QTest::mouseClick(p.button("renameSet"), Qt::LeftButton);
    // The label is not in the list because it takes no focus. Its text has to reach a screen
    // reader through the name of the box, which is why that name says the same without quoting the
    // set.
    QCOMPARE(renameNames, (QStringList{"cancelButton=Cancelar", "newName=Nombre nuevo del conjunto de rasgos",
                                       "okButton=Aceptar"}));
    QCOMPARE(texts, (QStringList{"Renombrar conjunto de rasgos",
                                 "&Nombre nuevo del conjunto de rasgos \"Head signs\":"}));
    // The sentence is translated, while the names of the sets are quoted as they are stored.
    QCOMPARE(p.boxes(),
             QStringList{"Renombrar conjunto de rasgos|El nombre \"Default\" está ocupado: al buscarlo se "
                         "encuentra el conjunto de rasgos \"Default Feature Set\"."});
}

QTEST_MAIN(TestFeatureSetCommands)
#include "tst_featuresetcommands.moc"
