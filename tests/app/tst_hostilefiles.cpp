/*
 * Opens the program on dictionary files that another program has changed, that are damaged or that
 * hold very long values, and checks what the user is told and what stays in the file. Such a test
 * fills a TestDictionary with the same small contents, alters it by SQL or by damaging a page, and
 * only then starts a window, or a separate process, on its folder. The results are read from the
 * recorded boxes, the widgets and the database. Where a page is damaged, the connections to the
 * file are closed first. Two table-driven tests need no file and call a text function directly.
 */
#include "ProgramDriver.h"

#include "DBCtrlGrid.h"
#include "DBGrid.h"
#include "DBImage.h"
#include "DBMemo.h"
#include "DatabaseError.h"
#include "DbFixture.h"
#include "FileSafety.h"
#include "Informacion.h"
#include "MainWindowAid.h"
#include "Messages.h"
#include "PictureDecoder.h"
#include "StorageMessages.h"
#include "TestDictionary.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTextEdit>

using DbTest::damagePage;
using DbTest::fillPages;
using DbTest::leafOf;

namespace {

// Three glyphs with their gallery rows, two feature sets, a few distinctions.
void dictionary(TestDictionary &d)
{
    // Feature numbers are counted within their set: feature 1 is Dots in set 1 and Round in set 2.
    // Tests refer to these numbers, so changing one here changes what they expect.
    d.featureSet(1, QStringLiteral("Default Feature Set")).featureSet(2, QStringLiteral("Head signs"));
    d.feature(1, 1, QStringLiteral("Dots"))
        .feature(1, 2, QStringLiteral("Bar"))
        .feature(1, 3, QStringLiteral("Hand"));
    d.feature(2, 1, QStringLiteral("Round"));
    d.entry(1, QStringLiteral("T1"), QStringLiteral("u"), QStringLiteral("u"), QStringLiteral("he"));
    d.entry(2, QStringLiteral("T2"), QStringLiteral("ka"), QStringLiteral("ka"), QStringLiteral("comb"));
    d.entry(3, QStringLiteral("T3"), QStringLiteral("na"), QStringLiteral("na"), QStringLiteral("house"));
    for (int g = 1; g <= 3; ++g)
        d.general(g, QStringLiteral("T%1").arg(g), QStringLiteral("r"), QStringLiteral("t"),
                  QStringLiteral("tr"), QStringLiteral("c"));
    // The arguments are glyph, set and feature. Glyph 1 has Hand (3) and Dots (1) in the first
    // set, stored in that order, and glyph 2 has Bar (2). Tests rely on glyph 1 starting with two
    // rows and on the second row being one of them.
    d.distinction(1, 1, 3).distinction(1, 1, 1).distinction(2, 1, 2);
}

QByteArray digestOf(const QString &file)
{
    // A file that cannot be opened gives an empty array, which differs from any real digest, since
    // SHA-256 yields 32 bytes even for an empty file.
    QFile bytes(file);
    if (!bytes.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(bytes.readAll(), QCryptographicHash::Sha256);
}

// The file's own connection, for what the test reads and sets up once the fixture's is gone.
struct Reader
{
    // The connection name is the same for each Reader, so the tests keep just one alive at a time:
    // one in a block of its own before the damage, another at the end.
    explicit Reader(const QString &file) : connection(QStringLiteral("reader"))
    {
        connection.setDatabaseFile(file);
    }
    int scalar(const QString &sql)
    {
        QSqlQuery query = connection.exec(sql);
        // A query that returns no row gives -1, which a count cannot be, so a failed count is not
        // mistaken for zero rows.
        return query.next() ? query.value(0).toInt() : -1;
    }
    Connection connection;
};

// Stores Bar as the current glyph's features under the first set, as the user does with >> and Save.
void storeBar(TFR_principal &w)
{
    // Works on whatever glyph is current and returns nothing: the caller learns the outcome from
    // the boxes shown and from the database.
    const QString set = QStringLiteral("Default Feature Set");
    w.CB1->setCurrentIndex(w.CB1->findText(set));
    // Setting the index from code does not emit textActivated, which Qt sends only for a user's
    // choice, so the signal is emitted by hand.
    emit w.CB1->textActivated(set);
    // The list is replaced after the set is activated, so that anything the window puts in it on
    // that signal is discarded. For glyph 1 a successful Save turns features 1 and 3 into feature
    // 2 alone.
    w.LB2->clear();
    w.LB2->addItem(QStringLiteral("Bar"));
    w.BitBtn2->click();
}

QString statusOf(ProgramDriver &p)
{
    // The label is looked up by object name, so the name here has to match the one the window
    // gives it.
    return p.w.findChild<QLabel *>(QStringLiteral("listStatus"))->text();
}

} // namespace

// Qt Test runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot of the same name. A test with rows runs once per row, and builds its dictionary and
// window anew where it uses them.
class TestHostileFiles : public QObject
{
    Q_OBJECT
private slots:
    void aForeignTriggerNeverRunsAndIsToldOnce();
    void foreignObjectsText_data();
    void foreignObjectsText();
    void aTableHeldAsAViewIsAnErrorNamingIt_data();
    void aTableHeldAsAViewIsAnErrorNamingIt();
    void aDamagedPageLeavesTheDictionaryReadOnly_data();
    void aDamagedPageLeavesTheDictionaryReadOnly();
    void damageMetWhileReadingIsToldOnce();
    void startUpOnAnUnreadableFileEndsWithTheMessage();
    void aLongCommentIsCutWhereItIsShown();
    void aLongDescriptionIsBrokenIntoLines_data();
    void aLongDescriptionIsBrokenIntoLines();
    void aLongPictureIsReadOnAThreadOfItsOwn();
    void aTextInAnIdentifierIsAnErrorNamingTheRow_data();
    void aTextInAnIdentifierIsAnErrorNamingTheRow();
};

void TestHostileFiles::aForeignTriggerNeverRunsAndIsToldOnce()
{
    TestDictionary dict;
    dictionary(dict);
    // The trigger would empty t_glifos on the first insert into t_distinction, which is what
    // storing a feature does. One save is therefore enough to show whether it ran.
    dict.execAsAnotherProgram(
        QStringLiteral("CREATE TRIGGER wipe AFTER INSERT ON t_distinction BEGIN DELETE FROM t_glifos; END"));
    MainWindowFixture started(dict.folder());
    QStringList notices;
    for (const ScriptedDialogs::Shown &box : started.dialogs.shown())
        notices.append(box.text);
    const QString expected = QStringLiteral("The dictionary file \"%1\" holds 1 trigger added by another "
                                            "program; it is not run.")
                                 .arg(QDir::toNativeSeparators(dict.file()));
    // The whole list is compared, so an additional box of any kind at the start fails the test as
    // well.
    QCOMPARE(notices, QStringList{expected});
    started.dialogs.clear();

    storeBar(started.window());
    QStringList after;
    for (const ScriptedDialogs::Shown &box : started.dialogs.shown())
        after.append(box.text);
    QCOMPARE(after, QStringList{"The register was stored"}); // and no second notice
    // If the trigger had run, this count would be 0 instead of 3.
    QCOMPARE(dict.scalar(QStringLiteral("SELECT count(*) FROM t_glifos")).toInt(), 3);
    // Shows that the save did take place, with 1 and 3 replaced by 2; otherwise the untouched
    // glyphs would prove nothing about the trigger.
    QCOMPARE(dict.distinctionsOf(1, 1), QList<qint32>{2});
}

void TestHostileFiles::foreignObjectsText_data()
{
    QTest::addColumn<int>("triggers");
    QTest::addColumn<int>("views");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
    const int en = int(Language::English);
    const int es = int(Language::Spanish);
    // The rows cover the forms the sentence can take: one object or several, triggers, views or
    // both, in two languages. The verb follows the kind, as a trigger is run and a view is used.
    QTest::newRow("none") << 0 << 0 << en << "";
    QTest::newRow("one trigger")
        << 1 << 0 << en
        << "The dictionary file \"F\" holds 1 trigger added by another program; it is "
           "not run.";
    QTest::newRow("one trigger, Spanish")
        << 1 << 0 << es
        << "El archivo del diccionario \"F\" contiene 1 disparador añadido por otro programa; no se ejecuta.";
    QTest::newRow("triggers")
        << 3 << 0 << en
        << "The dictionary file \"F\" holds 3 triggers added by another program; none of "
           "them is run.";
    QTest::newRow("one view, Spanish")
        << 0 << 1 << es
        << "El archivo del diccionario \"F\" contiene 1 vista añadida por otro programa; no se usa.";
    QTest::newRow("views")
        << 0 << 2 << en
        << "The dictionary file \"F\" holds 2 views added by another program; none of them is "
           "used.";
    QTest::newRow("both")
        << 1 << 2 << en
        << "The dictionary file \"F\" holds 1 trigger and 2 views added by another program; "
           "none of them is run or used.";
    // With both kinds the Spanish participle is the masculine plural, although a view alone takes
    // the feminine. The counts are 2 and 1 here and 1 and 2 above, so that singular and plural are
    // tried for each kind.
    QTest::newRow("both, Spanish")
        << 2 << 1 << es
        << "El archivo del diccionario \"F\" contiene 2 disparadores y 1 vista añadidos "
           "por otro programa; no se ejecuta ni se usa ninguno.";
}

void TestHostileFiles::foreignObjectsText()
{
    QFETCH(int, triggers);
    QFETCH(int, views);
    QFETCH(int, language);
    QFETCH(QString, text);
    // The leading :: is needed because this test has the same name as the function and would hide
    // it inside the class.
    QCOMPARE(::foreignObjectsText(triggers, views, QStringLiteral("F"), Language(language)), text);
}

void TestHostileFiles::aTableHeldAsAViewIsAnErrorNamingIt_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("named");
    // The view returns the same rows under the same name, so reading it would work; only the kind
    // of object tells it from the table.
    QTest::newRow("a view in place of the table")
        << "ALTER TABLE t_refo RENAME TO refo_kept; CREATE VIEW t_refo AS SELECT * FROM refo_kept"
        << "holds t_refo as a view instead of a table";
    QTest::newRow("as a missing table is") << "DROP TABLE t_refo"
                                           << "t_refo";
}

