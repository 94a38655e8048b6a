/*
 * Checks the conversion of a folder of Paradox tables into diccionario.sqlite, which a child
 * process does while the caller shows its progress. Most tests fill a temporary folder with
 * tables, pass it with a child program to convertParadoxTablesIfNeeded, and compare the thrown
 * message, the files left behind and the dialogs recorded. The child is either the real program or
 * a shell script that prints the same "@" progress lines, so that cancels and crashes come at a
 * fixed point. init() installs the recording dialogs and cleanup() takes them away again, along
 * with the message language that a test may have set. Two tests start the whole program instead
 * and read its standard error.
 */
#include "DatabaseError.h"
#include "FixedLanguage.h"
#include "Message.h"
#include "ParadoxConversion.h"
#include "ParadoxExport.h"
#include "ParadoxTable.h"
#include "ScriptedDialogs.h"
#include "Startup.h"
#include "TestDictionary.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Builds a small dictionary with one text entry, one glyph entry, a feature set, a feature and a
// mark, then exports it into target. The non-ASCII text and the red bitmap make the tables carry
// more than plain letters and numbers.
void exportDictionary(const QString &target)
{
    TestDictionary dictionary;
    dictionary.entry(1, "T1", "ba", "u", QString::fromUtf8("señor"), QString::fromUtf8("comentario «uno»"))
        .glyph(2, "T2", "", bitmapOf(Qt::red, 20, 20))
        .featureSet(1, "Default Feature Set")
        .feature(1, 1, "line")
        .distinction(1, 1, 1);
    // The dictionary's connection is given up first, because the export opens the folder by its
    // path and not through this object.
    dictionary.disconnect();
    ParadoxExport::exportFolder(dictionary.folder(), target);
}

// A stand-in for the program that runs command as a shell script.
QString script(const QTemporaryDir &dir, const QByteArray &command)
{
    // The script lives in a folder of its own, not in the one being converted, where it would show
    // up in the comparisons of filesOf().
    const QString path = dir.filePath(QStringLiteral("child.sh"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The child gets the folder to convert as its second argument, which is why the commands below
    // write to "$2/...". What they echo to standard output is read as progress, and what they send
    // to >&2 as error output.
    file.write("#!/bin/sh\n" + command + "\n");
    file.close();
    // Without the execute bit the script could not be started as a program. The file is closed
    // before that, so that its whole text is on disk and no open write handle blocks its start.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A file that cannot be opened gives the word "unreadable" instead of an empty array, so that a
// comparison can tell it from an empty file.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
}

// Every file of a folder with a fingerprint of its bytes.
QMap<QString, QByteArray> filesOf(const QString &folder)
{
    // The map is sorted by name, so two snapshots compare equal whatever order the folder lists
    // its files in. A file added, removed, renamed or changed by one byte makes them differ.
    QMap<QString, QByteArray> files;
    const QDir dir(folder);
    // Hidden files count too, so a leftover whose name starts with a dot is noticed. Subfolders
    // are not entered.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        files.insert(
            name, QCryptographicHash::hash(contentOf(dir.filePath(name)), QCryptographicHash::Sha1).toHex());
    return files;
}

// Runs the conversion and gives the message of the error it threw. The tests take an empty string
// to mean that nothing was thrown, so success is written as a comparison with QString().
QString conversionError(const QString &folder, const QString &program)
{
    return errorOf([&] { convertParadoxTablesIfNeeded(folder, program); });
}

// Three of the eight tables, 4, 2 and 3 rows: t_attributes (the fifth), t_distinction and t_usuarios.
void writeThreeTables(const QString &folder)
{
    const QDir dir(folder);
    TableWriter features(dir.filePath("t_attributes.db"), {{"Id_usuario", PxType::Long, 4},
                                                           {"Id_attribute", PxType::Long, 4},
                                                           {"Attribute", PxType::Alpha, 60}});
    // Four features of set 1, with the ids 1 to 4. A test that counts progress steps relies on
    // these row counts, so a row added here changes its expected values too.
    for (int id = 1; id <= 4; ++id)
        features.append({1, id, QByteArray("feature ") + QByteArray::number(id)});
    features.finish();
    TableWriter marks(
        dir.filePath("t_distinction.db"),
        {{"Id_glifo", PxType::Long, 4}, {"Id_usuario", PxType::Long, 4}, {"Id_attribute", PxType::Long, 4}});
    marks.append({1, 1, 1});
    marks.append({1, 1, 2});
    marks.finish();
    TableWriter sets(dir.filePath("t_usuarios.DB"),
                     {{"Id_usuario", PxType::Long, 4}, {"Usuario", PxType::Alpha, 50}});
    sets.append({1, QByteArray("Default Feature Set")});
    sets.append({2, QByteArray("Second")});
    sets.append({3, QByteArray("Third")});
    sets.finish();
}

// The form in which messages name a path: absolute and with the separators of the platform. It
// works on the text of the path alone, so it serves for files as well as folders, whether they
// exist or not.
QString native(const QString &path)
{
    return QDir::toNativeSeparators(QDir(path).absolutePath());
}

} // namespace

