// The Features page's export of the chosen set as a CSV matrix and its import of one as a new set, through
// the real main window in both languages.
#include "ProgramDriver.h"

#include "SetMatrixCommands.h"
#include "SetNameDialog.h"
#include "TestDictionary.h"

#include <QAccessible>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Two sets; glyph 1 (T1) shows Head, glyph 2 (T2) Head and Dots of the default set; glyph 3 (T3) Round of
// Shapes.
void dictionary(TestDictionary &d)
{
    d.featureSet(1, "Default Feature Set").featureSet(2, "Shapes");
    d.feature(1, 1, "Head").feature(1, 2, "Dots").feature(2, 1, "Round");
    d.entry(1, "T1", "u", "u", "he");
    d.entry(2, "T2", "ka", "ka", "comb");
    d.entry(3, "T3", "na", "na", "house");
    d.distinction(1, 1, 1).distinction(2, 1, 1).distinction(2, 1, 2).distinction(3, 2, 1);
}

// The export of set 1 and also the good file for the imports. T3 is marked only in Shapes, so its
// row here is all zeros.
const QByteArray DefaultSetMatrix = "Id_glifo,Th_num,Head,Dots\r\n1,T1,1,0\r\n2,T2,1,1\r\n3,T3,0,0\r\n";

// A file that cannot be opened reads as empty, so comparing the result with the expected bytes
// fails without a separate check.
QByteArray readAll(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// A failing check in here returns only from this helper; the calling test is marked as failed but
// carries on.
void writeAll(const QString &file, const QByteArray &bytes)
{
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes), bytes.size());
}

// A short fingerprint of the stored sets, "1/Default Feature Set 2/Shapes | 3 | 4" for the
// dictionary above: the sets, then the number of features and of marks. Tests take it before an
// import that must store nothing and compare it afterwards.
QString tables(TestDictionary &d)
{
    return d
        .scalar("SELECT (SELECT group_concat(Id_usuario || '/' || Usuario, ' ') FROM t_usuarios) || ' | ' || "
                "(SELECT count(*) FROM t_attributes) || ' | ' || (SELECT count(*) FROM t_distinction)")
        .toString();
}

// Adds to the driver what these tests share: the two buttons, found by object name, and scripted
// answers to the name dialog. Answers have to be queued before a button is clicked, because the
// dialogs appear while the click is being handled and the tests check the outcome right after it.
class Program : public ProgramDriver
{
public:
    using ProgramDriver::ProgramDriver;

    QPushButton *exportButton() { return w.findChild<QPushButton *>("exportSet"); }
    QPushButton *importButton() { return w.findChild<QPushButton *>("importSet"); }

    // The user types the name in the name dialog and presses OK; the dialog stays open when it refuses.
    static void nameAndOk(QDialog &dialog, const QString &name)
    {
        // The cast is unchecked, so this may only be given the import's name dialog.
        auto &naming = static_cast<SetNameDialog &>(dialog);
        naming.setName->selectAll();
        // Typing replaces the selected text, but typing an empty string sends no key and would
        // leave the old text standing. Backspace deletes the selection instead.
        if (name.isEmpty())
            QTest::keyClick(naming.setName, Qt::Key_Backspace);
        else
            QTest::keyClicks(naming.setName, name);
        QTest::mouseClick(naming.buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    // The next name dialog is answered with the name.
    void nameNext(const QString &name)
    {
        // The name is captured by value because the handler runs later, after this call has
        // returned.
        dialogs.onNextModal([name](QDialog &dialog) { nameAndOk(dialog, name); });
    }
    // The names come in the order the progress windows were shown, which lets a test check the
    // sequence of steps.
    QStringList progressNames() const
    {
        QStringList names;
        for (const ScriptedDialogs::ProgressShown &shown : dialogs.progressShown())
            names.append(shown.window.name);
        return names;
    }
};

} // namespace

class TestSetMatrixCommands : public QObject
{
    Q_OBJECT
private slots:
    void buttonsSitBeforeTheStretch_data();
    void buttonsSitBeforeTheStretch();
    void exportWritesTheChosenSet_data();
    void exportWritesTheChosenSet();
    void exportCancelledWritesNothing();
    void exportFindsNoSet();
    void exportToAFileThatCannotBeWritten();
    void importStoresANewSetAndListsIt_data();
    void importStoresANewSetAndListsIt();
    void theNameFollowsTheRulesOfANewSet();
    void cancellingTheNameStoresNothing();
    void refusedLinesAreListedBeforeAnythingIsWritten_data();
    void refusedLinesAreListedBeforeAnythingIsWritten();
    void aFileThatHoldsNoSet_data();
    void aFileThatHoldsNoSet();
    void cancelWhileStoringStoresNothing();
    void aFullDiskStoresNothing();
    void theNameDialogSpeaksTheLanguage();
    void theFileChooserStartsAtTheSetsName_data();
    void theFileChooserStartsAtTheSetsName();
};

void TestSetMatrixCommands::buttonsSitBeforeTheStretch_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("exportText");
    QTest::addColumn<QString>("importText");
    QTest::newRow("English") << Language::English << "E&xport set as CSV..."
                             << "&Import set from CSV...";
    QTest::newRow("Spanish") << Language::Spanish << "E&xportar conjunto como CSV..."
                             << "&Importar conjunto desde CSV...";
}