void TestHostileFiles::aTableHeldAsAViewIsAnErrorNamingIt()
{
    QFETCH(QString, change);
    QFETCH(QString, named);
    TestDictionary dict;
    dictionary(dict);
    // Statements are run one at a time. The separator is a semicolon and a blank, so a statement
    // in the rows above must not contain that pair itself.
    for (const QString &statement : change.split(QStringLiteral("; ")))
        dict.execAsAnotherProgram(statement);
    MainWindowFixture started(dict.folder());
    const QList<ScriptedDialogs::Shown> errors = started.dialogs.errors();
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().text.contains(named), qPrintable(errors.first().text));
    // After the error the table is left closed, not opened on the view.
    QVERIFY(!started.dm().TBL_REFO.isOpen());
}

void TestHostileFiles::aDamagedPageLeavesTheDictionaryReadOnly_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("refusal"); // the beginning of the store's error box
    QTest::addColumn<QString>("status");
    // The %1 stays in the row and is filled in by the test, because the file's path is known only
    // once its dictionary exists.
    QTest::newRow("English") << int(Language::English)
                             << "The dictionary file \"%1\" is damaged. Nothing was written to it"
                             << "read-only: the file is damaged";
    QTest::newRow("Spanish") << int(Language::Spanish)
                             << "El archivo del diccionario \"%1\" está dañado. No se escribió nada en él"
                             << "solo lectura: el archivo está dañado";
}

