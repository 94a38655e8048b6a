/*
 * Drives the main window's "New set" button through its two modal dialogs, a name box and then a
 * feature list, and compares messages, stored rows and window state with what is expected. A test
 * fills a TestDictionary, builds a Program on its folder, queues scripts for the coming dialogs
 * and only then clicks the button, because the dialogs run to their end inside that click. The
 * scripts copy what they see into locals or into Program's fields, and most comparisons follow the
 * click. Results are read from two sides, by SQL on the dictionary and from the widgets.
 */
#include "ProgramDriver.h"

#include "Attributes.h"
#include "Busqueda.h"
#include "FRM_Attrib.h"
#include "HechosIni.h"
#include "RadioGroup.h"
#include "TestDictionary.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimer>

namespace {

// Two feature sets and two glyphs.
void dictionary(TestDictionary &d)
{
    // Identifiers 1 and 2 are taken here, so a set created on top of this dictionary gets 3. That
    // is why many tests read the new set with featuresOf(d, 3).
    d.featureSet(1, QStringLiteral("Default Feature Set")).featureSet(2, QStringLiteral("Head signs"));
    d.feature(1, 1, QStringLiteral("Dots")).feature(1, 2, QStringLiteral("Bar"));
    d.feature(2, 1, QStringLiteral("Round"));
    d.entry(1, QStringLiteral("T1"), QStringLiteral("u"), QStringLiteral("u"), QStringLiteral("he"));
    d.entry(2, QStringLiteral("T2"), QStringLiteral("ka"), QStringLiteral("ka"), QStringLiteral("comb"));
    // Glyph 1 starts with feature 1 of set 1. newSetIsUsableAtOnce later expects exactly this one
    // mark in set 1 after marks of another set are stored for the same glyph.
    d.distinction(1, 1, 1);
}

// The set's features in stored order, as "1:Dots|2:Bar"; a missing text shows as NULL.
QString featuresOf(TestDictionary &d, qint32 set)
{
    // In SQL, joining a NULL to a text gives NULL and group_concat skips NULLs, so without
    // coalesce a row with a missing text would vanish from the result. An empty text stays visible
    // as "2:". A set without rows yields NULL, which becomes an empty string and compares equal to
    // QString().
    return d
        .scalar(QStringLiteral("SELECT group_concat(Id_attribute || ':' || coalesce(Attribute, 'NULL'), '|') "
                               "FROM (SELECT Id_attribute, Attribute FROM t_attributes WHERE Id_usuario = ? "
                               "ORDER BY rowid)"),
                {set})
        .toString();
}

int setCount(TestDictionary &d)
{
    return d.scalar(QStringLiteral("SELECT count(*) FROM t_usuarios")).toInt();
}

// Types the text key by key, letters outside ASCII included.
void type(QWidget *widget, const QString &text)
{
    // Each character travels as the text of its own key event with no key code needed for it, so a
    // name like "Cabezas señaladas" arrives letter for letter.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Types the lines into the memo as a user does, pressing Enter after each.
void typeLines(QPlainTextEdit *memo, const QStringList &lines)
{
    // Enter also follows the last line, so "Round" and "Tall" leave "Round\nTall\n" in the memo.
    // An empty string types only Enter and makes a blank line, while an empty list types nothing
    // at all.
    for (const QString &line : lines) {
        QTest::keyClicks(memo, line);
        QTest::keyClick(memo, Qt::Key_Return);
    }
}

void click(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

class Program : public ProgramDriver
{
public:
    using ProgramDriver::ProgramDriver;

    // "&New set": types the name into the name dialog and presses its "&Save"; list then runs inside the
    // feature list dialog, when that opens.
    void newSet(const QString &name, std::function<void(TFR_Attrib &)> list = nullptr)
    {
        // Scripts are taken in the order they are queued, so the one for the name dialog has to
        // come before the one for the feature list.
        dialogs.onNextModal([this, name](QDialog &) {
            nameBoxWasEmpty = FRM_attributes->Edit1->text().isEmpty();
            type(FRM_attributes->Edit1, name);
            click(FRM_attributes->BitBtn1);
            // Read right after the click, while the script still runs: the dialog must already be
            // hidden with Accepted. This holds for refused names too, since a refusal ends the
            // name dialog instead of letting the user correct the text.
            nameDialogEnded = !FRM_attributes->isVisible() && FRM_attributes->result() == QDialog::Accepted;
        });
        // Tests that expect no feature list, after a refused name or a failed write, leave this
        // out. Those that only want the label and the memo recorded pass an empty function.
        if (list) {
            dialogs.onNextModal([this, list](QDialog &) {
                // Both values are taken before list runs, because the script may type into the
                // memo or save and empty it.
                listLabel = FR_Attrib->Label1->text();
                memoWasEmpty = FR_Attrib->Memo1->toPlainText().isEmpty();
                list(*FR_Attrib);
            });
        }
        // Both dialogs have come and gone when this returns, so callers may let their scripts
        // capture locals by reference and read them on the next line.
        click(w.BitBtn4);
    }
    QStringList setNames() const
    {
        // These are the items of the drop-down list only. The prompt the box shows while no set is
        // chosen is not among them: with no sets the count is 0 although the prompt is visible.
        QStringList names;
        for (int i = 0; i < w.CB1->count(); ++i)
            names.append(w.CB1->itemText(i));
        return names;
    }

    // Each call of newSet overwrites these fields, so after two calls they describe the second.
    // The flags start as false, so a script that never ran makes the QVERIFY on them fail.
    bool nameBoxWasEmpty = false;
    bool nameDialogEnded = false;
    QString listLabel;
    bool memoWasEmpty = false;
};

// The English wording, for tests that do not switch the language.
const QString WriteDown =
    QStringLiteral("Write down the list of features (pressing Enter after each feature)");
const QString Prompt = QStringLiteral("Select Feature Set");

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot with the same name before the suffix. A renamed test needs its data slot renamed too, or
// QFETCH finds no columns. Each test builds its own dictionary and Program, so the order of the
// slots carries no stored data from one to the next.
class TestNewFeatureSet : public QObject
{
    Q_OBJECT
private slots:
    void refusedNames_data();
    void refusedNames();
    void acceptedNames_data();
    void acceptedNames();
    void featureListIsStoredLineByLine();
    void saveWithoutLinesKeepsTheDialogOpen();
    void tooLongLineIsRefused();
    void tooLongLineIsSelected_data();
    void tooLongLineIsSelected();
    void closingWithTypedFeaturesAsks_data();
    void closingWithTypedFeaturesAsks();
    void aLineWrappedOnScreenIsOneFeature();
    void listDialogMessagesInBothLanguages_data();
    void listDialogMessagesInBothLanguages();
    void nameBoxTakesAtMostFifty_data();
    void nameBoxTakesAtMostFifty();
    void enterInTheNameBoxSaves();
    void failedNameWriteLeavesNothing();
    void failedFeatureWriteKeepsTheList();
    void identifierFollowsTheHighest();
    void featuresGoToTheSetJustCreated();
    void everySetIsNumberedFromOne();
    void setWithoutFeatures();
    void firstSetOfADictionaryWithoutSets();
    void newSetIsUsableAtOnce();
    void realModalWindowsNest();
    void rendersBothDialogs();
};

void TestNewFeatureSet::refusedNames_data()
{
    // A name is refused when it is empty or when a stored name begins with it. "Head" is thus
    // refused because of "Head signs", although no set is called "Head".
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty") << "" << 0 << "Write the user name";
    QTest::newRow("equal to a set's name") << "Head signs" << 0 << "Existing user";
    QTest::newRow("beginning of a set's name") << "Head" << 0 << "Existing user";
    QTest::newRow("beginning of the first set's name") << "Default" << 0 << "Existing user";
    QTest::newRow("empty, Spanish") << "" << 1 << "Escriba el nombre del usuario";
    QTest::newRow("existing, Spanish") << "Head" << 1 << "Usuario ya existente";
}

void TestNewFeatureSet::refusedNames()
{
    QFETCH(QString, name);
    QFETCH(int, language);
    QFETCH(QString, message);
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    // The rows carry the language as a number, 0 for the English messages and 1 for the Spanish
    // ones. It is set before the dialog opens so that the refusal is already worded in it.
    p.setLanguage(Language(language));
    const QString text = p.w.CB1->currentText();
    p.newSet(name);
    // Comparing the whole list also proves that there was one message and no second one.
    QCOMPARE(p.texts(), QStringList{message});
    QCOMPARE(p.captions(), QStringList{"User"});
    QVERIFY(p.nameDialogEnded); // the user starts again with "New set"
    QCOMPARE(p.dialogs.modalShown(), QStringList{"FRM_attributes"});
    QCOMPARE(setCount(d), 2);
    QCOMPARE(p.setNames(), (QStringList{"Default Feature Set", "Head signs"}));
    QCOMPARE(p.w.CB1->currentText(), text);
}

void TestNewFeatureSet::acceptedNames_data()
{
    // Each row misses the refusal rule by one detail. "Head signs 2" is longer than the stored
    // name instead of its beginning, "head" differs only in letter case, "signs" occurs later in a
    // name, and three blanks are not an empty text.
    QTest::addColumn<QString>("name");
    QTest::newRow("longer than a set's name") << "Head signs 2";
    QTest::newRow("blanks only") << "   ";
    QTest::newRow("other letter case") << "head";
    QTest::newRow("inside a name, not its beginning") << "signs";
    QTest::newRow("accented") << "Cabezas señaladas";
}

void TestNewFeatureSet::acceptedNames()
{
    QFETCH(QString, name);
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    // Kept from before the click to show that creating a set leaves both lists of the window as
    // they were.
    const QStringList lb1 = items(p.w.LB1);
    const QStringList lb2 = items(p.w.LB2);
    p.newSet(name, [](TFR_Attrib &) {}); // closed without saving

    // The exact comparison also shows that the name is stored untrimmed: three blanks come back as
    // three blanks.
    QCOMPARE(d.scalar(QStringLiteral("SELECT Usuario FROM t_usuarios WHERE Id_usuario = 3")), QVariant(name));
    QCOMPARE(setCount(d), 3);
    QCOMPARE(p.setNames(), (QStringList{"Default Feature Set", "Head signs", name}));
    QCOMPARE(p.dialogs.modalShown(), (QStringList{"FRM_attributes", "FR_Attrib"}));
    QCOMPARE(p.listLabel, name);
    QCOMPARE(p.texts(), QStringList{WriteDown});
    QCOMPARE(p.captions(), QStringList{"Features"});
    QVERIFY(p.nameDialogEnded);
    // The new set does not become current.
    QCOMPARE(p.w.CB1->currentText(), Prompt);
    QCOMPARE(p.w.Label3->text(), QStringLiteral("Default Feature Set"));
    QCOMPARE(items(p.w.LB1), lb1);
    QCOMPARE(items(p.w.LB2), lb2);
    QCOMPARE(featuresOf(d, 3), QString());
}

void TestNewFeatureSet::featureListIsStoredLineByLine()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    // A starting value that no expected result equals. If the script never runs, the comparison
    // fails instead of passing on an empty string that was never read.
    QString memoAfter = QStringLiteral("not read");
    bool listEnded = false;
    p.newSet(QStringLiteral("Head signs 2"), [&](TFR_Attrib &list) {
        // A blank line between two features, two equal lines and a final line break.
        typeLines(list.Memo1,
                  {QStringLiteral("Round"), QString(), QStringLiteral("Tall"), QStringLiteral("Tall")});
        click(list.Button1);
        memoAfter = list.Memo1->toPlainText();
        listEnded = !list.isVisible() && list.result() == QDialog::Accepted;
    });
    // The memo held "Round\n\nTall\nTall\n". The blank line counts as feature 2, the two equal
    // lines are both kept as 3 and 4, and the final break does not start a fifth feature.
    QCOMPARE(featuresOf(d, 3), QStringLiteral("1:Round|2:|3:Tall|4:Tall"));
    QCOMPARE(p.texts(), (QStringList{WriteDown, "The register was stored"}));
    QCOMPARE(p.captions(), (QStringList{"Features", "Features"}));
    // A successful save empties the memo, unlike a refused or failed one, which keeps the text for
    // another try.
    QCOMPARE(memoAfter, QString());
    QVERIFY(listEnded);
    QVERIFY(p.nameDialogEnded);
    QCOMPARE(featuresOf(d, 2), QStringLiteral("1:Round"));
}

void TestNewFeatureSet::saveWithoutLinesKeepsTheDialogOpen()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    bool openAfterEmptySave = false;
    QString storedAfterEmptySave = QStringLiteral("not read");
    // The first click meets an empty memo and the second one a line, both in one showing of the
    // dialog. The values taken between them show that the refusal neither closed the dialog nor
    // stored anything, and that a later save still works.
    p.newSet(QStringLiteral("Tails"), [&](TFR_Attrib &list) {
        click(list.Button1);
        openAfterEmptySave = list.isVisible();
        storedAfterEmptySave = featuresOf(d, 3);
        QTest::keyClicks(list.Memo1, QStringLiteral("Dots"));
        click(list.Button1);
    });
    QVERIFY(openAfterEmptySave);
    QCOMPARE(storedAfterEmptySave, QString());
    QCOMPARE(p.texts(), (QStringList{WriteDown, "No data", "The register was stored"}));
    QCOMPARE(p.captions(), (QStringList{"Features", "Features", "Features"}));
    QCOMPARE(featuresOf(d, 3), QStringLiteral("1:Dots"));
}

void TestNewFeatureSet::tooLongLineIsRefused()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    const QString sixty(60, QLatin1Char('w'));
    bool open = false;
    QString memo;
    QString stored = QStringLiteral("not read");
    p.newSet(QStringLiteral("Tails"), [&](TFR_Attrib &list) {
        typeLines(list.Memo1,
                  {QStringLiteral("Round"), sixty + QLatin1Char('w'), sixty + QStringLiteral("ww")});
        click(list.Button1);
        open = list.isVisible();
        memo = list.Memo1->toPlainText();
        stored = featuresOf(d, 3);
        // Shortened to the most a feature holds, the list is taken whole.
        list.Memo1->setPlainText(QStringLiteral("Round\n") + sixty);
        click(list.Button1);
    });
    QCOMPARE(p.texts(),
             (QStringList{WriteDown, "Line 2 is longer than 60 characters", "The register was stored"}));
    QCOMPARE(p.captions().at(1), QStringLiteral("Features"));
    QVERIFY(open);
    QCOMPARE(memo,
             QStringLiteral("Round\n") + sixty + QStringLiteral("w\n") + sixty + QStringLiteral("ww\n"));
    QCOMPARE(stored, QString());
    QCOMPARE(featuresOf(d, 3), QStringLiteral("1:Round|2:") + sixty);
}