// Qt Test runs the private slots in the order of their declaration on a single object. The tests
// therefore share m_dialogs, and nothing recorded by one may reach the next.
class TestConversion : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test finds init() and cleanup() by name and calls them around each test function, and
    // around each data row of a function that has rows.
    void init();
    void cleanup();
    void convertsInAChildProcess();
    void childNeedsNoDisplay();
    void refusedRowsAreTold();
    void leavesADictionaryAlone();
    void cancelStopsTheChild();
    void lateCancelKeepsTheFinishedDatabase();
    // A slot whose name ends in _data fills the rows for the test function of the same name. The
    // pair is matched by name, so both must be renamed together.
    void progressTextsFollowTheLanguage_data();
    void progressTextsFollowTheLanguage();
    void scriptedCancelWritesNothing_data();
    void scriptedCancelWritesNothing();
    void failuresOfTheChild_data();
    void failuresOfTheChild();
    void damagedTableIsAnError();
    void programConvertsOnOpening();
    void overallBarOverEveryTable_data();
    void overallBarOverEveryTable();
    void overallBarMovesByPercents();
    void noticeAfterTheConversion_data();
    void noticeAfterTheConversion();
    void lateCancelShowsNoNotice();
    void cancelIsToldAsInformation_data();
    void cancelIsToldAsInformation();
    void noticeGoesToStandardErrorWithoutAScreen();

private:
    // Takes the place of the real dialogs: it records boxes, questions, progress windows and
    // opened files, and plays the presses and cancels that a test has planned.
    ScriptedDialogs m_dialogs;
};

void TestConversion::init()
{
    // The conversion asks for its dialogs through this global setting, so it has to be in place
    // before a test starts one. The clearing drops records and planned presses of the test before.
    setDialogs(&m_dialogs);
    m_dialogs.clear();
}

void TestConversion::cleanup()
{
    // Runs after a failed test too, where a QCOMPARE has left the function early. The language
    // source is a local object of the test, so the pointer to it must not stay behind for the next
    // one.
    setDialogs(nullptr);
    setMessageLanguage(nullptr);
}