void TestHostileFiles::aDamagedPageLeavesTheDictionaryReadOnly()
{
    QFETCH(int, language);
    QFETCH(QString, refusal);
    QFETCH(QString, status);
    TestDictionary dict;
    dictionary(dict);
    const QString file = dict.file();
    // The dictionary lets go of the file here and the Reader does so at the end of its block, so
    // the page is overwritten while the test holds no connection to it.
    dict.disconnect();
    int leaf = 0;
    {
        // A table another program keeps in the file: nothing of ours reads it, the check does.
        Reader setup(file);
        fillPages(setup.connection, QStringLiteral("notes"));
        leaf = leafOf(setup.connection, QStringLiteral("notes"));
    }
    damagePage(file, leaf);
    // Taken after the damage, so the comparison at the end covers just what the program does to
    // the file.
    const QByteArray before = digestOf(file);

    ProgramDriver p(dict.folder(), ProgramDriver::StartBoxes::Kept);
    // The check of the file runs in the background, so its box is waited for instead of expected
    // at once.
    QTRY_COMPARE(p.dialogs.errors().size(), 1);
    const QString told = p.dialogs.errors().first().text;
    QVERIFY2(
        told.startsWith(StorageMessages::Damaged.text(Language::English).arg(QDir::toNativeSeparators(file))),
        qPrintable(told));
    QVERIFY2(told.contains(QStringLiteral("Restore a copy")), qPrintable(told));
    QVERIFY(p.dm().damaged());
    QVERIFY2(statusOf(p).endsWith(QStringLiteral("read-only: the file is damaged")), qPrintable(statusOf(p)));

    // The language is changed after the damage was told, so the status has to be worded anew from
    // the state that was kept. The first box is in English in both rows.
    p.setLanguage(Language(language));
    QVERIFY2(statusOf(p).endsWith(status), qPrintable(statusOf(p)));
    QCOMPARE(items(p.w.LB2), (QStringList{"Dots", "Hand"})); // what can be read is shown
    p.dialogs.clear();
    storeBar(p.w);
    QCOMPARE(p.dialogs.errors().size(), 1);
    const QString refused = p.dialogs.errors().first().text;
    QVERIFY2(refused.startsWith(refusal.arg(QDir::toNativeSeparators(file))), qPrintable(refused));
    QVERIFY(!p.texts().contains(QStringLiteral("The register was stored")));
    // Called on the data module directly, without the window: the refusal is made there too, and
    // reaches a caller as an exception instead of a box.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, p.dm().addFeatureSet(QStringLiteral("Shapes")));
    QCOMPARE(digestOf(file), before); // nothing written
    Reader after(file);
    // Glyph 1 still has its two rows; a stored Bar would have left one.
    QCOMPARE(after.scalar(QStringLiteral("SELECT count(*) FROM t_distinction WHERE Id_glifo = 1")), 2);
}