void TestNewFeatureSet::tooLongLineIsSelected_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("selected");
    const QString long61(61, QLatin1Char('w'));
    // The closing y differs from the rest of the line, so a selection that misses the last
    // character or is shifted by one cannot look like the right one.
    const QString long70 = QString(69, QLatin1Char('x')) + QLatin1Char('y');
    QTest::newRow("first line") << long61 + "\nRound" << 1 << long61;
    QTest::newRow("after a blank line") << "Round\n\n" + long61 + "\nTall" << 3 << long61;
    QTest::newRow("last, without a final break") << "Round\nTall\n" + long70 << 3 << long70;
    QTest::newRow("the first of two") << "Round\n" + long70 + "\n" + long61 << 2 << long70;
    QTest::newRow("after a line separator")
        << QString::fromUtf8("Round\u2028") + long61 + "\nTall" << 2 << long61;
    QTest::newRow("after pasted Windows breaks") << "Round\r\nTall\r\n" + long61 << 3 << long61;
    // Each of these two characters takes two UTF-16 units, which is what cursor positions count.
    // The first line is 10 units long but has only 8 characters, so a position worked out in
    // characters would start the selection two units too early.
    QTest::newRow("after characters outside the basic plane")
        << QStringLiteral("😀😀 Round\n") + long61 << 2 << long61;
}

