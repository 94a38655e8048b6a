/*
 * Drives the real main window into storage faults (a full disk, a failed write, a read-only file
 * or folder, a lock held by another connection) and checks the message, the stored rows and the
 * edits left on screen. A test fills a TestDictionary, opens its folder with a Program, changes
 * LB2, brings on the fault and clicks a button that stores; several then end the fault and store
 * the same edits again. The dictionary object reads and writes the file over a connection of its
 * own, so it sees what is really stored. Boxes pile up in the dialogs recorder, which has to be
 * cleared just before the step whose boxes are compared.
 */
#include "ProgramDriver.h"

#include "Attributes.h"
#include "DBNavigator.h"
#include "FRM_Attrib.h"
#include "Message.h"
#include "RadioGroup.h"
#include "StorageFaults.h"
#include "TestDictionary.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QToolButton>

#include <sqlite3.h>

#include <atomic>
#include <thread>

namespace {

// The tests take F10 by its row, so at least ten features are needed. Far fewer than 1000 could
// also fit into pages the file already has, and the full disk would then never be met.
constexpr int FeatureCount = 1000;

// One feature set with many features, so that storing all of them needs new pages of the file; glyph 1
// shows F1 and F2, glyph 2 shows F3.
void dictionary(TestDictionary &d)
{
    d.featureSet(1, QStringLiteral("Default Feature Set"));
    // One transaction holds all the inserts; otherwise SQLite would commit each of the 1000 rows
    // by itself. It has to be committed before a Program opens the file, because another
    // connection neither sees uncommitted rows nor can write beside them.
    d.exec(QStringLiteral("BEGIN"));
    for (int i = 1; i <= FeatureCount; ++i)
        d.feature(1, i, QStringLiteral("F%1").arg(i));
    d.exec(QStringLiteral("COMMIT"));
    d.entry(1, QStringLiteral("T1"), QStringLiteral("u"), QStringLiteral("u"), QStringLiteral("he"));
    d.entry(2, QStringLiteral("T2"), QStringLiteral("ka"), QStringLiteral("ka"), QStringLiteral("comb"));
    // The arguments are glyph, feature set and feature, so the rows are 1/1/1, 1/1/2 and 2/1/3.
    // Glyph 2 has a mark so that a test can tell when storing glyph 1 touches its neighbour.
    d.distinction(1, 1, 1).distinction(1, 1, 2).distinction(2, 1, 3);
}

// The names must match those of dictionary() letter for letter, because a test puts these texts in
// LB2 and expects the numbers of allNumbers() in the file.
QStringList allFeatures()
{
    QStringList names;
    for (int i = 1; i <= FeatureCount; ++i)
        names.append(QStringLiteral("F%1").arg(i));
    return names;
}

// The numbers that belong to allFeatures(), position by position: F1 is 1 and F1000 is 1000.
QList<qint32> allNumbers()
{
    QList<qint32> numbers;
    for (int i = 1; i <= FeatureCount; ++i)
        numbers.append(i);
    return numbers;
}

// Every row of the tables the program writes, in stored order, to compare before and after a fault.
QString writtenTables(TestDictionary &d)
{
    // For the untouched dictionary this gives "1/1/1 1/1/2 2/1/3 | 1/Default Feature Set | 1000".
    // The features are only counted, so a changed text would not show. In SQLite a NULL makes the
    // whole concatenation NULL, so with no marks or no sets at all the result is empty and
    // compares nothing.
    return d
        .scalar(QStringLiteral(
            "SELECT (SELECT group_concat(Id_glifo || '/' || Id_usuario || '/' || Id_attribute, ' ') FROM "
            "t_distinction) || ' | ' || (SELECT group_concat(Id_usuario || '/' || Usuario, ' ') FROM "
            "t_usuarios) || ' | ' || (SELECT count(*) FROM t_attributes)"))
        .toString();
}

// Adds to the driver the edits and the disk limits these tests share. The limits are set through
// the program's own connection, since SQLite keeps max_page_count per connection; set through the
// TestDictionary, they would not hinder the program.
class Program : public ProgramDriver
{
public:
    using ProgramDriver::ProgramDriver;