void TestHostileFiles::damageMetWhileReadingIsToldOnce()
{
    TestDictionary dict;
    dictionary(dict);
    // Gallery rows over several pages: the gallery reads its last ones as it opens, its table does not.
    for (int g = 4; g <= 60; ++g) {
        dict.glyph(g, QStringLiteral("T%1").arg(g));
        dict.general(g, QStringLiteral("T%1").arg(g), {}, {}, {}, QString(250, QLatin1Char('k')));
    }
    const QString file = dict.file();
    dict.disconnect();
    int leaf = 0;
    {
        Reader setup(file);
        leaf = leafOf(setup.connection, QStringLiteral("t_general"), true);
    }
    damagePage(file, leaf);
    ProgramDriver p(dict.folder(), ProgramDriver::StartBoxes::Kept);
    QTRY_COMPARE(p.dm().fileCheck.result(), FileCheck::Result::Damaged); // the check found it too
    // Leaves time for a second box that might follow the check's result; counting at once could
    // pass before it appeared.
    QTest::qWait(50);
    const QList<ScriptedDialogs::Shown> errors = p.dialogs.errors();
    QCOMPARE(errors.size(), 1); // told where the read met it, and not again
    QVERIFY2(errors.first().text.startsWith(
                 StorageMessages::Damaged.text(Language::English).arg(QDir::toNativeSeparators(file))),
             qPrintable(errors.first().text));
    // SQLite's own word for a damaged file, which shows that the box comes from the read that
    // failed.
    QVERIFY2(errors.first().text.contains(QStringLiteral("malformed")), qPrintable(errors.first().text));
    QTRY_VERIFY2(statusOf(p).endsWith(QStringLiteral("read-only: the file is damaged")),
                 qPrintable(statusOf(p)));

    p.dialogs.clear();
    storeBar(p.w);
    QVERIFY2(p.dialogs.errors().size() == 1, qPrintable(p.texts().join(QStringLiteral(" | "))));
    QVERIFY2(p.dialogs.errors().first().text.contains(QStringLiteral("is damaged")),
             qPrintable(p.dialogs.errors().first().text));
    Reader after(file);
    QCOMPARE(after.scalar(QStringLiteral("SELECT count(*) FROM t_distinction WHERE Id_glifo = 1")), 2);
}