void TestNewFeatureSet::tooLongLineIsSelected()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, selected);
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    QString selection;
    QString before;
    QString after;
    bool memoFocused = false;
    p.newSet(QStringLiteral("Tails"), [&](TFR_Attrib &list) {
        list.Memo1->setPlainText(text);
        // Taken from the memo and not from the row's text, because the memo hands every kind of
        // line break back as a plain newline.
        before = list.Memo1->toPlainText();
        // The cursor goes to the start and the focus to the button, so that the selection and the
        // focus found after the click can only come from the refused save.
        list.Memo1->moveCursor(QTextCursor::Start);
        list.Button1->setFocus();
        click(list.Button1);
        selection = list.Memo1->textCursor().selectedText();
        after = list.Memo1->toPlainText();
        // focusWidget() names the child that has the focus within its window, so the check does
        // not need the window to be the active one on the desktop.
        memoFocused = list.focusWidget() == list.Memo1;
    });
    QCOMPARE(p.texts().last(), QStringLiteral("Line %1 is longer than 60 characters").arg(line));
    QCOMPARE(selection, selected);
    QCOMPARE(after, before);
    QVERIFY(memoFocused);
    QCOMPARE(featuresOf(d, 3), QString());
}

void TestNewFeatureSet::closingWithTypedFeaturesAsks_data()
{
    QTest::addColumn<bool>("closeBox"); // otherwise Escape
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<Dialogs::Answer>("answer"); // queued in case the question comes
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<QString>("saved"); // the set's features at the end: kept ones are saved
    const QStringList features{"Round", "Tall"};
    // In the question Yes stands for "Discard" and No for "Keep editing". The names keep the rows
    // readable.
    const auto discard = Dialogs::Answer::Yes;
    const auto keep = Dialogs::Answer::No;
    QTest::newRow("Escape, Discard") << false << 0 << features << discard << true << true << "";
    QTest::newRow("Escape, Keep editing")
        << false << 0 << features << keep << true << false << "1:Round|2:Tall";
    QTest::newRow("close box, Discard") << true << 0 << features << discard << true << true << "";
    QTest::newRow("close box, Keep editing")
        << true << 0 << features << keep << true << false << "1:Round|2:Tall";
    // The queued answer is to keep editing. If the question came here by mistake, the dialog would
    // stay open and the row would fail on that as well.
    QTest::newRow("Escape, nothing typed") << false << 0 << QStringList{} << keep << false << true << "";
    QTest::newRow("close box, nothing typed") << true << 0 << QStringList{} << keep << false << true << "";
    // One Enter alone counts as typed text: the memo holds "\n", the question comes, and saving
    // afterwards stores a single feature with an empty text, "1:".
    QTest::newRow("Escape, a blank line typed")
        << false << 0 << QStringList{""} << keep << true << false << "1:";
    QTest::newRow("Spanish, Escape, Discard") << false << 1 << features << discard << true << true << "";
    QTest::newRow("Spanish, close box, Keep editing")
        << true << 1 << features << keep << true << false << "1:Round|2:Tall";
    QTest::newRow("Spanish, close box, nothing typed")
        << true << 1 << QStringList{} << keep << false << true << "";
}