void TestSetMatrixCommands::buttonsSitBeforeTheStretch()
{
    QFETCH(Language, language);
    QFETCH(QString, exportText);
    QFETCH(QString, importText);
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    p.setLanguage(language);
    QVBoxLayout *buttons = p.w.featureButtonsLayout;
    const int count = buttons->count();
    // Positions are counted from the end, so buttons added above do not disturb the test. With
    // eight items the export would be at 5, the import at 6 and the stretch at 7.
    QCOMPARE(buttons->indexOf(p.exportButton()), count - 3);
    QCOMPARE(buttons->indexOf(p.importButton()), count - 2);
    QVERIFY(buttons->itemAt(count - 1)->spacerItem());
    QCOMPARE(p.exportButton()->text(), exportText);
    QCOMPARE(p.importButton()->text(), importText);
    QVERIFY(!p.exportButton()->toolTip().isEmpty());
    // The same window is switched to the other language, which shows that the text is renewed in
    // place and not only set when the window is built.
    p.setLanguage(language == Language::English ? Language::Spanish : Language::English);
    QVERIFY(p.exportButton()->text() != exportText);
}

void TestSetMatrixCommands::exportWritesTheChosenSet_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("set");
    // The glyph count in the message covers every glyph written, marked or not, hence 3 for both
    // sets.
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("told");
    QTest::addColumn<QString>("label");
    QTest::newRow("the default set, in English")
        << Language::English << "Default Feature Set" << DefaultSetMatrix
        << "The feature set \"Default Feature Set\" was written to %1 (features: 2, glyphs: 3)."
        << "Reading the feature set \"Default Feature Set\"...";
    QTest::newRow("another set picked, in Spanish")
        << Language::Spanish << "Shapes"
        << QByteArray("Id_glifo,Th_num,Round\r\n1,T1,0\r\n2,T2,0\r\n3,T3,1\r\n")
        << "El conjunto de rasgos \"Shapes\" se escribió en %1 (rasgos: 1, glifos: 3)."
        << "Leyendo el conjunto de rasgos \"Shapes\"...";
}

void TestSetMatrixCommands::exportWritesTheChosenSet()
{
    QFETCH(Language, language);
    QFETCH(QString, set);
    QFETCH(QByteArray, written);
    QFETCH(QString, told);
    QFETCH(QString, label);
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    p.setLanguage(language);
    // The default set is not picked, so its row also checks that this set is the chosen one when
    // the program starts.
    if (set != "Default Feature Set")
        QVERIFY(p.pick(set));
    // Drops whatever the steps so far have shown, so that the lists checked below hold only what
    // the export shows.
    p.dialogs.clear();
    QTemporaryDir out;
    const QString file = out.filePath("matrix.csv");
    p.dialogs.chooseNextSaveFile(file);
    QTest::mouseClick(p.exportButton(), Qt::LeftButton);
    QCOMPARE(readAll(file), written);
    QCOMPARE(p.texts(), QStringList{told.arg(QDir::toNativeSeparators(file))});
    QCOMPARE(p.dialogs.shown().last().icon, Dialogs::Icon::Information);
    const QList<ScriptedDialogs::ProgressShown> progress = p.dialogs.progressShown();
    QCOMPARE(progress.size(), 1);
    QCOMPARE(progress.first().labels, QStringList{label});
    // The progress window must be gone once the export has ended.
    QVERIFY(!progress.first().open);
}