    // The user's edits: LB2 holds every feature of the set.
    void listEveryFeature()
    {
        // The list is filled directly, not through the window's buttons. A test that needs an edit
        // made the user's way clicks Button2 afterwards.
        w.LB2->clear();
        w.LB2->addItems(allFeatures());
    }
    // The single error box shown since the last clear, or an empty text.
    QString onlyError() const
    {
        // With no box or several, the text is for instance "<0 error boxes>", which equals no
        // expected message, so the comparison fails and its output tells how many there were.
        const auto errors = dialogs.errors();
        return errors.size() == 1 ? errors.first().text
                                  : QStringLiteral("<%1 error boxes>").arg(errors.size());
    }
    // Limits the file to the pages it has: any store that needs one more fails as on a full disk.
    void fillDisk()
    {
        // A file of 40 pages gets a limit of 40, and SQLite answers a store that needs page 41
        // with "database or disk is full". Call it right before that store: pages added later for
        // another reason would hit the limit first.
        QSqlQuery pages = dm().DTB_DICCIONARIO.exec(QStringLiteral("PRAGMA page_count"));
        // A failure here leaves only this function, as QVERIFY returns from where it stands; the
        // test is marked as failed but runs on without the limit.
        QVERIFY(pages.next());
        dm().DTB_DICCIONARIO.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages.value(0).toInt()));
    }
    // The limit lasts as long as the connection, so it must be lifted before a retry. The number
    // only has to be far above what the tests store.
    void freeDisk() { dm().DTB_DICCIONARIO.exec(QStringLiteral("PRAGMA max_page_count = 1000000")); }
};

const QString DefaultSet = QStringLiteral("Default Feature Set");

// The messages show the path in the platform's own form: on Windows "C:/dict/a.db" becomes
// "C:\dict\a.db", elsewhere the text stays as it is.
QString nativePath(const QString &file)
{
    return QDir::toNativeSeparators(file);
}

// The explanations, written out in both languages; %1 is the dictionary file.
QString diskFullText(Language language)
{
    // Only the explanation: the caller fills in %1 and adds an empty line and SQLite's own
    // message, which stays English in both languages.
    return language == Language::English
               ? QStringLiteral("The dictionary file \"%1\" cannot be written: the disk is full. Nothing was "
                                "stored; free some space and try again.")
               : QStringLiteral(
                     "No se puede escribir en el archivo del diccionario \"%1\": el disco está lleno. "
                     "No se guardó nada; libere espacio e inténtelo de nuevo.");
}

QString readOnlyText(Language language)
{
    // The same text serves a read-only file and a read-only folder, because SQLite reports
    // "attempt to write a readonly database" for both here.
    return language == Language::English
               ? QStringLiteral("The dictionary file \"%1\" is read-only: the file or its folder may not be "
                                "written. Nothing was stored.")
               : QStringLiteral(
                     "El archivo del diccionario \"%1\" es de solo lectura: no se permite escribir en "
                     "el archivo o en su carpeta. No se guardó nada.");
}

QString lockedText(Language language)
{
    return language == Language::English
               ? QStringLiteral(
                     "The dictionary file \"%1\" is locked by another program (another copy of this "
                     "dictionary or a database browser). Nothing was stored; close the other program "
                     "or wait, then try again.")
               : QStringLiteral(
                     "Otro programa tiene bloqueado el archivo del diccionario \"%1\" (otra copia de "
                     "este diccionario o un visor de bases de datos). No se guardó nada; cierre el "
                     "otro programa o espere e inténtelo de nuevo.");
}

QString ioErrorText(Language language)
{
    // Unlike the other three explanations, this one does not say that nothing was stored. The
    // tests compare the tables themselves to establish that.
    return language == Language::English
               ? QStringLiteral(
                     "The disk reported a read or write error on the dictionary file \"%1\". Check "
                     "the disk or the network folder, then try again.")
               : QStringLiteral(
                     "El disco informó de un error de lectura o escritura en el archivo del "
                     "diccionario \"%1\". Revise el disco o la carpeta de red e inténtelo de nuevo.");
}

// How a dictionary is made read-only for the user.
enum class ReadOnlyKind { File, Folder };