void TestHostileFiles::startUpOnAnUnreadableFileEndsWithTheMessage()
{
    TestDictionary dict;
    dictionary(dict);
    const QString file = dict.file();
    dict.disconnect();
    // In SQLite the first 100 bytes of page 1 are the file header and the tree of the schema table
    // comes right after, so the file is still recognised but its tables cannot be found.
    damagePage(file, 1, 100); // the file's header stays; the list of its tables does not
    // Start-up ends the program here, so it runs as a process of its own, whose exit code and
    // error output can be examined.
    QProcess program;
    // ORVANEL_PROGRAM has to expand to a string literal, as QStringLiteral accepts nothing else.
    program.start(QStringLiteral(ORVANEL_PROGRAM), {QStringLiteral("--data"), dict.folder()});
    // False both when the program could not be started and when it is still running after 30
    // seconds, for instance because a box waits for an answer.
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(program.readAllStandardError());
    QVERIFY2(
        said.contains(StorageMessages::Damaged.text(Language::English).arg(QDir::toNativeSeparators(file))),
        qPrintable(said));
}

void TestHostileFiles::aLongCommentIsCutWhereItIsShown()
{
    TestDictionary dict;
    dictionary(dict);
    QString comment;
    comment.reserve(2000000);
    while (comment.size() < 2000000)
        comment += QStringLiteral("ab ");
    // The loop stops at 2,000,001 characters, the first multiple of three that is long enough, so
    // one is taken off. The text then ends in "ab" and holds no line break of its own.
    comment.truncate(2000000);
    dict.exec(QStringLiteral("UPDATE t_glifos SET Kestrelund = ? WHERE Id_glifo = 2"), {comment});
    // The same comment goes into both tables, since the gallery has rows of its own in t_general.
    dict.exec(QStringLiteral("UPDATE t_general SET Kestrelund = ? WHERE Id_glifo = 2"), {comment});
    ProgramDriver p(dict.folder());
    // 255 is 85 times "ab ", so the cut text ends in a blank before the ellipsis. That blank must
    // be kept for the comparisons to hold.
    const QString cut = comment.left(255) + QChar(0x2026);

    // The grid: the comment's column, shown and as a tip.
    DatasetModel *model = p.w.DBGrid1->datasetModel();
    // Rows count from 0, so row 1 is glyph 2, the one with the long comment.
    const QModelIndex cell = model->index(1, 5);
    QCOMPARE(model->data(cell, Qt::DisplayRole).toString(), cut);
    QCOMPARE(model->data(cell, Qt::ToolTipRole).toString(), cut);

    // The commentary strip of the glyph, once on it.
    p.dm().QueryDM.next();
    QCOMPARE(p.glyph(), 2);
    QVERIFY2(p.w.DBMemo2->toPlainText().endsWith(cut + QLatin1Char(' ')),
             qPrintable(p.w.DBMemo2->toPlainText().right(20)));

    // The gallery's memo of the glyph's panel.
    p.w.PageControl1->setCurrentIndex(1);
    const QString panel = p.w.DBCtrlGrid1->panels().at(1).memo->toPlainText();
    // The cut comment and its closing blank take 257 characters, so the limit of 400 leaves room
    // for the glyph's other texts but not for more of the comment.
    QVERIFY2(panel.endsWith(cut + QLatin1Char(' ')) && panel.size() < 400, qPrintable(panel.left(40)));
    p.w.PageControl1->setCurrentIndex(0);

    // The detail window: every character, in lines it can lay out as it goes.
    QString detail;
    // Set before the click, because the window is modal and the click returns only once it has
    // closed. A check that fails in here leaves just this function; detail then stays empty and
    // the checks after the click fail.
    p.dialogs.onNextModal([&detail](QDialog &) {
        QVERIFY(!FR_INFORMATION->descriptionComplete()); // the first part is there, the rest arrives
        QTRY_VERIFY(FR_INFORMATION->descriptionComplete());
        detail = FR_INFORMATION->RichEdit1->toPlainText();
    });
    p.w.BitBtn1->click();
    QVERIFY(detail.contains(QLatin1Char('\n')));
    // remove() changes detail itself, so the test for a line break has to come before it. With the
    // breaks gone the comment must be there whole.
    QVERIFY(detail.remove(QLatin1Char('\n')).endsWith(QStringLiteral("(KD) ") + comment));

    // Nothing stored changed.
    QCOMPARE(
        dict.scalar(QStringLiteral("SELECT length(Kestrelund) FROM t_glifos WHERE Id_glifo = 2")).toInt(),
        2000000);
}