void TestNewFeatureSet::closingWithTypedFeaturesAsks()
{
    QFETCH(bool, closeBox);
    QFETCH(int, language);
    QFETCH(QStringList, typed);
    QFETCH(Dialogs::Answer, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    QFETCH(QString, saved);
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    p.setLanguage(Language(language));
    const bool spanish = Language(language) == Language::Spanish;
    bool shown = false;
    bool closeAccepted = false;
    QString memo;
    QList<ScriptedDialogs::Shown> boxes;
    QString storedWhileOpen = QStringLiteral("not read");
    p.newSet(QStringLiteral("Tails"), [&](TFR_Attrib &list) {
        typeLines(list.Memo1, typed);
        // Drops the message shown when the dialog opened, so that boxes later holds only what
        // closing brought up.
        p.dialogs.clear();
        p.dialogs.answerNext(answer);
        // close() tells whether the window accepted being closed. Pressing Escape gives no such
        // value, so closeAccepted is compared only in the close box rows.
        if (closeBox)
            closeAccepted = list.close();
        else
            QTest::keyClick(list.Memo1, Qt::Key_Escape);
        shown = list.isVisible();
        memo = list.Memo1->toPlainText();
        boxes = p.dialogs.shown();
        // When the user keeps editing, the script saves, which ends the dialog and proves that the
        // text survived the question. Before that save nothing may be stored.
        if (shown) { // what was typed is still there to be saved
            storedWhileOpen = featuresOf(d, 3);
            click(list.Button1);
        } else {
            // A failing QCOMPARE returns from the function around it, which here is only the
            // script. The failure is recorded, but the rest of the test still runs.
            QCOMPARE(list.result(), int(QDialog::Rejected));
        }
    });
    QCOMPARE(shown, !closed);
    if (closeBox)
        QCOMPARE(closeAccepted, closed);
    QCOMPARE(boxes.size(), asked ? 1 : 0);
    if (asked) {
        const ScriptedDialogs::Shown &box = boxes.first();
        QCOMPARE(box.caption, QStringLiteral("Features"));
        QCOMPARE(box.text, spanish ? QStringLiteral("¿Descartar los rasgos escritos?")
                                   : QStringLiteral("Discard the typed features?"));
        QCOMPARE(box.choices, spanish ? (QStringList{"Descartar", "Seguir escribiendo"})
                                      : (QStringList{"Discard", "Keep editing"}));
        QCOMPARE(box.icon, Dialogs::Icon::Question);
    }
    // Discarding closes the dialog without touching the memo, so the typed text is expected in
    // both cases. One blank line gives an empty join plus the final break, "\n".
    QCOMPARE(memo, typed.isEmpty() ? QString() : typed.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    // The set is stored either way; its features only when the user kept them and saved.
    QCOMPARE(p.setNames().last(), QStringLiteral("Tails"));
    if (!closed)
        QCOMPARE(storedWhileOpen, QString());
    QCOMPARE(featuresOf(d, 3), saved);
}

void TestNewFeatureSet::aLineWrappedOnScreenIsOneFeature()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    // Ten groups of five letters with nine blanks between them make 59 characters, just within the
    // limit of 60. The wide letters help the line to wrap in a narrow memo.
    const QString line = QStringLiteral("WWWWW WWWWW WWWWW WWWWW WWWWW WWWWW WWWWW WWWWW WWWWW WWWWW");
    int screenLines = 0;
    p.newSet(QStringLiteral("Tails"), [&](TFR_Attrib &list) {
        list.resize(list.minimumSize());
        QTest::keyClicks(list.Memo1, line);
        // Lets the resized dialog lay out its text first, as lineCount() reports the lines of the
        // current layout.
        QCoreApplication::processEvents();
        screenLines = list.Memo1->document()->firstBlock().lineCount();
        click(list.Button1);
    });
    // Without a wrap on screen the comparison below would prove nothing, so the test fails here
    // and prints the number of lines it found.
    QVERIFY2(screenLines > 1, qPrintable(QString::number(screenLines)));
    QCOMPARE(featuresOf(d, 3), QStringLiteral("1:") + line);
}

void TestNewFeatureSet::listDialogMessagesInBothLanguages_data()
{
    QTest::addColumn<int>("language");
    // The messages stand in the order in which the test brings them up: opening the dialog, saving
    // an empty memo, saving a line of 61 characters, and saving a good list.
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("English") << 0
                             << QStringList{
                                    "Write down the list of features (pressing Enter after each feature)",
                                    "No data", "Line 2 is longer than 60 characters",
                                    "The register was stored"};
    QTest::newRow("Spanish") << 1
                             << QStringList{
                                    "Escriba la lista de atributos (pulse enter despuès de cada atributo)",
                                    "No hay datos", "La línea 2 tiene más de 60 caracteres",
                                    "El registro fue guardado"};
}

void TestNewFeatureSet::listDialogMessagesInBothLanguages()
{
    QFETCH(int, language);
    QFETCH(QStringList, messages);
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    p.setLanguage(Language(language));
    QString windowTitle;
    p.newSet(QStringLiteral("Tails"), [&](TFR_Attrib &list) {
        windowTitle = list.windowTitle();
        click(list.Button1);
        list.Memo1->setPlainText(QStringLiteral("Round\n") + QString(61, QLatin1Char('x')));
        click(list.Button1);
        list.Memo1->setPlainText(QStringLiteral("Round"));
        click(list.Button1);
    });
    QCOMPARE(p.texts(), messages);
    QCOMPARE(p.captions(), (QStringList{"Features", "Features", "Features", "Features"}));
    // The dialogs' own captions stay in every language.
    QCOMPARE(windowTitle, QStringLiteral("New features set"));
    QCOMPARE(FRM_attributes->windowTitle(), QStringLiteral("New user"));
    QCOMPARE(FR_Attrib->Label2->text(),
             QStringLiteral("Escriba la lista de atributos (pulse enter despuès de cada atributo)"));
}

void TestNewFeatureSet::nameBoxTakesAtMostFifty_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    QTest::newRow("English") << 0 << "The name takes at most 50 characters";
    QTest::newRow("Spanish") << 1 << "El nombre admite como máximo 50 caracteres";
}