// Takes write permission from exactly one of the two and grants it on the other, so that a refusal
// can only come from the chosen one. The bits for others are set like the owner's, which gives the
// same outcome to a user who does not own the files.
void makeReadOnly(TestDictionary &d, ReadOnlyKind kind)
{
    const QString folder = d.folder();
    if (kind == ReadOnlyKind::File) {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::WriteOther | QFileDevice::ExeOther);
        QFile::setPermissions(d.file(), QFileDevice::ReadOwner | QFileDevice::ReadOther);
    } else {
        QFile::setPermissions(d.file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther);
        // The file itself stays writable, but SQLite has to create its journal beside it, and that
        // needs write permission on the folder. The execute bits still let the folder be entered,
        // so the dictionary can be opened and read.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther);
    }
}

void makeWritable(TestDictionary &d)
{
    // Restores both, whichever kind was chosen. Without write permission on the folder its files
    // could not be deleted on Unix-like systems. Others lose their access here, so call it after
    // the AsOrdinaryUser block has ended.
    QFile::setPermissions(d.folder(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile::setPermissions(d.file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace

// Qt Test runs a test once for each row of the slot with the same name and "_data". Every run
// builds its own dictionary and Program, so nothing stored by one row reaches the next; the count
// of failed writes does carry over.
class TestFaults : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test, so the fault hook is in place before a
    // dictionary is opened.
    void initTestCase() { FaultyDisk::install(); }

    void fullDiskStoresNothingAndTheNextStoreWorks_data();
    void fullDiskStoresNothingAndTheNextStoreWorks();
    void failingDiskWhileCreatingAFeatureSet();
    void ioErrorStoresNothing_data();
    void ioErrorStoresNothing();
    void readOnlyDictionaryShowsEverythingAndKeepsTheEdits_data();
    void readOnlyDictionaryShowsEverythingAndKeepsTheEdits();
    void readOnlyBeforeAMoveKeepsTheGlyphAndTheEdits();
    void failedSaveLeavesTheEditsPending_data();
    void failedSaveLeavesTheEditsPending();
    void anotherProgramsLockIsNamed_data();
    void anotherProgramsLockIsNamed();
    void aShortLockIsWaitedFor();
};

void TestFaults::fullDiskStoresNothingAndTheNextStoreWorks_data()
{
    // The column name must equal the variable name in QFETCH; the two are matched by text at run
    // time, not by the compiler.
    QTest::addColumn<Language>("language");
    QTest::newRow("English") << Language::English;
    QTest::newRow("Spanish") << Language::Spanish;
}

void TestFaults::fullDiskStoresNothingAndTheNextStoreWorks()
{
    QFETCH(Language, language);
    TestDictionary dict;
    dictionary(dict);
    const QString before = writtenTables(dict);
    Program p(dict.folder());
    p.setLanguage(language);
    QVERIFY(p.pick(DefaultSet));
    // Drops whatever the start and the choice of the set showed, so that the checks below see the
    // boxes of this store alone.
    p.dialogs.clear();
    p.listEveryFeature();
    p.fillDisk();
    p.w.BitBtn2->click();

    QCOMPARE(p.onlyError(), diskFullText(language).arg(nativePath(dict.file())) +
                                QStringLiteral("\n\ndatabase or disk is full"));
    QVERIFY(p.texts().size() == 1); // no "stored" after the error
    QCOMPARE(writtenTables(dict), before);
    QCOMPARE(items(p.w.LB2).size(), FeatureCount); // the edits stay on screen
    QCOMPARE(p.dialogs.waitDepth(), 0);
    QVERIFY(p.w.isVisible());

    // Once there is room again, the same edits store.
    p.freeDisk();
    p.dialogs.clear();
    p.w.BitBtn2->click();
    QCOMPARE(p.texts(),
             QStringList{language == Language::English ? QStringLiteral("The register was stored")
                                                       : QStringLiteral("El registro fue guardado")});
    // Glyph 1 went from two marks to 1000, while glyph 2 keeps its single one: the store replaces
    // the rows of one glyph and set only.
    QCOMPARE(dict.distinctionsOf(1, 1), allNumbers());
    QCOMPARE(dict.distinctionsOf(2, 1), QList<qint32>{3});
    // SQLite gives the single row "ok" when the structure of the file is sound, which shows that
    // the aborted store left no half-written pages behind.
    QCOMPARE(dict.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

// Goes through BitBtn4 twice. The first time the write fails while the name is stored, so the
// second dialog never opens; the second time the name is stored and the disk fills up before the
// feature list is.
void TestFaults::failingDiskWhileCreatingAFeatureSet()
{
    TestDictionary dict;
    dictionary(dict);
    Program p(dict.folder());
    const QString name = QStringLiteral("Head signs");

    // The name dialog: a failing disk stores nothing and the name is not listed.
    const int listed = p.w.CB1->count();
    const QString before = writtenTables(dict);
    // Queued before the click, because the click runs the dialog's own event loop and returns only
    // once the dialog is closed. The fault is set inside, right before the button, so that no
    // earlier write can use it up.
    p.dialogs.onNextModal([&](QDialog &) {
        FRM_attributes->Edit1->setText(name);
        FaultyDisk::failNextWrite(FaultyDisk::Target::Journal);
        FRM_attributes->BitBtn1->click();
    });
    p.w.BitBtn4->click();
    QCOMPARE(p.onlyError(), ioErrorText(Language::English).arg(nativePath(dict.file())) +
                                QStringLiteral("\n\ndisk I/O error"));
    QCOMPARE(p.w.CB1->count(), listed);
    QCOMPARE(writtenTables(dict), before);
    QCOMPARE(p.dialogs.modalShown(), QStringList{"FRM_attributes"}); // the feature list never opened

    // The name is stored; the feature list then meets a full disk and stays open with the lines typed.
    p.dialogs.clear();
    const QStringList lines = allFeatures();
    bool stillOpen = false;
    QString memoAfter;
    QString fullDiskError;
    p.dialogs.onNextModal([&](QDialog &) {
        FRM_attributes->Edit1->setText(name);
        FRM_attributes->BitBtn1->click();
    });
    // The handlers are served in the order they are queued: the name dialog first, then the
    // feature list. The limit is set only in this one, after the name has been stored.
    p.dialogs.onNextModal([&](QDialog &dialog) {
        p.fillDisk();
        FR_Attrib->Memo1->setPlainText(lines.join(QLatin1Char('\n')));
        FR_Attrib->Button1->click();
        // Noted here and checked after the click has returned: a failed check inside the lambda
        // would leave only the lambda, and by then the dialog is no longer open.
        stillOpen = dialog.isVisible();
        fullDiskError = p.onlyError();
        memoAfter = FR_Attrib->Memo1->toPlainText();
        // Room again: the same lines store, numbered from 1 with nothing left over from the failure.
        p.freeDisk();
        FR_Attrib->Button1->click();
    });
    p.w.BitBtn4->click();
    QVERIFY(stillOpen);
    QCOMPARE(fullDiskError, diskFullText(Language::English).arg(nativePath(dict.file())) +
                                QStringLiteral("\n\ndatabase or disk is full"));
    QCOMPARE(memoAfter, lines.join(QLatin1Char('\n')));
    QCOMPARE(p.dialogs.errors().size(), 1);
    QCOMPARE(p.texts().last(), QStringLiteral("The register was stored"));
    // A count and a highest number of 1000 together mean the numbers run from 1 without a gap.
    // Rows left from the failed try would raise the count, and numbering that went on after them
    // would raise the maximum.
    QCOMPARE(dict.scalar(QStringLiteral("SELECT count(*) FROM t_attributes WHERE Id_usuario = 2")).toInt(),
             FeatureCount);
    QCOMPARE(dict.scalar(QStringLiteral("SELECT max(Id_attribute) FROM t_attributes WHERE Id_usuario = 2"))
                 .toInt(),
             FeatureCount);
    QCOMPARE(dict.scalar(QStringLiteral("SELECT Usuario FROM t_usuarios WHERE Id_usuario = 2")).toString(),
             name);
}

void TestFaults::ioErrorStoresNothing_data()
{
    // Two rows are enough to cover both moments of failure and both languages, without all four
    // combinations.
    QTest::addColumn<FaultyDisk::Target>("target");
    QTest::addColumn<Language>("language");
    // Writing the database file happens at the commit; the journal is written at the first change.
    QTest::newRow("database file, English") << FaultyDisk::Target::DatabaseFile << Language::English;
    QTest::newRow("journal, Spanish") << FaultyDisk::Target::Journal << Language::Spanish;
}

void TestFaults::ioErrorStoresNothing()
{
    QFETCH(FaultyDisk::Target, target);
    QFETCH(Language, language);
    TestDictionary dict;
    dictionary(dict);
    const QString before = writtenTables(dict);
    Program p(dict.folder());
    p.setLanguage(language);
    QVERIFY(p.pick(DefaultSet));
    p.dialogs.clear();
    p.w.LB2->clear();
    p.w.LB2->addItems({QStringLiteral("F5"), QStringLiteral("F6")});
    // The counter belongs to the whole process and keeps the failures of earlier rows, so it is
    // compared with its value before the click. One more proves that the fault was really met, and
    // only once.
    const int failed = FaultyDisk::failedWrites();
    FaultyDisk::failNextWrite(target);
    p.w.BitBtn2->click();

    QCOMPARE(FaultyDisk::failedWrites(), failed + 1);
    QCOMPARE(p.onlyError(),
             ioErrorText(language).arg(nativePath(dict.file())) + QStringLiteral("\n\ndisk I/O error"));
    QCOMPARE(writtenTables(dict), before);
    QCOMPARE(items(p.w.LB2), (QStringList{"F5", "F6"}));

    // Nothing has to be repaired before the second try, since the fault struck a single write.
    p.dialogs.clear();
    p.w.BitBtn2->click();
    QCOMPARE(p.dialogs.errors().size(), 0);
    QCOMPARE(dict.distinctionsOf(1, 1), (QList<qint32>{5, 6}));
    QCOMPARE(dict.distinctionsOf(2, 1), QList<qint32>{3});
    // The window's own copy of the table agrees with the file.
    QCOMPARE(p.dm().TBL_DISTINCTION.recordCount(), 3);
    QCOMPARE(dict.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

void TestFaults::readOnlyDictionaryShowsEverythingAndKeepsTheEdits_data()
{
    QTest::addColumn<ReadOnlyKind>("kind");
    QTest::addColumn<Language>("language");
    QTest::newRow("file, English") << ReadOnlyKind::File << Language::English;
    QTest::newRow("folder, Spanish") << ReadOnlyKind::Folder << Language::Spanish;
}

void TestFaults::readOnlyDictionaryShowsEverythingAndKeepsTheEdits()
{
    QFETCH(ReadOnlyKind, kind);
    QFETCH(Language, language);
    TestDictionary dict;
    dictionary(dict);
    const QString before = writtenTables(dict);
    makeReadOnly(dict, kind);
    {
        // Permission bits do not stop a superuser, so the program has to run with ordinary rights
        // for the store to be refused. The object is declared before the Program and so outlives
        // it, closing of the file included.
        const AsOrdinaryUser user;
        Program p(dict.folder());
        // Opening and reading need no write, so a read-only dictionary starts without any box and
        // with its glyphs, features and marks in place.
        QCOMPARE(p.dialogs.shown().size(), 0);
        QCOMPARE(p.dm().QueryDM.recordCount(), 2);
        QCOMPARE(p.w.LB1->count(), FeatureCount);
        QCOMPARE(items(p.w.LB2), (QStringList{"F1", "F2"}));
        p.setLanguage(language);
        QVERIFY(p.pick(DefaultSet));
        p.dialogs.clear();
        p.w.LB2->clear();
        p.w.LB2->addItems({QStringLiteral("F7"), QStringLiteral("F8")});
        p.w.BitBtn2->click();
        QCOMPARE(p.onlyError(), readOnlyText(language).arg(nativePath(dict.file())) +
                                    QStringLiteral("\n\nattempt to write a readonly database"));
        QCOMPARE(items(p.w.LB2), (QStringList{"F7", "F8"}));

        // A new feature set is refused the same way and not listed.
        p.dialogs.clear();
        const int listed = p.w.CB1->count();
        p.dialogs.onNextModal([&](QDialog &) {
            FRM_attributes->Edit1->setText(QStringLiteral("Head signs"));
            FRM_attributes->BitBtn1->click();
        });
        p.w.BitBtn4->click();
        QCOMPARE(p.onlyError(), readOnlyText(language).arg(nativePath(dict.file())) +
                                    QStringLiteral("\n\nattempt to write a readonly database"));
        QCOMPARE(p.w.CB1->count(), listed);
    }
    makeWritable(dict);
    QCOMPARE(writtenTables(dict), before);
    // SQLite keeps its rollback journal under this name beside the file. One left behind could be
    // taken for an interrupted store the next time the file is opened.
    QVERIFY(!QFile::exists(dict.file() + QStringLiteral("-journal")));
}

void TestFaults::readOnlyBeforeAMoveKeepsTheGlyphAndTheEdits()
{
    TestDictionary dict;
    dictionary(dict);
    const QString before = writtenTables(dict);
    makeReadOnly(dict, ReadOnlyKind::File);
    {
        const AsOrdinaryUser user;
        Program p(dict.folder());
        QVERIFY(p.pick(DefaultSet));
        p.dialogs.clear();
        // With the box checked a move stores pending edits without asking, so the refusal is met
        // during the move itself and has to stop it.
        p.w.CheckBox1->setChecked(true);
        p.w.LB1->clearSelection();
        // Rows count from 0, so row 9 is F10. Button1 appends it to LB2, which is why it stands
        // last in the list compared below.
        p.w.LB1->item(9)->setSelected(true);
        p.w.Button1->click(); // F10 added, pending
        p.dialogs.clear();
        p.w.DBNavigator1->findChild<QToolButton *>(QStringLiteral("Next"))->click();
        QCOMPARE(p.dialogs.errors().size(), 1);
        QCOMPARE(p.glyph(), 1); // the move did not happen
        QCOMPARE(items(p.w.LB2), (QStringList{"F1", "F2", "F10"}));
        // The edits are still pending: unchecking "Save Changes" lets the user decide on the next move.
        p.w.CheckBox1->setChecked(false);
        p.dialogs.clear();
        // The answer must be waiting before the click that brings up the question. "No" gives up
        // the edit, so the move needs no write and reaches glyph 2 even though the file is still
        // read-only.
        p.dialogs.answerNext(Dialogs::Answer::No);
        p.w.DBNavigator1->findChild<QToolButton *>(QStringLiteral("Next"))->click();
        QCOMPARE(p.texts(), QStringList{"Save changes?"});
        QCOMPARE(p.glyph(), 2);
    }
    makeWritable(dict);
    QCOMPARE(writtenTables(dict), before);
}

void TestFaults::failedSaveLeavesTheEditsPending_data()
{
    QTest::addColumn<bool>("saveChanges");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("asked, Yes") << false << QStringList{"Save changes?", "The register was stored"};
    QTest::newRow("Save Changes checked") << true << QStringList{"The register was stored"};
}

// A failed store must not count as done. If the window forgot that edits are pending, the later
// move would show no box at all and the marks of glyph 1 would still be the two old ones.
void TestFaults::failedSaveLeavesTheEditsPending()
{
    QFETCH(bool, saveChanges);
    QFETCH(QStringList, boxes);
    TestDictionary dict;
    dictionary(dict);
    const QString before = writtenTables(dict);
    Program p(dict.folder());
    QVERIFY(p.pick(DefaultSet));
    p.dialogs.clear();
    p.w.CheckBox1->setChecked(saveChanges);
    p.listEveryFeature();
    p.w.LB2->clearSelection();
    p.w.LB2->item(9)->setSelected(true);
    // The list has to be full before this click: it takes one of 1000 features out and leaves 999,
    // still enough to need new pages.
    p.w.Button2->click(); // F10 taken out: an edit
    p.fillDisk();
    p.dialogs.clear();
    p.w.BitBtn2->click();
    QCOMPARE(p.dialogs.errors().size(), 1);
    QCOMPARE(writtenTables(dict), before);
    QCOMPARE(items(p.w.LB2).size(), FeatureCount - 1);

    // The edits were not stored, so leaving the glyph must not drop them.
    p.freeDisk();
    p.dialogs.clear();
    // An answer is queued only when a question is expected; with the box checked the move stores
    // straight away.
    if (!saveChanges)
        p.dialogs.answerNext(Dialogs::Answer::Yes);
    p.w.DBNavigator1->findChild<QToolButton *>(QStringLiteral("Next"))->click();
    QCOMPARE(p.texts(), boxes);
    QCOMPARE(p.glyph(), 2);
    QList<qint32> stored = allNumbers();
    // 999 numbers remain, all but that of F10, which shows that the move stored exactly what was
    // on screen when the first try failed.
    stored.removeOne(10);
    QCOMPARE(dict.distinctionsOf(1, 1), stored);
    QCOMPARE(dict.distinctionsOf(2, 1), QList<qint32>{3});
}

void TestFaults::anotherProgramsLockIsNamed_data()
{
    QTest::addColumn<Language>("language");
    QTest::newRow("English") << Language::English;
    QTest::newRow("Spanish") << Language::Spanish;
}

void TestFaults::anotherProgramsLockIsNamed()
{
    QFETCH(Language, language);
    TestDictionary dict;
    dictionary(dict);
    const QString before = writtenTables(dict);
    Program p(dict.folder());
    QSqlQuery timeout = p.dm().DTB_DICCIONARIO.exec(QStringLiteral("PRAGMA busy_timeout"));
    QVERIFY(timeout.next());
    // The program waits up to 2000 milliseconds for a lock. Below, the lock is held by the thread
    // that clicks, so it cannot go away meanwhile and the click lasts for that whole wait.
    QCOMPARE(timeout.value(0).toInt(), 2000);
    p.setLanguage(language);
    QVERIFY(p.pick(DefaultSet));
    p.dialogs.clear();
    p.w.LB2->clear();
    p.w.LB2->addItems({QStringLiteral("F5"), QStringLiteral("F6")});

    // Another program is in the middle of writing the file.
    dict.exec(QStringLiteral("BEGIN IMMEDIATE"));
    dict.exec(
        QStringLiteral("INSERT INTO t_distinction (Id_glifo, Id_usuario, Id_attribute) VALUES (2, 1, 9)"));
    p.w.BitBtn2->click();
    QCOMPARE(p.onlyError(),
             lockedText(language).arg(nativePath(dict.file())) + QStringLiteral("\n\ndatabase is locked"));
    QCOMPARE(items(p.w.LB2), (QStringList{"F5", "F6"}));
    // Releases the lock and drops the uncommitted mark 2/1/9, so the tables equal the first
    // reading only if the refused store wrote nothing either.
    dict.exec(QStringLiteral("ROLLBACK"));
    QCOMPARE(writtenTables(dict), before);

    // The other program is done: the same edits store.
    p.dialogs.clear();
    p.w.BitBtn2->click();
    QCOMPARE(p.dialogs.errors().size(), 0);
    QCOMPARE(dict.distinctionsOf(1, 1), (QList<qint32>{5, 6}));
}

void TestFaults::aShortLockIsWaitedFor()
{
    TestDictionary dict;
    dictionary(dict);
    Program p(dict.folder());
    QVERIFY(p.pick(DefaultSet));
    p.dialogs.clear();
    p.w.LB2->clear();
    p.w.LB2->addItems({QStringLiteral("F5")});

    // Another program holds the write lock for a moment, far shorter than the wait.
    std::atomic<bool> locked = false;
    // The thread opens a connection of its own with the SQLite library, because a Qt database
    // connection may be used only in the thread that created it.
    std::thread other([&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(dict.file().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // Set only after the write lock has been asked for, so that the main thread does not click
        // before the lock stands.
        locked = true;
        // 300 milliseconds against a wait of 2000: the store has to wait, yet has plenty of time
        // left even on a slow machine.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    });
    while (!locked)
        std::this_thread::yield();
    p.w.BitBtn2->click();
    // Joined before the first check, because a failed check returns at once, and destroying a
    // thread that is still joinable ends the whole process.
    other.join();
    QCOMPARE(p.dialogs.errors().size(), 0);
    QCOMPARE(p.texts(), QStringList{"The register was stored"});
    QCOMPARE(dict.distinctionsOf(1, 1), QList<qint32>{5});
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