void TestHostileFiles::aLongDescriptionIsBrokenIntoLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines"); // with longest as is 8 and pieces of 4
    // Exactly 8 characters: the limit itself still counts as short enough.
    QTest::newRow("short enough: as it is") << "ab cd ef" << QStringList{"ab cd ef"};
    // These 12 characters are over the limit. The first piece of 4 ends after its blank, "defg"
    // fills the second, and the next blank begins the third.
    QTest::newRow("after a blank near the end of a piece")
        << "abc defg hij" << QStringList{"abc ", "defg", " hij"};
    QTest::newRow("no blank near: at the piece's end") << "abcdefghij" << QStringList{"abcd", "efgh", "ij"};
    // The emoji takes two QChars, so there are 10 in all. A cut after 4 would split the pair; the
    // first piece therefore stops at 3, and the second holds the pair and "de".
    QTest::newRow("never half a character")
        << QStringLiteral("abc\U0001F600defgh") << QStringList{"abc", QStringLiteral("\U0001F600de"), "fgh"};
}

void TestHostileFiles::aLongDescriptionIsBrokenIntoLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    const QString broken = descriptionForTheBox(text, 8, 4);
    QCOMPARE(broken.split(QLatin1Char('\n')), lines);
    // The removal is done on a copy, since it works in place and broken is const.
    QCOMPARE(QString(broken).remove(QLatin1Char('\n')), text); // every character stays
}

void TestHostileFiles::aLongPictureIsReadOnAThreadOfItsOwn()
{
    TestDictionary dict;
    dictionary(dict);
    const QByteArray picture = bitmapOf(Qt::blue, 1300, 1300);
    // Guards the test itself: a picture at or below this size would not show the reading on
    // another thread.
    QVERIFY(picture.size() > PictureView::ReadAtOnce);
    dict.exec(QStringLiteral("UPDATE t_glifos SET Graph_glifo = ? WHERE Id_glifo = 2"), {picture});
    dict.exec(QStringLiteral("UPDATE t_glifos SET Graph_glifo = ? WHERE Id_glifo = 3"),
              {bitmapOf(Qt::red, 4, 2)});
    ProgramDriver p(dict.folder());
    // A value too long to be a picture the decoder shows is never read at all.
    QCOMPARE(p.dm().DTB_DICCIONARIO.pictureLimit(), PictureDecoder::largestStored());

    p.dm().QueryDM.next();
    QVERIFY(p.w.DBImage1->pictureArriving());
    QVERIFY(p.w.DBImage1->image().isNull()); // nothing of it was read while the window waited
    // Waiting runs the event loop, which lets the finished picture reach the window.
    QTRY_VERIFY(!p.w.DBImage1->pictureArriving());
    QCOMPARE(p.w.DBImage1->image().size(), QSize(1300, 1300));

    // Moved on before it is there: the picture of the row moved to is shown, not the one arriving.
    p.dm().QueryDM.first();
    p.dm().QueryDM.next();
    QVERIFY(p.w.DBImage1->pictureArriving());
    p.dm().QueryDM.next();
    // No waiting here: a picture this small is there as soon as the row is.
    QCOMPARE(p.w.DBImage1->image().size(), QSize(4, 2));
    // Gives the large picture time to arrive late; the size is then compared again to show that it
    // did not replace the small one.
    QTest::qWait(300);
    QCOMPARE(p.w.DBImage1->image().size(), QSize(4, 2));
}