void TestSetMatrixCommands::exportCancelledWritesNothing()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    QTemporaryDir out;
    const QString file = out.filePath("matrix.csv");
    p.dialogs.chooseNextSaveFile(file);
    // "Reading" is the start of the English progress label; this test leaves the language as the
    // program starts with it.
    p.dialogs.cancelProgressAt("Reading");
    QTest::mouseClick(p.exportButton(), Qt::LeftButton);
    QVERIFY(p.dialogs.progressShown().value(0).cancelled);
    // The file name had already been chosen, so cancelling must not leave even an empty or partial
    // file there.
    QVERIFY(!QFile::exists(file));
    QCOMPARE(p.texts(), QStringList{});
}

void TestSetMatrixCommands::exportFindsNoSet()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    // The rename comes after the program has started, so the window still offers the old name
    // while the table no longer has it.
    d.exec("UPDATE t_usuarios SET Usuario = 'Renamed' WHERE Id_usuario = 1"); // by another program
    QTest::mouseClick(p.exportButton(), Qt::LeftButton);
    QCOMPARE(p.texts(), QStringList{"The user is not located"});
    // The set is looked up before a file is asked for, so the user does not choose a file in vain.
    QCOMPARE(p.dialogs.saveRequests(), QStringList{});
}

void TestSetMatrixCommands::exportToAFileThatCannotBeWritten()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    QTemporaryDir out;
    const QString file = out.filePath("no/such/folder/matrix.csv");
    p.dialogs.chooseNextSaveFile(file);
    QTest::mouseClick(p.exportButton(), Qt::LeftButton);
    QCOMPARE(p.dialogs.shown().size(), 1);
    // Only the beginning is compared, because the reason that follows comes from the system and
    // varies.
    QVERIFY2(p.texts().first().startsWith("The file " + QDir::toNativeSeparators(file) +
                                          " could not be written: "),
             qPrintable(p.texts().first()));
    QCOMPARE(p.dialogs.shown().first().icon, Dialogs::Icon::Warning);
}

void TestSetMatrixCommands::importStoresANewSetAndListsIt_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("told");
    QTest::newRow("English")
        << Language::English
        << "The feature set \"Imported\" was stored (features: 2, marks: 3, glyphs marked: 2).";
    QTest::newRow("Spanish")
        << Language::Spanish
        << "Se guardó el conjunto de rasgos \"Imported\" (rasgos: 2, marcas: 3, glifos marcados: 2).";
}

void TestSetMatrixCommands::importStoresANewSetAndListsIt()
{
    QFETCH(Language, language);
    QFETCH(QString, told);
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    p.setLanguage(language);
    // Edits waiting on the current glyph stay as they are.
    p.w.LB1->item(1)->setSelected(true);
    // Makes one unsaved change, so FeaturesModified is 1 before the import. The list and the
    // chosen set are noted next, to be compared after it.
    QTest::mouseClick(p.w.Button1, Qt::LeftButton);
    QCOMPARE(FeaturesModified, 1);
    const QStringList pending = items(p.w.LB2);
    const QString text = p.w.CB1->currentText();
    p.dialogs.clear();

    QTemporaryDir in;
    const QString file = in.filePath("matrix.csv");
    writeAll(file, DefaultSetMatrix);
    p.dialogs.chooseNextOpenFile(file);
    p.nameNext("Imported");
    QTest::mouseClick(p.importButton(), Qt::LeftButton);

    QCOMPARE(p.dialogs.modalShown(), QStringList{"setNameDialog"});
    QCOMPARE(p.texts(), QStringList{told});
    // Reading and storing have a progress window each, in this order.
    QCOMPARE(p.progressNames(), (QStringList{"setMatrixRead", "setMatrixStore"}));
    // Sets 1 and 2 exist, so the imported one gets number 3.
    QCOMPARE(d.scalar("SELECT Usuario FROM t_usuarios WHERE Id_usuario = 3").toString(), "Imported");
    QCOMPARE(d.distinctionsOf(1, 3), QList<qint32>{1});
    QCOMPARE(d.distinctionsOf(2, 3), (QList<qint32>{1, 2}));
    // The new set is added after the two that were there, at index 2, while the selection stays on
    // the old set. Switching to it would disturb the waiting edit.
    QCOMPARE(p.w.CB1->findText("Imported"), 2);
    QCOMPARE(p.w.CB1->currentText(), text);
    QCOMPARE(items(p.w.LB2), pending);
    QCOMPARE(FeaturesModified, 1);
    // The new set is there to choose, with its features.
    QVERIFY(p.pick("Imported"));
    QCOMPARE(items(p.w.LB1), (QStringList{"Head", "Dots"}));
}