void TestConversion::convertsInAChildProcess()
{
    QTemporaryDir folder;
    exportDictionary(folder.path());
    const QMap<QString, QByteArray> before = filesOf(folder.path());
    // Nine files before the start. This makes sure that the export wrote something, as the
    // comparison at the end would also hold for two empty folders.
    QCOMPARE(before.size(), 9);
    // ORVANEL_PROGRAM is a macro that has to expand to a quoted string, since QStringLiteral takes
    // nothing else. Here the real program is the child, so both sides of the progress channel are
    // put to the test.
    QCOMPARE(conversionError(folder.path(), QStringLiteral(ORVANEL_PROGRAM)), QString());
    QVERIFY(QFile::exists(folder.filePath("diccionario.sqlite")));
    QVERIFY(QFile::exists(folder.filePath("import-report.txt")));
    // The database is built under the name with .part and has its final name only when complete. A
    // .part file left after a success would mean that this last step went wrong.
    QVERIFY(!QFile::exists(folder.filePath("diccionario.sqlite.part")));
    // The two files that the conversion adds are taken out of the second snapshot, so what remains
    // must match the first one exactly.
    QMap<QString, QByteArray> after = filesOf(folder.path());
    after.remove("diccionario.sqlite");
    after.remove("import-report.txt");
    QCOMPARE(after, before); // the Paradox files exactly as they were, and nothing else
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TestConversion::childNeedsNoDisplay()
{
    // A program started on a desktop passes its platform on; the child must not try to open a display.
    QTemporaryDir folder;
    exportDictionary(folder.path());
    QTemporaryDir bin;
    // The script writes the platform name it was given into the database file. That file serves as
    // the result, and its presence makes the conversion count as successful.
    const QString program = script(bin, "echo \"$QT_QPA_PLATFORM\" > \"$2/diccionario.sqlite\"");
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", "xcb");
    const QString error = conversionError(folder.path(), program);
    // Put back before the first comparison: a failing QCOMPARE returns at once and would leave
    // "xcb" set for the tests that follow.
    qputenv("QT_QPA_PLATFORM", platform);
    QCOMPARE(error, QString());
    QCOMPARE(contentOf(folder.filePath("diccionario.sqlite")), QByteArray("offscreen\n"));
}

void TestConversion::refusedRowsAreTold()
{
    QTemporaryDir folder;
    exportDictionary(folder.path());
    // The exported table is removed and written anew with two rows of the same id. The second one,
    // "Twice", breaks the uniqueness of the id and is the one row refused.
    QVERIFY(QFile::remove(folder.filePath("t_usuarios.DB")));
    TableWriter sets(folder.filePath("t_usuarios.DB"),
                     {{"Id_usuario", PxType::Long, 4}, {"Usuario", PxType::Alpha, 50}});
    sets.append({1, QByteArray("Default Feature Set")});
    sets.append({1, QByteArray("Twice")});
    sets.finish();
    // A refused row is no failure: nothing is thrown, and the user is told in a box. The 9 rows in
    // its text include the refused one.
    QCOMPARE(conversionError(folder.path(), QStringLiteral(ORVANEL_PROGRAM)), QString());
    QCOMPARE(m_dialogs.shown().size(), 1);
    QCOMPARE(
        m_dialogs.shown()[0].text,
        QStringLiteral("The Paradox tables are converted, but 1 of their 9 rows were refused. The report %1 "
                       "lists every refused row with its reason.")
            .arg(QDir::toNativeSeparators(folder.filePath("import-report.txt"))));
}

void TestConversion::leavesADictionaryAlone()
{
    TestDictionary dictionary;
    // The connection is closed before the file is read, so that the bytes taken now are the final
    // ones and a later difference can come from the conversion alone.
    dictionary.disconnect();
    // The Paradox tables are put beside the existing database. There is something to convert,
    // then, and it is the database that has to keep the conversion from starting.
    exportDictionary(dictionary.folder());
    const QByteArray before = [&] {
        QFile file(dictionary.file());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // Not even started: a program that does not exist would fail.
    QCOMPARE(conversionError(dictionary.folder(), QStringLiteral("/nonexistent/orvanel")), QString());
    QFile file(dictionary.file());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

namespace {

// What the program's own progress window showed.
struct ShownWindow
{
    QString name;
    QString caption;
    QString barName;
};

// Runs the conversion with program and the program's own progress window, and presses its Cancel once the
// first table is shown.
QString cancelledConversion(const QString &folder, const QString &program, bool &clicked,
                            ShownWindow *shown = nullptr)
{
    // Takes away the recording dialogs that init() installed, so that the real QProgressDialog
    // appears. cleanup() sets the same null pointer again, which does no harm.
    setDialogs(nullptr);
    clicked = false;
    QTimer poll;
    // The lambda holds references to locals and parameters of this function. That works because
    // poll is a local too: it is destroyed on return, and its timeouts end with it.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget());
        if (!dialog || clicked || !dialog->labelText().startsWith("Table 1 of 8: t_glifos.DB, 2 rows"))
            return;
        // Set before the click, since handling the click can run events and bring this timer round
        // again. The caller checks it to be sure that the cancel came from here and not from the
        // time limit below.
        clicked = true;
        if (shown) {
            // The names are copied as text now, while the window exists. It is gone by the time
            // the caller compares them.
            const auto *bar = dialog->findChild<QProgressBar *>();
            *shown = {dialog->objectName(), dialog->windowTitle(), bar ? bar->accessibleName() : QString()};
        }
        const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
        if (!buttons.isEmpty())
            QTest::mouseClick(buttons.first(), Qt::LeftButton);
    });
    poll.start(10);
    // A way out after 20 seconds if the awaited label does not appear. The lambda captures
    // nothing, as it may fire when this function has long returned.
    QTimer::singleShot(20000, [] {
        if (auto *dialog = qobject_cast<QProgressDialog *>(QApplication::activeModalWidget()))
            dialog->cancel(); // never hang
    });
    return conversionError(folder, program);
}

} // namespace

void TestConversion::cancelStopsTheChild()
{
    QTemporaryDir folder;
    exportDictionary(folder.path());
    QTemporaryDir bin;
    // The line "@table 0 8 2 t_glifos.DB" gives the index from 0, the number of tables, the rows
    // and the name, and is shown as "Table 1 of 8: t_glifos.DB, 2 rows". With exec the sleep takes
    // over the shell's process, so stopping the child leaves no sleep running on its own.
    const QString program = script(bin, "touch \"$2/diccionario.sqlite.part\"\n"
                                        "echo '@table 0 8 2 t_glifos.DB'\nexec sleep 30");
    bool clicked = false;
    ShownWindow shown;
    const QString error = cancelledConversion(folder.path(), program, clicked, &shown);
    QVERIFY(clicked);
    // The .part file that the child had begun has to go as well: the child is stopped in its sleep
    // and cannot tidy up, so this falls to the side that cancelled.
    QVERIFY2(error.contains("was cancelled; no dictionary database was written"), qPrintable(error));
    QVERIFY(!QFile::exists(folder.filePath("diccionario.sqlite")));
    QVERIFY(!QFile::exists(folder.filePath("diccionario.sqlite.part")));
    QCOMPARE(shown.name, QStringLiteral("ParadoxConversion"));
    QCOMPARE(shown.caption, QStringLiteral("Converting the Paradox tables"));
    QCOMPARE(shown.barName, QStringLiteral("Rows converted of the current table"));
}

void TestConversion::lateCancelKeepsTheFinishedDatabase()
{
    QTemporaryDir folder;
    exportDictionary(folder.path());
    QTemporaryDir bin;
    // The finished database is written before the "@table" line that triggers the cancel. The
    // order matters: the file is then certain to be there when the button is pressed.
    const QString program = script(bin, "echo done > \"$2/diccionario.sqlite\"\n"
                                        "echo '@table 0 8 2 t_glifos.DB'\nexec sleep 30");
    bool clicked = false;
    // The cancel brings no error here, unlike in the test above. What decides is whether
    // diccionario.sqlite exists once the child has stopped, not how the child ended.
    QCOMPARE(cancelledConversion(folder.path(), program, clicked), QString());
    QVERIFY(clicked);
    QFile database(folder.filePath("diccionario.sqlite"));
    QVERIFY(database.open(QIODevice::ReadOnly));
    QCOMPARE(database.readAll(), QByteArray("done\n"));
}

void TestConversion::progressTextsFollowTheLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("caption");
    // The first label is the one shown while the child starts. After it comes one for each
    // "@table" line; the "@open" lines in the script add none.
    QTest::addColumn<QStringList>("labels"); // %1: the folder
    QTest::addColumn<QString>("barName");
    QTest::addColumn<QString>("refused"); // %1: the report
    QTest::newRow("English")
        << int(Language::English) << "Converting the Paradox tables"
        << QStringList{"Converting the Paradox tables in %1", "Table 1 of 8: t_glifos.DB, 2 rows",
                       "Table 2 of 8: t_refo.DB, 5 rows"}
        << "Rows converted of the current table"
        << "The Paradox tables are converted, but 1 of their 9 rows were refused. The report %1 lists every "
           "refused row with its reason.";
    QTest::newRow("Spanish")
        << int(Language::Spanish) << "Convirtiendo las tablas de Paradox"
        << QStringList{"Convirtiendo las tablas de Paradox de %1", "Tabla 1 de 8: t_glifos.DB, 2 filas",
                       "Tabla 2 de 8: t_refo.DB, 5 filas"}
        << "Filas convertidas de la tabla actual"
        << QString::fromUtf8("Las tablas de Paradox están convertidas, pero se rechazaron 1 de sus 9 filas. "
                             "El informe %1 enumera cada fila rechazada con su motivo.");
}