void TestNewFeatureSet::nameBoxTakesAtMostFifty()
{
    QFETCH(int, language);
    QFETCH(QString, message);
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    p.setLanguage(Language(language));
    const QString fifty = QStringLiteral("Signs of the heads of gods and of animals, drawn b");
    // The checks below depend on this length. If someone rewords the text and changes it, the test
    // stops here instead of failing in a confusing way later.
    QCOMPARE(fifty.size(), 50);
    QStringList afterTyping;
    QStringList afterOneMore;
    QStringList afterPasting;
    QString boxAfterTyping;
    QString boxAfterPasting;
    // The script is queued directly instead of through newSet, because the messages have to be
    // looked at between keystrokes.
    p.dialogs.onNextModal([&](QDialog &) {
        QLineEdit *box = FRM_attributes->Edit1;
        QTest::keyClicks(box, fifty);
        // Runs pending events before the messages are read, so that one raised a little later is
        // counted in the right step.
        QCoreApplication::processEvents();
        afterTyping = p.texts();
        // Two characters too many are typed, but only one message is expected and the box keeps
        // its 50 characters.
        QTest::keyClicks(box, QStringLiteral("yz"));
        QCoreApplication::processEvents();
        afterOneMore = p.texts();
        boxAfterTyping = box->text();
        box->clear();
        // Starts the count again, so the message found after pasting is not the one from typing.
        // The first box shown from here on is also the one whose caption is compared below.
        p.dialogs.clear();
        // The pasted text has 55 characters. The box takes the first 50 and drops " hand".
        QGuiApplication::clipboard()->setText(fifty + QStringLiteral(" hand"));
        box->setFocus();
        QTest::keySequence(box, QKeySequence::Paste);
        QCoreApplication::processEvents();
        afterPasting = p.texts();
        boxAfterPasting = box->text();
        click(FRM_attributes->BitBtn1);
    });
    click(p.w.BitBtn4);
    QCOMPARE(afterTyping, QStringList{});
    QCOMPARE(afterOneMore, QStringList{message});
    QCOMPARE(boxAfterTyping, fifty);
    QCOMPARE(afterPasting, QStringList{message});
    QCOMPARE(p.dialogs.shown().first().caption, QStringLiteral("User"));
    QCOMPARE(boxAfterPasting, fifty);
    QCOMPARE(d.scalar(QStringLiteral("SELECT Usuario FROM t_usuarios WHERE Id_usuario = 3")),
             QVariant(fifty));
}

void TestNewFeatureSet::enterInTheNameBoxSaves()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    p.dialogs.onNextModal([](QDialog &) {
        QTest::keyClicks(FRM_attributes->Edit1, QStringLiteral("Tails"));
        QTest::keyClick(FRM_attributes->Edit1, Qt::Key_Return);
    });
    click(p.w.BitBtn4);
    // No script was queued for the feature list, yet it appears in the list of shown dialogs. That
    // is how the test knows Enter saved the name and did not merely close the box.
    QCOMPARE(p.dialogs.modalShown(), (QStringList{"FRM_attributes", "FR_Attrib"}));
    QCOMPARE(d.scalar(QStringLiteral("SELECT Usuario FROM t_usuarios WHERE Id_usuario = 3")),
             QVariant(QStringLiteral("Tails")));
}