void TestHostileFiles::aTextInAnIdentifierIsAnErrorNamingTheRow_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
    QTest::newRow("English") << int(Language::English)
                             << "Row 2 of t_distinction holds \"x\" in Id_attribute, where a number belongs";
    QTest::newRow("Spanish")
        << int(Language::Spanish)
        << "La fila 2 de t_distinction contiene \"x\" en Id_attribute, donde corresponde un "
           "número";
}

void TestHostileFiles::aTextInAnIdentifierIsAnErrorNamingTheRow()
{
    QFETCH(int, language);
    QFETCH(QString, text);
    TestDictionary dict;
    dictionary(dict);
    // SQLite keeps a text that is not a number as it is, even in a column meant for numbers. Row 2
    // is one of glyph 1's two features in the first set.
    dict.execAsAnotherProgram(QStringLiteral("UPDATE t_distinction SET Id_attribute = 'x' WHERE rowid = 2"));
    ProgramDriver p(dict.folder());
    p.setLanguage(Language(language));
    p.dialogs.clear();
    // Glyphs 1 and 2 compared: glyph 1's features are read.
    const auto cell = [&p](int row) {
        return p.w.DBGrid1->visualRect(p.w.DBGrid1->model()->index(row, 1)).center();
    };
    QTest::mouseClick(p.w.DBGrid1->viewport(), Qt::LeftButton, {}, cell(0));
    // The plain click selects glyph 1 alone and Ctrl adds glyph 2. In the other order the plain
    // click would drop the first choice.
    QTest::mouseClick(p.w.DBGrid1->viewport(), Qt::LeftButton, Qt::ControlModifier, cell(1));
    QTest::mouseClick(p.w.findChild<QPushButton *>(QStringLiteral("compareFeatures")), Qt::LeftButton);
    QCOMPARE(p.dialogs.errors().size(), 1);
    QVERIFY2(p.dialogs.errors().first().text.startsWith(text), qPrintable(p.dialogs.errors().first().text));

    // The check of the set, read in the background, meets it too and says so in the same words.
    QString note;
    // Again set before the click that opens the modal window. The note is waited for inside it,
    // because the check is still running when the window appears.
    p.dialogs.onNextModal([&note](QDialog &window) {
        auto *label = window.findChild<QLabel *>(QStringLiteral("setCheckNote"));
        QTRY_VERIFY(label->text().contains(QStringLiteral("t_distinction")));
        note = label->text();
    });
    QTest::mouseClick(p.w.findChild<QPushButton *>(QStringLiteral("checkSet")), Qt::LeftButton);
    QVERIFY2(note.contains(text), qPrintable(note));

    // The glyph's features are stored as they are shown, none under a feature 0.
    p.dialogs.clear();
    // A plain click makes glyph 1 the only one selected and the current one again, which is the
    // glyph storeBar() saves.
    QTest::mouseClick(p.w.DBGrid1->viewport(), Qt::LeftButton, {}, cell(0));
    storeBar(p.w);
    // The stored message has to be the only box, so the row with the text does not stop the save
    // or bring its error up again.
    QVERIFY2(p.texts() == QStringList{MainMessages::Stored.text(Language(language))},
             qPrintable(p.texts().join(QStringLiteral(" | "))));
    // Qt turns a text that is not a number into 0, so an unchecked conversion of "x" would show up
    // here.
    QCOMPARE(dict.scalar(QStringLiteral("SELECT count(*) FROM t_distinction WHERE Id_attribute = 0")).toInt(),
             0);
    QCOMPARE(dict.distinctionsOf(1, 1), QList<qint32>{2});
}

// Supplies main() with a QApplication, which the widgets need. The .moc file is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"