void TestConversion::progressTextsFollowTheLanguage()
{
    QFETCH(int, language);
    QFETCH(QString, caption);
    QFETCH(QStringList, labels);
    QFETCH(QString, barName);
    QFETCH(QString, refused);
    QTemporaryDir folder;
    exportDictionary(folder.path());
    QTemporaryDir bin;
    // There is no "@total" line, so the bar counts the rows of the current table and starts over
    // with the next: its maximum is 2 for t_glifos.DB and then 5 for t_refo.DB. The summary "9 1"
    // means 9 rows read and 1 refused, and it need not agree with the rows echoed before.
    const QString program = script(bin, "echo '@open 0 8 t_glifos.DB'\necho '@table 0 8 2 t_glifos.DB'\n"
                                        "echo '@rows 1 2'\necho '@rows 2 2'\n"
                                        "echo '@open 1 8 t_refo.DB'\necho '@table 1 8 5 t_refo.DB'\n"
                                        "echo '@rows 5 5'\necho '@summary 9 1'\n"
                                        "echo done > \"$2/diccionario.sqlite\"");
    // The source has to outlive the conversion, because setMessageLanguage() is given its address.
    const FixedLanguage source(static_cast<Language>(language));
    setMessageLanguage(&source);
    QCOMPARE(conversionError(folder.path(), program), QString());

    // The folder is a new one on each run, so its name can be filled in only here. The other
    // labels have no placeholder.
    labels[0] = labels[0].arg(QDir::toNativeSeparators(folder.path()));
    QCOMPARE(m_dialogs.progressShown().size(), 1);
    const ScriptedDialogs::ProgressShown progress = m_dialogs.progressShown().first();
    QCOMPARE(progress.window.name, QStringLiteral("ParadoxConversion"));
    QCOMPARE(progress.window.caption, caption);
    QCOMPARE(progress.window.barName, barName);
    QCOMPARE(progress.labels, labels);
    // The window is recorded as it was last seen: the 5 rows of the second table, all of them
    // done.
    QCOMPARE(progress.maximum, 5);
    QCOMPARE(progress.value, 5);
    QVERIFY(!progress.open);
    QVERIFY(!progress.cancelled);
    // The refused rows are told under the window's caption, in the same language.
    QCOMPARE(m_dialogs.shown().size(), 1);
    QCOMPARE(m_dialogs.shown()[0].caption, caption);
    QCOMPARE(m_dialogs.shown()[0].text,
             refused.arg(QDir::toNativeSeparators(folder.filePath("import-report.txt"))));
}

void TestConversion::scriptedCancelWritesNothing_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("cancelAt");
    // The label shown before any table was announced, so the cancel meets a child that may not
    // have printed anything yet.
    QTest::newRow("while starting") << int(Language::English) << "Converting the Paradox tables in ";
    QTest::newRow("at the first table") << int(Language::English) << "Table 1 of 8: t_glifos.DB";
    QTest::newRow("at the first table, Spanish") << int(Language::Spanish) << "Tabla 1 de 8: t_glifos.DB";
}