void TestNewFeatureSet::failedNameWriteLeavesNothing()
{
    TestDictionary d;
    dictionary(d);
    // Makes SQLite refuse every new set with this text as the error. The trigger is created after
    // the dictionary is filled, as it would refuse those rows too.
    d.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON t_usuarios BEGIN "
                          "SELECT RAISE(ABORT, 'the disk is full'); END"));
    Program p(d.folder());
    p.newSet(QStringLiteral("Head signs 2"));
    QCOMPARE(p.dialogs.errors().size(), 1);
    QVERIFY(p.dialogs.errors().first().text.contains(QStringLiteral("the disk is full")));
    QCOMPARE(setCount(d), 2);
    QCOMPARE(p.setNames(), (QStringList{"Default Feature Set", "Head signs"}));
    QCOMPARE(p.dialogs.modalShown(), QStringList{"FRM_attributes"});
    QVERIFY(p.nameDialogEnded);
    // The program's own table must hold two records as well. A row left over there would be
    // visible to the program although the dictionary never took it.
    QCOMPARE(p.dm().TBL_USUARIOS.recordCount(), 2);
}

void TestNewFeatureSet::failedFeatureWriteKeepsTheList()
{
    TestDictionary d;
    dictionary(d);
    // Only feature 2 is refused, so the write of the first line succeeds before the error comes.
    // This tells a list stored as a whole from one stored line by line.
    d.exec(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON t_attributes WHEN NEW.Id_attribute = 2 BEGIN "
                       "SELECT RAISE(ABORT, 'the disk is full'); END"));
    Program p(d.folder());
    bool open = false;
    QString memo;
    QString stored = QStringLiteral("not read");
    p.newSet(QStringLiteral("Tails"), [&](TFR_Attrib &list) {
        typeLines(list.Memo1, {QStringLiteral("Round"), QStringLiteral("Tall")});
        click(list.Button1);
        open = list.isVisible();
        memo = list.Memo1->toPlainText();
        stored = featuresOf(d, 3);
        // With the trigger gone, the second click saves the text the dialog kept, and nothing is
        // typed again.
        d.exec(QStringLiteral("DROP TRIGGER refuse"));
        click(list.Button1);
    });
    QCOMPARE(stored, QString()); // none of the lines, not the first alone
    QVERIFY(open);
    QCOMPARE(memo, QStringLiteral("Round\nTall\n"));
    QCOMPARE(p.dialogs.errors().size(), 1);
    QVERIFY(p.dialogs.errors().first().text.contains(QStringLiteral("the disk is full")));
    QCOMPARE(p.texts().last(), QStringLiteral("The register was stored"));
    QCOMPARE(featuresOf(d, 3), QStringLiteral("1:Round|2:Tall"));
    QCOMPARE(p.setNames().last(), QStringLiteral("Tails"));
}

void TestNewFeatureSet::identifierFollowsTheHighest()
{
    // Stored out of identifier order: the last row's identifier plus one is taken already.
    TestDictionary d;
    // The identifiers in stored order are 5, 1 and 4. The highest plus one gives 6, while the last
    // row plus one would give 5, which already belongs to another set.
    d.featureSet(5, QStringLiteral("Five")).featureSet(1, QStringLiteral("Default Feature Set"));
    d.featureSet(4, QStringLiteral("Head signs"));
    d.feature(5, 1, QStringLiteral("Dots"));
    d.entry(1, QStringLiteral("T1"), QStringLiteral("u"), QStringLiteral("u"), QStringLiteral("he"));
    Program p(d.folder());
    p.newSet(QStringLiteral("Tails"), [](TFR_Attrib &list) {
        list.Memo1->setPlainText(QStringLiteral("Round"));
        click(list.Button1);
    });
    QCOMPARE(p.dialogs.errors().size(), 0);
    // Looked up by name, since the identifier is the value under test.
    QCOMPARE(d.scalar(QStringLiteral("SELECT Id_usuario FROM t_usuarios WHERE Usuario = 'Tails'")),
             QVariant(6));
    QCOMPARE(featuresOf(d, 6), QStringLiteral("1:Round"));
    QCOMPARE(featuresOf(d, 5), QStringLiteral("1:Dots"));
}

void TestNewFeatureSet::featuresGoToTheSetJustCreated()
{
    TestDictionary d;
    dictionary(d);
    d.exec(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON t_attributes WHEN NEW.Id_attribute = 2 BEGIN "
                       "SELECT RAISE(ABORT, 'the disk is full'); END"));
    Program p(d.folder());
    p.newSet(QStringLiteral("Tails"), [&](TFR_Attrib &list) {
        // Another tool adds a set while the list is typed; the failed write reads the tables again.
        d.exec(QStringLiteral("INSERT INTO t_usuarios (Id_usuario, Usuario) VALUES (9, 'Other')"));
        typeLines(list.Memo1, {QStringLiteral("Round"), QStringLiteral("Tall")});
        click(list.Button1);
        d.exec(QStringLiteral("DROP TRIGGER refuse"));
        click(list.Button1);
    });
    QCOMPARE(p.dialogs.errors().size(), 1);
    QCOMPARE(p.texts().last(), QStringLiteral("The register was stored"));
    // After the tables are read again, set 9 is the highest and the last one stored. The list must
    // still go to 3, the set whose name was typed, and the next line checks that 9 received
    // nothing.
    QCOMPARE(featuresOf(d, 3), QStringLiteral("1:Round|2:Tall"));
    QCOMPARE(featuresOf(d, 9), QString());
}