void TestSetMatrixCommands::theNameFollowsTheRulesOfANewSet()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    QTemporaryDir in;
    const QString file = in.filePath("matrix.csv");
    writeAll(file, DefaultSetMatrix);
    p.dialogs.chooseNextOpenFile(file);
    QStringList told;
    // Capturing by reference works because the handler runs inside the click below, while these
    // locals still exist. A failed check in it leaves only the handler, not the test.
    p.dialogs.onNextModal([&](QDialog &dialog) {
        // Each of these is refused with the dialog still open: no name, a name in use, and the
        // beginning of a name in use.
        for (const QString &name : {QString(), QStringLiteral("Shapes"), QStringLiteral("Sha")}) {
            Program::nameAndOk(dialog, name);
            QVERIFY(dialog.isVisible());
            told.append(p.dialogs.shown().last().caption + "|" + p.dialogs.shown().last().text);
        }
        auto &naming = static_cast<SetNameDialog &>(dialog);
        QCOMPARE(naming.setName->maxLength(), 50);
        // The rule works one way only: "Sha" is refused because it begins "Shapes", but "Shapes
        // two" is accepted although an existing name begins it.
        Program::nameAndOk(dialog, "Shapes two");
        QVERIFY(!dialog.isVisible());
    });
    QTest::mouseClick(p.importButton(), Qt::LeftButton);
    QCOMPARE(told, (QStringList{"User|Write the user name", "User|Existing user", "User|Existing user"}));
    // One dialog served all four tries; a refusal does not close it and open another.
    QCOMPARE(p.dialogs.modalShown().size(), 1);
    QCOMPARE(d.scalar("SELECT Usuario FROM t_usuarios WHERE Id_usuario = 3").toString(), "Shapes two");
}