void TestConversion::scriptedCancelWritesNothing()
{
    QFETCH(int, language);
    QFETCH(QString, cancelAt);
    QTemporaryDir folder;
    exportDictionary(folder.path());
    const QMap<QString, QByteArray> before = filesOf(folder.path());
    QTemporaryDir bin;
    // A child that has begun its file and then waits: only a cancel ends it in time.
    const QString program = script(bin, "touch \"$2/diccionario.sqlite.part\"\n"
                                        "echo '@open 0 8 t_glifos.DB'\necho '@table 0 8 2 t_glifos.DB'\n"
                                        "echo '@rows 1 2'\nexec sleep 30");
    const FixedLanguage source(static_cast<Language>(language));
    setMessageLanguage(&source);
    // Planned in advance: the recording dialogs cancel by themselves as soon as a label with this
    // text is shown. The text must therefore be in the language of the row.
    m_dialogs.cancelProgressAt(cancelAt);
    const QString error = conversionError(folder.path(), program);
    // The message of the exception is in English for the Spanish row too. Its translation comes
    // later, when tellStartFailure() puts it into a box.
    QCOMPARE(error,
             QStringLiteral("The conversion of the Paradox tables in \"%1\" was cancelled; no dictionary "
                            "database was written")
                 .arg(QDir::toNativeSeparators(folder.path())));
    QCOMPARE(m_dialogs.progressShown().size(), 1);
    QVERIFY(m_dialogs.progressShown().first().cancelled);
    QVERIFY(!m_dialogs.progressShown().first().open);
    QCOMPARE(filesOf(folder.path()),
             before); // no database, nothing half-written, the Paradox files as they were
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TestConversion::failuresOfTheChild_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("expected"); // %1: the folder
    // Output that Qt and the system print on their own. It must not end up in the message, so it
    // is mixed into several rows.
    const QByteArray noise =
        "echo 'QStandardPaths: XDG_RUNTIME_DIR not set, defaulting to /tmp/runtime-x' >&2\n";
    // The line that starts with "orvanel: " is picked from among the others, and its prefix is
    // dropped.
    QTest::newRow("error among other output")
        << noise + "echo 'orvanel: \"/x/t_refo.DB\" is truncated' >&2\necho 'QFont: noise' >&2\nexit 1"
        << "\"/x/t_refo.DB\" is truncated";
    // Here the message comes both ways, cut short on standard error. The complete "@error" line is
    // the one that counts.
    QTest::newRow("error on the progress channel")
        << noise +
               "echo '@error \"/x/t_refo.DB\" is truncated'\necho 'orvanel: \"/x/t_refo.DB\" is' >&2\nexit 1"
        << "\"/x/t_refo.DB\" is truncated";
    // The shell sends the signal to itself, so the child ends by a crash and not with an exit
    // code. The text before it has no "orvanel: " prefix and so does not become the message.
    const QByteArray crash = "echo '*** stack smashing detected ***: terminated' >&2\nkill -SEGV $$";
    // The place of a crash is worked out from the last progress lines. "@rows 2 5" says that 2 of
    // 5 rows were finished, so the child was busy with row 3.
    QTest::newRow("crash while reading a row")
        << "touch \"$2/diccionario.sqlite.part\"\necho '@open 0 8 t_glifos.DB'\necho '@table 0 8 2 "
           "t_glifos.DB'\n"
           "echo '@rows 1 2'\necho '@rows 2 2'\necho '@open 1 8 t_refo.DB'\necho '@table 1 8 5 t_refo.DB'\n"
           "echo '@rows 1 5'\necho '@rows 2 5'\n" +
               noise + crash
        << "The conversion of the Paradox tables in \"%1\" broke off while reading t_refo.DB, row 3; no "
           "dictionary database was written";
    // After "@open" without a "@table" the number of rows is not known yet, so the crash is put
    // down to opening the table. The table before it, complete with 1 of 1 rows, is not blamed.
    QTest::newRow("crash while opening a table")
        << "echo '@open 0 8 t_glifos.DB'\necho '@table 0 8 1 t_glifos.DB'\necho '@rows 1 1'\n"
           "echo '@open 1 8 t_refo.DB'\n" +
               crash
        << "The conversion of the Paradox tables in \"%1\" broke off while opening t_refo.DB; no dictionary "
           "database was written";
    // With 1 of 1 rows done there is no next row to name, so the message says "after reading"
    // instead of giving a row 2.
    QTest::newRow("crash after the last row")
        << "echo '@open 7 8 t_general.db'\necho '@table 7 8 1 t_general.db'\necho '@rows 1 1'\n" + crash
        << "The conversion of the Paradox tables in \"%1\" broke off after reading t_general.db; no "
           "dictionary database was written";
    QTest::newRow("crash before any table")
        << crash
        << "The conversion of the Paradox tables in \"%1\" broke off; no dictionary database was written";
    QTest::newRow("silent failure") << noise + "exit 3"
                                    << "The conversion of the Paradox tables in \"%1\" failed";
    // An empty command stands for a program that does not exist; the test then passes a path at
    // which no file was written.
    QTest::newRow("no program") << QByteArray()
                                << "The conversion of the Paradox tables in \"%1\" cannot start: ";
}

void TestConversion::failuresOfTheChild()
{
    QFETCH(QByteArray, command);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    exportDictionary(folder.path());
    QTemporaryDir bin;
    const QString program = command.isEmpty() ? bin.filePath("missing") : script(bin, command);
    const QString error = conversionError(folder.path(), program);
    // The rows that quote the child's own message have no placeholder, and QString::arg() would
    // print a warning for them.
    const QString whole =
        expected.contains("%1") ? expected.arg(QDir::toNativeSeparators(folder.path())) : expected;
    if (command.isEmpty()) // the rest is the system's own reason
        QVERIFY2(error.startsWith(whole) && error.size() > whole.size(), qPrintable(error));
    else
        QCOMPARE(error, whole);
    // Holds for each kind of failure, also for the row whose child left a .part file behind when
    // it crashed.
    QVERIFY(!QFile::exists(folder.filePath("diccionario.sqlite")));
    QVERIFY(!QFile::exists(folder.filePath("diccionario.sqlite.part")));
}