void TestNewFeatureSet::everySetIsNumberedFromOne()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    p.newSet(QStringLiteral("Tails"), [](TFR_Attrib &list) {
        typeLines(list.Memo1, {QStringLiteral("Round"), QStringLiteral("Tall")});
        click(list.Button1);
    });
    p.newSet(QStringLiteral("Hands"), [](TFR_Attrib &list) {
        typeLines(list.Memo1, {QStringLiteral("Open")});
        click(list.Button1);
    });
    // The flag comes from the second call, so it shows that "Tails" from the first showing was
    // cleared out of the name box.
    QVERIFY(p.nameBoxWasEmpty); // each showing starts empty
    QCOMPARE(p.listLabel, QStringLiteral("Hands"));
    QCOMPARE(featuresOf(d, 3), QStringLiteral("1:Round|2:Tall"));
    // Numbering starts again for each set: "Open" is feature 1 of set 4 and does not continue
    // after the two features of set 3.
    QCOMPARE(featuresOf(d, 4), QStringLiteral("1:Open"));
    QCOMPARE(p.setNames(), (QStringList{"Default Feature Set", "Head signs", "Tails", "Hands"}));
}

void TestNewFeatureSet::setWithoutFeatures()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    // The script ends with a letter typed but not saved, so the set exists without features and
    // the memo is left filled for the check at the end.
    p.newSet(QStringLiteral("Tails"),
             [](TFR_Attrib &list) { QTest::keyClicks(list.Memo1, QStringLiteral("x")); });
    QCOMPARE(featuresOf(d, 3), QString());
    p.dialogs.clear();
    QVERIFY(p.pick(QStringLiteral("Tails")));
    QCOMPARE(items(p.w.LB1), QStringList{});
    QCOMPARE(items(p.w.LB2), QStringList{});
    QCOMPARE(p.w.Label3->text(), QStringLiteral("Tails"));
    QCOMPARE(p.texts(), QStringList{}); // the set is found, it only has no features

    // What was left in the memo is gone at the next showing.
    p.newSet(QStringLiteral("Hands"), [](TFR_Attrib &) {});
    QVERIFY(p.memoWasEmpty);
}

void TestNewFeatureSet::firstSetOfADictionaryWithoutSets()
{
    TestDictionary d;
    d.entry(1, QStringLiteral("T1"), QStringLiteral("u"), QStringLiteral("u"), QStringLiteral("he"));
    Program p(d.folder());
    QCOMPARE(p.w.CB1->count(), 0);
    QCOMPARE(p.w.CB1->currentText(), Prompt);
    p.newSet(QStringLiteral("Tails"), [](TFR_Attrib &list) {
        list.Memo1->setPlainText(QStringLiteral("Round"));
        click(list.Button1);
    });
    QCOMPARE(p.setNames(), QStringList{"Tails"});
    QCOMPARE(p.w.CB1->currentText(), Prompt); // the first item listed does not show itself
    QCOMPARE(items(p.w.LB1), QStringList{});
    // With no identifier to follow, the first set gets 1.
    QCOMPARE(featuresOf(d, 1), QStringLiteral("1:Round"));
}

void TestNewFeatureSet::newSetIsUsableAtOnce()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    p.newSet(QStringLiteral("Head signs 2"), [](TFR_Attrib &list) {
        typeLines(list.Memo1, {QStringLiteral("Round"), QString(), QStringLiteral("Tall")});
        click(list.Button1);
    });
    p.dialogs.clear();
    QVERIFY(p.pick(QStringLiteral("Head signs 2")));
    QCOMPARE(items(p.w.LB1), (QStringList{"Round", "", "Tall"}));
    QCOMPARE(p.w.Label3->text(), QStringLiteral("Head signs 2")); // the set the identification works with
    // Identified by Tall before any glyph is marked: none shows it.
    QStringList offered;
    p.dialogs.onNextModal([&](QDialog &) {
        offered = items(Hechos_Ini->CheckHec);
        // Rows count from 0 and features from 1, so row 2 is "Tall", feature 3. The blank feature
        // keeps its own row between the two others.
        Program::checkRow(Hechos_Ini->CheckHec, 2);
        click(Hechos_Ini->BitBtn1);
    });
    click(p.w.BitBtn5);
    QCOMPARE(offered, (QStringList{"Round", "", "Tall"}));
    QCOMPARE(p.texts(), QStringList{"Description not consistent"});
    p.dialogs.clear();
    // The blank feature and another one marked for the first glyph and stored.
    for (int row : {1, 2}) {
        // Clearing the selection first makes each click on Button1 move one row only. Rows 1 and 2
        // are features 2 and 3, which is what the stored marks show below.
        p.w.LB1->clearSelection();
        p.w.LB1->item(row)->setSelected(true);
        click(p.w.Button1);
    }
    click(p.w.BitBtn2);
    QCOMPARE(p.texts(), QStringList{"The register was stored"});
    QCOMPARE(d.distinctionsOf(1, 3), (QList<qint32>{2, 3}));
    // The mark the glyph already had in set 1 must survive, as storing marks for one set leaves
    // those of the others alone.
    QCOMPARE(d.distinctionsOf(1, 1), QList<qint32>{1});
    // Coming back to the glyph shows them again.
    p.dm().QueryDM.next();
    // Leaving the record and returning makes the list show what was stored, not what the clicks
    // above left in it.
    p.dm().QueryDM.first();
    QCOMPARE(items(p.w.LB2), (QStringList{"", "Tall"}));

    // Identified by Tall now: the glyph just marked is the one candidate.
    p.dialogs.clear();
    QString candidates;
    QStringList further;
    p.dialogs.onNextModal([&](QDialog &) {
        Program::checkRow(Hechos_Ini->CheckHec, 2);
        click(Hechos_Ini->BitBtn1);
    });
    // Identification opens two dialogs in a row this time, since a glyph now matches, so a second
    // script is queued for the one that follows.
    p.dialogs.onNextModal([&](QDialog &) {
        candidates = Hechos_Ini->Edit1->text();
        further = items(FRM_Busqueda->CheckHechos);
        click(FRM_Busqueda->BitBtn1);
    });
    click(p.w.BitBtn5);
    QCOMPARE(p.texts(), QStringList{});
    QCOMPARE(candidates, QStringLiteral("1"));
    // Glyph 1 carries the blank feature and "Tall". With "Tall" already used, the blank one is all
    // that is left to offer.
    QCOMPARE(further, QStringList{""});
    // The glyph query is narrowed to the candidate: one record, T1, out of the two in the
    // dictionary.
    QCOMPARE(p.dm().QueryDM.recordCount(), 1);
    QCOMPARE(p.dm().QueryDM.fieldByName(QStringLiteral("Th_num")).asString(), QStringLiteral("T1"));
    QCOMPARE(p.w.RichEdit1->toPlainText(), QStringLiteral("-Tall-"));
}