void TestSetMatrixCommands::cancellingTheNameStoresNothing()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    const QString before = tables(d);
    QTemporaryDir in;
    const QString file = in.filePath("matrix.csv");
    writeAll(file, DefaultSetMatrix);
    p.dialogs.chooseNextOpenFile(file);
    p.dialogs.onNextModal([](QDialog &dialog) {
        auto &naming = static_cast<SetNameDialog &>(dialog);
        // A usable name is typed first, so that it is Cancel, and not a missing name, that keeps
        // the set from being stored.
        QTest::keyClicks(naming.setName, "Never");
        QTest::mouseClick(naming.buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    QTest::mouseClick(p.importButton(), Qt::LeftButton);
    QCOMPARE(tables(d), before);
    QCOMPARE(p.texts(), QStringList{});
    QCOMPARE(p.w.CB1->count(), 2);
}

void TestSetMatrixCommands::refusedLinesAreListedBeforeAnythingIsWritten_data()
{
    QTest::addColumn<Dialogs::Answer>("answer");
    QTest::addColumn<bool>("stored");
    QTest::newRow("import the rest") << Dialogs::Answer::Yes << true;
    QTest::newRow("cancel") << Dialogs::Answer::No << false;
}

// In contrast to a file that holds no set, single bad lines leave a choice. The question comes
// before the name dialog, so a user who declines never has to think of a name.
void TestSetMatrixCommands::refusedLinesAreListedBeforeAnythingIsWritten()
{
    QFETCH(Dialogs::Answer, answer);
    QFETCH(bool, stored);
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    const QString before = tables(d);
    QTemporaryDir in;
    const QString file = in.filePath("matrix.csv");
    writeAll(file,
             "Id_glifo,Th_num,Head,Dots,Head\r\n1,T1,1,0,1\r\n77,T77,1,1,1\r\n2,T2,1,x,0\r\n3,T3,0,1,0\r\n");
    p.dialogs.chooseNextOpenFile(file);
    p.dialogs.answerNext(answer);
    // Queued for both rows, but used only when the answer is to import the rest.
    p.nameNext("Partly");
    QTest::mouseClick(p.importButton(), Qt::LeftButton);
    // The question is the first message shown; a completed import adds its own message after it.
    const ScriptedDialogs::Shown asked = p.dialogs.shown().first();
    QCOMPARE(asked.caption, "Import");
    QCOMPARE(asked.text, "Lines of " + QDir::toNativeSeparators(file) +
                             " refused (3 of 5):\n\n"
                             "Line 1: the feature \"Head\" is named twice; its second column is left out\n"
                             "Line 3: no glyph of the dictionary has the number 77\n"
                             "Line 4: \"x\" under \"Dots\" is neither 0, 1 nor empty\n\n"
                             "Nothing is stored unless you import the rest.");
    QCOMPARE(asked.choices, (QStringList{"Import the rest", "Cancel"}));
    if (!stored) {
        QCOMPARE(p.dialogs.shown().size(), 1);
        // No name dialog appeared, so the import stopped at the question.
        QCOMPARE(p.dialogs.modalShown(), QStringList{});
        QCOMPARE(tables(d), before);
        return;
    }
    QCOMPARE(p.dialogs.modalShown(), QStringList{"setNameDialog"});
    QCOMPARE(d.distinctionsOf(1, 3), QList<qint32>{1});
    QCOMPARE(d.distinctionsOf(2, 3), QList<qint32>{});
    QCOMPARE(d.distinctionsOf(3, 3), QList<qint32>{2});
    // The repeated Head column adds no third feature; only that column is dropped, not the rest of
    // the header.
    QCOMPARE(d.scalar("SELECT count(*) FROM t_attributes WHERE Id_usuario = 3").toInt(), 2);
}

// Each row is a file from which nothing can be taken, so there is one warning and no offer to
// import the rest.
void TestSetMatrixCommands::aFileThatHoldsNoSet_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: no file at all
    QTest::addColumn<QString>("told");     // %1: the file
    QTest::newRow("another header") << QByteArray("Glyph,Number,Head\r\n1,T1,1\r\n")
                                    << "The file %1 holds no feature set:\n\nLine 1: the first line must be "
                                       "Id_glifo,Th_num followed by the "
                                       "features, one per column\n\nNothing was stored.";
    QTest::newRow("not UTF-8")
        << QByteArray("Id_glifo,Th_num,Se\xf1"
                      "al\r\n1,T1,1\r\n")
        << "The file %1 is not UTF-8 text (line 1). Save it as CSV in UTF-8 and try again.";
    QTest::newRow("no such file") << QByteArray() << "The file %1 could not be read: ";
}

void TestSetMatrixCommands::aFileThatHoldsNoSet()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, told);
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    const QString before = tables(d);
    QTemporaryDir in;
    const QString file = in.filePath("matrix.csv");
    if (!bytes.isEmpty())
        writeAll(file, bytes);
    p.dialogs.chooseNextOpenFile(file);
    QTest::mouseClick(p.importButton(), Qt::LeftButton);
    QCOMPARE(p.dialogs.shown().size(), 1);
    // The start is enough, since the message about an unreadable file goes on with the system's
    // reason.
    QVERIFY2(p.texts().first().startsWith(told.arg(QDir::toNativeSeparators(file))),
             qPrintable(p.texts().first()));
    QCOMPARE(p.dialogs.shown().first().icon, Dialogs::Icon::Warning);
    QCOMPARE(p.dialogs.modalShown(), QStringList{});
    QCOMPARE(tables(d), before);
}

void TestSetMatrixCommands::cancelWhileStoringStoresNothing()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    const QString before = tables(d);
    QTemporaryDir in;
    const QString file = in.filePath("matrix.csv");
    writeAll(file, DefaultSetMatrix);
    p.dialogs.chooseNextOpenFile(file);
    p.nameNext("Never stored");
    // The cancel comes after the name was accepted, when the writing has begun. This is the late
    // case, where work already done must be undone.
    p.dialogs.cancelProgressAt("Storing");
    QTest::mouseClick(p.importButton(), Qt::LeftButton);
    QCOMPARE(p.texts(), QStringList{"The import was cancelled; nothing was stored."});
    QCOMPARE(tables(d), before);
    QCOMPARE(p.w.CB1->findText("Never stored"), -1);
    // A transaction left open would hold the uncommitted changes and get in the way of the next
    // write.
    QVERIFY(!p.dm().DTB_DICCIONARIO.inTransaction());
}