void TestConversion::damagedTableIsAnError()
{
    QTemporaryDir folder;
    exportDictionary(folder.path());
    QFile table(folder.filePath("t_refo.DB"));
    // The data starts after a header of 2048 bytes and 6 bytes of block header, so the record of
    // 259 bytes should end at 2048 + 6 + 259 = 2313. Cut to 2048 + 6 + 100 = 2154 bytes, the file
    // ends inside it. Both numbers appear in the message below.
    QVERIFY(table.resize(2048 + 6 + 100)); // inside its only record, of 259 bytes
    const QString error = conversionError(folder.path(), QStringLiteral(ORVANEL_PROGRAM));
    QCOMPARE(error,
             QStringLiteral("\"%1\" is truncated: the records of data block 1 end at byte 2313, the file "
                            "has 2154 bytes")
                 .arg(QDir::toNativeSeparators(folder.filePath("t_refo.DB"))));
    QVERIFY(!QFile::exists(folder.filePath("diccionario.sqlite")));
    // There is no report either: one damaged table ends the whole conversion, unlike a refused
    // row, which is listed while the rest goes on.
    QVERIFY(!QFile::exists(folder.filePath("import-report.txt")));
}

void TestConversion::programConvertsOnOpening()
{
    QTemporaryDir folder;
    exportDictionary(folder.path());
    QProcess program;
    program.start(QStringLiteral(ORVANEL_PROGRAM),
                  {"--data", folder.path(), "--screenshot", folder.filePath("window.png")});
    // The exit code means something only once the process has ended, so this wait comes before it
    // is looked at.
    QVERIFY(program.waitForFinished(60000));
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(program.exitCode() == 0, qPrintable(errors));
    QVERIFY(QFile::exists(folder.filePath("diccionario.sqlite")));
    QVERIFY(QFile::exists(folder.filePath("window.png")));
    // Without a screen the progress goes to standard error, a line for each label.
    QVERIFY2(
        errors.contains(
            QStringLiteral("orvanel: Converting the Paradox tables: Converting the Paradox tables in %1\n")
                .arg(QDir::toNativeSeparators(folder.path()))),
        qPrintable(errors));
    QVERIFY2(errors.contains(QStringLiteral("orvanel: Table 1 of 8: t_glifos.DB, 2 rows\n")),
             qPrintable(errors));
    // Name and row count of the last table are left open, as the test is about the progress
    // reaching table 8. The line break in front makes sure that the text starts a line of its own.
    QVERIFY2(
        errors.contains(QRegularExpression(QStringLiteral("\norvanel: Table 8 of 8: \\S+, \\d+ rows\n"))),
        qPrintable(errors));
}

void TestConversion::overallBarOverEveryTable_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("barName");
    QTest::addColumn<QStringList>("labels"); // after the first one
    QTest::newRow("English") << int(Language::English) << "Rows converted of all the tables"
                             << QStringList{"Table 5 of 8: t_attributes.db, 4 rows",
                                            "Table 6 of 8: t_distinction.db, 2 rows",
                                            "Table 7 of 8: t_usuarios.DB, 3 rows"};
    QTest::newRow("Spanish") << int(Language::Spanish) << "Filas convertidas de todas las tablas"
                             << QStringList{"Tabla 5 de 8: t_attributes.db, 4 filas",
                                            "Tabla 6 de 8: t_distinction.db, 2 filas",
                                            "Tabla 7 de 8: t_usuarios.DB, 3 filas"};
}

void TestConversion::overallBarOverEveryTable()
{
    QFETCH(int, language);
    QFETCH(QString, barName);
    QFETCH(QStringList, labels);
    QTemporaryDir folder;
    writeThreeTables(folder.path());
    const FixedLanguage source(static_cast<Language>(language));
    setMessageLanguage(&source);
    QCOMPARE(conversionError(folder.path(), QStringLiteral(ORVANEL_PROGRAM)), QString());

    QCOMPARE(m_dialogs.progressShown().size(), 1);
    const ScriptedDialogs::ProgressShown progress = m_dialogs.progressShown().first();
    QCOMPARE(progress.labels.mid(1), labels);
    QCOMPARE(progress.barName, barName);
    QCOMPARE(progress.maximum, 9); // 4 + 2 + 3, from the start
    // Each table goes on from where the one before ended.
    QCOMPARE(progress.values, (QList<int>{0, 0, 1, 2, 3, 4, 4, 5, 6, 6, 7, 8, 9, 9}));
}

void TestConversion::overallBarMovesByPercents()
{
    QTemporaryDir folder;
    exportDictionary(folder.path());
    QTemporaryDir bin;
    // The "@total" line, sent before the first table, makes the bar run over all 300 rows instead
    // of starting over with each table.
    const QString program = script(bin, "echo '@total 300'\n"
                                        "echo '@open 0 8 t_glifos.DB'\necho '@table 0 8 100 t_glifos.DB'\n"
                                        "for i in $(seq 1 100); do echo \"@rows $i 100\"; done\n"
                                        "echo '@open 1 8 t_refo.DB'\necho '@table 1 8 200 t_refo.DB'\n"
                                        "for i in $(seq 1 200); do echo \"@rows $i 200\"; done\n"
                                        "echo '@summary 300 0'\necho done > \"$2/diccionario.sqlite\"");
    QCOMPARE(conversionError(folder.path(), program), QString());
    const ScriptedDialogs::ProgressShown progress = m_dialogs.progressShown().first();
    QCOMPARE(progress.maximum, 300);
    // One percent of 300 rows is 3 rows, so of the 300 "@rows" lines only those that reach a new
    // percent move the bar: 3, 6, 9 and so on up to 99.
    QList<int> expected{0, 0};
    for (int value = 3; value <= 99; value += 3)
        expected.append(value);
    // Row 100 is still in the 33rd percent, yet it is shown because it ends its table. Counting
    // goes on from there, and the next new percent comes at 102, which is 34 of 100.
    expected << 100 << 100; // the end of the first table, and the start of the second
    for (int value = 102; value <= 300; value += 3)
        expected.append(value);
    // The last row has already brought the bar to 300; this is the closing value set once more at
    // the end.
    expected.append(300);
    QCOMPARE(progress.values, expected);
}