void TestNewFeatureSet::realModalWindowsNest()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    setDialogs(nullptr); // the program's own boxes and modal showings
    QStringList boxes;
    QStringList modals;
    QDeadlineTimer deadline(10000);
    bool polling = true; // the poll refers to this test's values: it must be over before they go
    // The click below does not return before the last window has closed, so this function works
    // from timers inside the windows' own event loops. Each pass looks at the topmost modal
    // window, deals with it and schedules the next pass.
    std::function<void()> poll = [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // After ten seconds each pass only closes the window on top, which lets the nested loops
        // end one by one and the click return.
        if (deadline.hasExpired()) {
            if (modal)
                modal->close(); // nothing may hang; the checks below then fail
        } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            boxes.append(box->text());
            box->button(QMessageBox::Ok)->click();
        } else if (modal == FRM_attributes && !modals.contains(QStringLiteral("FRM_attributes"))) {
            // Noted before anything is typed. The dialog may still be on top at the next pass, and
            // the entry keeps it from being filled in twice.
            modals.append(modal->objectName());
            type(FRM_attributes->Edit1, QStringLiteral("Tails"));
            QTimer::singleShot(0, FRM_attributes->BitBtn1, &QPushButton::click);
        } else if (modal == FR_Attrib && !modals.contains(QStringLiteral("FR_Attrib"))) {
            modals.append(modal->objectName());
            FR_Attrib->Memo1->setPlainText(QStringLiteral("Round\nTall\n"));
            // The click is left to a timer because saving brings up a message box. Called
            // directly, it would not return while the box is open, the next pass would not be
            // scheduled, and nobody would press Ok.
            QTimer::singleShot(0, FR_Attrib->Button1, &QPushButton::click);
        }
        // Between the two dialogs there may be a moment with no modal window at all, so polling
        // goes on until both have been seen.
        if (QApplication::activeModalWidget() || modals.size() < 2)
            QTimer::singleShot(10, poll);
        else
            polling = false;
    };
    QTimer::singleShot(0, poll);
    click(p.w.BitBtn4);
    // Put back before the checks, because the first one that fails leaves the function at once.
    setDialogs(&p.dialogs);
    QVERIFY(!deadline.hasExpired());
    QCOMPARE(modals, (QStringList{"FRM_attributes", "FR_Attrib"}));
    QCOMPARE(boxes, (QStringList{WriteDown, "The register was stored"}));
    QVERIFY(!FRM_attributes->isVisible());
    QVERIFY(!FR_Attrib->isVisible());
    QCOMPARE(featuresOf(d, 3), QStringLiteral("1:Round|2:Tall"));
    QCOMPARE(p.setNames().last(), QStringLiteral("Tails"));
    // A last pass may still be waiting when the click returns. This runs the event loop until that
    // pass has cleared the flag.
    QTRY_VERIFY(!polling);
}

void TestNewFeatureSet::rendersBothDialogs()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    // The macro has to expand to a string literal when the test is compiled, as QStringLiteral
    // takes nothing else.
    QDir out(QStringLiteral(ORVANEL_RENDER_DIR));
    // Creates the folder itself with its parents where they are absent. Saving an image does not
    // create folders.
    out.mkpath(QStringLiteral("."));
    QImage name;
    QImage list;
    p.dialogs.onNextModal([&](QDialog &dialog) {
        QTest::keyClicks(FRM_attributes->Edit1, QStringLiteral("Head signs 2"));
        // The picture is taken with the name typed in and before the click, which hides the
        // dialog.
        name = dialog.grab().toImage();
        click(FRM_attributes->BitBtn1);
    });
    p.dialogs.onNextModal([&](QDialog &dialog) {
        // The lines include a blank one and one close to the length limit, so the picture shows
        // how the memo looks with uneven text.
        typeLines(FR_Attrib->Memo1,
                  {QStringLiteral("Round outline"), QStringLiteral("Tall, narrow"),
                   QStringLiteral("Dots along the lower edge"), QString(),
                   QStringLiteral("Hand held flat, thumb to the left, fingers slightly bent")});
        list = dialog.grab().toImage();
    });
    click(p.w.BitBtn4);
    QVERIFY(!name.isNull());
    QVERIFY(!list.isNull());
    // save() returns false when the file cannot be written. The pictures are not compared with
    // anything, so only a grab or a write that fails can fail this test.
    QVERIFY(name.save(out.filePath(QStringLiteral("new-set-name.png"))));
    QVERIFY(list.save(out.filePath(QStringLiteral("new-set-features.png"))));
}

// Supplies main() with the application object that widgets need. The include after it brings in
// the meta-object code, needed here because the Q_OBJECT class is declared in a source file and
// not in a header.
QTEST_MAIN(TestNewFeatureSet)
#include "tst_newfeatureset.moc"