void TestSetMatrixCommands::aFullDiskStoresNothing()
{
    TestDictionary d;
    dictionary(d);
    // Enough features that storing them needs pages the file does not have; their names hold commas.
    QByteArray header = "Id_glifo,Th_num";
    QByteArray row = "1,T1";
    for (int f = 1; f <= 300; ++f) {
        // Each name is quoted because it holds a comma; unquoted, "A feature with a long name,
        // number 1" would be read as two columns.
        header += ",\"A feature with a long name, number " + QByteArray::number(f) + "\"";
        row += ",1";
    }
    Program p(d.folder());
    const QString before = tables(d);
    QTemporaryDir in;
    const QString file = in.filePath("matrix.csv");
    writeAll(file, header + "\r\n" + row + "\r\n");
    // The limit is set to the present size of the file, so SQLite reports a full disk as soon as
    // it needs another page. It applies to the connection and is not kept in the file, which is
    // why it is set on the program's own connection and after the program has opened it.
    QSqlQuery pages = p.dm().DTB_DICCIONARIO.exec("PRAGMA page_count");
    QVERIFY(pages.next());
    p.dm().DTB_DICCIONARIO.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.value(0).toInt()));
    // Ends the query, so that no read stays open on this connection while the import writes.
    pages.finish();
    p.dialogs.chooseNextOpenFile(file);
    p.nameNext("Too big");
    QTest::mouseClick(p.importButton(), Qt::LeftButton);
    const QList<ScriptedDialogs::Shown> errors = p.dialogs.errors();
    // The failure must be told once, not once for each feature that could not be stored.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().text.startsWith("The dictionary file \"" + QDir::toNativeSeparators(d.file()) +
                                            "\" cannot be written: the disk is full."),
             qPrintable(errors.first().text));
    QCOMPARE(tables(d), before);
    QCOMPARE(p.w.CB1->findText("Too big"), -1);
}

void TestSetMatrixCommands::theNameDialogSpeaksTheLanguage()
{
    TestDictionary d;
    dictionary(d);
    Program p(d.folder());
    p.setLanguage(Language::Spanish);
    QTemporaryDir in;
    const QString file = in.filePath("matrix.csv");
    writeAll(file, DefaultSetMatrix);
    p.dialogs.chooseNextOpenFile(file);
    QStringList spoken;
    QString title;
    p.dialogs.onNextModal([&](QDialog &dialog) {
        // Lets events that are already waiting be handled before the texts are read.
        QTest::qWait(0);
        title = dialog.windowTitle();
        auto &naming = static_cast<SetNameDialog &>(dialog);
        // The casts give the three controls one common type, which the list needs. The order
        // matters, as the expected texts below follow it: the field, OK, Cancel, then the field's
        // description and the label.
        for (QWidget *control : {static_cast<QWidget *>(naming.setName),
                                 static_cast<QWidget *>(naming.buttons->button(QDialogButtonBox::Ok)),
                                 static_cast<QWidget *>(naming.buttons->button(QDialogButtonBox::Cancel))}) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(control);
            // A control without an accessible interface gives an empty text, so the comparison
            // fails instead of the test crashing.
            spoken.append(face ? face->text(QAccessible::Name) : QString());
        }
        spoken.append(naming.setName->accessibleDescription());
        spoken.append(naming.nameLabel->text());
    });
    QTest::mouseClick(p.importButton(), Qt::LeftButton);
    QCOMPARE(title, "Nuevo conjunto de rasgos desde un archivo");
    QCOMPARE(spoken, (QStringList{"Nombre del nuevo conjunto de rasgos", "Aceptar", "Cancelar",
                                  "El nombre del conjunto de rasgos hecho desde el archivo, como máximo 50 "
                                  "caracteres",
                                  "&Nombre del nuevo conjunto de rasgos:"}));
}

void TestSetMatrixCommands::theFileChooserStartsAtTheSetsName_data()
{
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << "Default Feature Set"
                           << "Default Feature Set";
    // Each forbidden character becomes one underscore and runs are not shortened: the six at the
    // end give six underscores, while the blanks between words stay.
    QTest::newRow("separators and marks no file name holds") << "Heads/Tails: \"a\" *?<>|\\"
                                                             << "Heads_Tails_ _a_ ______";
    QTest::newRow("blanks around") << "  Shapes "
                                   << "Shapes";
    // Once nothing usable is left of the name, a fixed one takes its place.
    QTest::newRow("dots alone would name a folder") << ".."
                                                    << "feature-set";
    QTest::newRow("letters beyond ASCII stay") << "Señales"
                                               << "Señales";
}

// Calls the function directly, without a window or a dictionary. The result carries no file
// extension.
void TestSetMatrixCommands::theFileChooserStartsAtTheSetsName()
{
    QFETCH(QString, set);
    QFETCH(QString, file);
    QCOMPARE(SetMatrix::fileNameFor(set), file);
}

QTEST_MAIN(TestSetMatrixCommands)
#include "tst_setmatrixcommands.moc"