void TestConversion::noticeAfterTheConversion_data()
{
    QTest::addColumn<int>("language");
    // The index of the button in the notice: 0 opens the report, 1 is OK.
    QTest::addColumn<int>("pressed"); // -1: the box is left without a choice
    QTest::addColumn<bool>("openWorks");
    // Tells whether opening was tried, not whether it worked. The rows without an application for
    // the report expect the attempt and then an error.
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("error"); // %1: the report

    QTest::newRow("report opened") << int(Language::English) << 0 << true << true << QString();
    QTest::newRow("OK") << int(Language::English) << 1 << true << false << QString();
    QTest::newRow("left without a choice") << int(Language::English) << -1 << true << false << QString();
    QTest::newRow("no application for the report")
        << int(Language::English) << 0 << false << true
        << "The report %1 cannot be opened: no application for it was found.";
    QTest::newRow("Spanish, report opened") << int(Language::Spanish) << 0 << true << true << QString();
    QTest::newRow("Spanish, no application for the report")
        << int(Language::Spanish) << 0 << false << true
        << QString::fromUtf8("No se puede abrir el informe %1: no se encontró ninguna aplicación para él.");
}

void TestConversion::noticeAfterTheConversion()
{
    QFETCH(int, language);
    QFETCH(int, pressed);
    QFETCH(bool, openWorks);
    QFETCH(bool, opened);
    QFETCH(QString, error);
    QTemporaryDir folder;
    writeThreeTables(folder.path());
    const QMap<QString, QByteArray> before = filesOf(folder.path());
    const FixedLanguage source(static_cast<Language>(language));
    setMessageLanguage(&source);
    // Without a planned press the box returns no choice, as when it is closed. That has to act
    // like OK and not open the report.
    if (pressed >= 0)
        m_dialogs.pressNext(pressed);
    m_dialogs.openSucceeds(openWorks);
    QCOMPARE(conversionError(folder.path(), QStringLiteral(ORVANEL_PROGRAM)), QString());

    const QString database = native(folder.filePath("diccionario.sqlite"));
    const QString report = native(folder.filePath("import-report.txt"));
    const bool spanish = language == int(Language::Spanish);
    const QString text =
        spanish
            ? QString::fromUtf8(
                  "Se creó el diccionario %1 a partir de las tablas de Paradox. Los archivos de Paradox no "
                  "han cambiado: lo que cambie desde ahora se guarda solo en %1. Para llevarlo de vuelta "
                  "a tablas de Paradox para el programa antiguo, ejecute\n\norvanel --data \"%2\" "
                  "--export-paradox CARPETA\n\nEl informe %3 enumera lo convertido.")
            : QStringLiteral("The dictionary %1 was created from the Paradox tables. The Paradox files are "
                             "unchanged: what you change from now on is stored in %1 alone. To take it "
                             "back to Paradox tables for the old program, run\n\norvanel --data \"%2\" "
                             "--export-paradox DIR\n\nThe report %3 lists what was converted.");
    QCOMPARE(m_dialogs.asked().size(), 1);
    const ScriptedDialogs::Asked notice = m_dialogs.asked().first();
    QCOMPARE(notice.caption, spanish ? QStringLiteral("Convirtiendo las tablas de Paradox")
                                     : QStringLiteral("Converting the Paradox tables"));
    // The call with three arguments fills the placeholders in one pass. Both places of %1 get the
    // database, and a percent sign in one of the paths is not taken for a placeholder.
    QCOMPARE(notice.text, text.arg(database, native(folder.path()), report));
    QCOMPARE(notice.buttons,
             (spanish ? QStringList{"Abrir el informe", "Aceptar"} : QStringList{"Open the report", "OK"}));
    QCOMPARE(notice.icon, Dialogs::Icon::Information);
    // The files it names are there, the Paradox files as they were.
    QVERIFY(QFile::exists(folder.filePath("diccionario.sqlite")));
    QVERIFY(QFile::exists(folder.filePath("import-report.txt")));
    QMap<QString, QByteArray> after = filesOf(folder.path());
    after.remove("diccionario.sqlite");
    after.remove("import-report.txt");
    QCOMPARE(after, before);

    // The path handed over for opening keeps Qt's forward slashes, whereas the texts name the same
    // file with native separators.
    QCOMPARE(m_dialogs.opened(),
             opened ? QStringList{QDir(folder.path()).absoluteFilePath("import-report.txt")} : QStringList());
    // Failing to open the report gives a box of its own but does not make the conversion fail:
    // conversionError() was empty above in these rows too.
    QCOMPARE(m_dialogs.errors().size(), error.isEmpty() ? 0 : 1);
    if (!error.isEmpty())
        QCOMPARE(m_dialogs.errors().first().text, error.arg(report));
    QVERIFY(m_dialogs.progressShown().size() == 1 && !m_dialogs.progressShown().first().open);
}

void TestConversion::lateCancelShowsNoNotice()
{
    // The user asked to stop; the database the child finished stays, and nothing more holds the start up.
    QTemporaryDir folder;
    exportDictionary(folder.path());
    QTemporaryDir bin;
    const QString program = script(bin, "echo done > \"$2/diccionario.sqlite\"\n"
                                        "echo '@table 0 8 2 t_glifos.DB'\nexec sleep 30");
    // The child has written its database before it prints this table line, so the planned cancel
    // comes too late to undo anything.
    m_dialogs.cancelProgressAt(QStringLiteral("Table 1 of 8"));
    QCOMPARE(conversionError(folder.path(), program), QString());
    QVERIFY(m_dialogs.progressShown().first().cancelled);
    QVERIFY(QFile::exists(folder.filePath("diccionario.sqlite")));
    QVERIFY(m_dialogs.asked().isEmpty());
    QVERIFY(m_dialogs.shown().isEmpty());
}

void TestConversion::cancelIsToldAsInformation_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<bool>("isError");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text"); // %1: the folder
    // A child that has begun its .part file and waits at the first table, so that the planned
    // cancel ends it and not its own exit.
    const QByteArray waits = "touch \"$2/diccionario.sqlite.part\"\necho '@open 0 8 t_glifos.DB'\n"
                             "echo '@table 0 8 2 t_glifos.DB'\nexec sleep 30";
    QTest::newRow("cancelled") << int(Language::English) << waits << false << "Converting the Paradox tables"
                               << "The conversion was cancelled. Nothing was created: the folder %1 still "
                                  "holds no diccionario.sqlite, and its Paradox files are unchanged.";
    QTest::newRow("cancelled, Spanish")
        << int(Language::Spanish) << waits << false << "Convirtiendo las tablas de Paradox"
        << QString::fromUtf8("Se canceló la conversión. No se creó nada: la carpeta %1 sigue sin "
                             "diccionario.sqlite, y sus archivos de Paradox no han cambiado.");
    // A failure stays an error.
    QTest::newRow("failed") << int(Language::English) << QByteArray("exit 3") << true << "ORVANEL"
                            << "The conversion of the Paradox tables in \"%1\" failed";
}

void TestConversion::cancelIsToldAsInformation()
{
    QFETCH(int, language);
    QFETCH(QByteArray, command);
    QFETCH(bool, isError);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    // The failure box has the application's display name as its caption, which the row "failed"
    // expects. The cancel has the conversion's caption instead.
    QApplication::setApplicationDisplayName(QStringLiteral("ORVANEL"));
    QTemporaryDir folder;
    exportDictionary(folder.path());
    const QMap<QString, QByteArray> before = filesOf(folder.path());
    QTemporaryDir bin;
    const QString program = script(bin, command);
    const FixedLanguage source(static_cast<Language>(language));
    setMessageLanguage(&source);
    m_dialogs.cancelProgressAt(language == int(Language::Spanish) ? QStringLiteral("Tabla 1 de 8")
                                                                  : QStringLiteral("Table 1 of 8"));
    // The exception is caught here and not by conversionError(), because the test needs it still
    // in flight for the next step. The flag makes the test fail if nothing was thrown.
    bool thrown = false;
    try {
        convertParadoxTablesIfNeeded(folder.path(), program);
    } catch (...) {
        thrown = true;
        // The function is given no exception, just a flag, so it must be called inside the catch
        // block, where the current exception can still be looked up.
        tellStartFailure(true);
    }
    QVERIFY(thrown);
    QCOMPARE(filesOf(folder.path()), before);
    QCOMPARE(m_dialogs.shown().size(), 1);
    const ScriptedDialogs::Shown box = m_dialogs.shown().first();
    // A cancel is the user's own wish, so it comes as a message with the information icon. A
    // failure comes as an error box, recorded without an icon.
    QCOMPARE(box.isError, isError);
    QCOMPARE(box.icon, isError ? Dialogs::Icon::None : Dialogs::Icon::Information);
    QCOMPARE(box.caption, caption);
    QCOMPARE(box.text, text.arg(native(folder.path())));
    QVERIFY(m_dialogs.asked().isEmpty());
}

void TestConversion::noticeGoesToStandardErrorWithoutAScreen()
{
    QTemporaryDir folder;
    exportDictionary(folder.path());
    QProcess program;
    program.start(QStringLiteral(ORVANEL_PROGRAM),
                  {"--data", folder.path(), "--screenshot", folder.filePath("window.png")});
    // Nobody can press a button here. If the notice waited for an answer instead of going to
    // standard error, the program would not end and this wait would run out.
    QVERIFY(program.waitForFinished(60000));
    const QString errors = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(program.exitCode() == 0, qPrintable(errors));
    QVERIFY2(
        errors.contains(QStringLiteral("\norvanel: Converting the Paradox tables: The dictionary %1 was "
                                       "created from the Paradox tables. The Paradox files are unchanged")
                            .arg(native(folder.filePath("diccionario.sqlite")))),
        qPrintable(errors));
    // Looked for separately, as this part of the notice comes after line breaks and the name of
    // the folder.
    QVERIFY2(errors.contains(QStringLiteral("--export-paradox DIR")), qPrintable(errors));
    QVERIFY(QFile::exists(folder.filePath("window.png")));
}

// Creates a QApplication before the tests run, which the real progress window and its event loop
// need. The .moc file is included after it because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(TestConversion)
#include "tst_conversion.moc"
