/*
 * Checks how the program starts, at three depths: the folder decision alone (startFolder), the
 * start and main window run inside this process (startOn, createInstances, runMainWindow), and the
 * built executable run as a child. In-process tests queue the user's answers in a ScriptedDialogs,
 * install it with setDialogs, make the call, take it out again and then read what was asked and
 * shown. Temporary folders and small dictionaries decide what a start finds on disk. The window
 * and the data module are reached through the globals FR_principal and DM1, so one start must be
 * taken down before the next begins.
 */
#include "MainWindowFixture.h"

#include "DictionaryFolder.h"
#include "FixedLanguage.h"
#include "TestDictionary.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Removes every variable that gives the program a screen.
QProcessEnvironment withoutDisplay()
{
    // Starts from the parent's environment so that the child still finds its libraries and home
    // folder. QT_QPA_PLATFORM has to go too, otherwise the platform the tests themselves run on
    // would pass to the child.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

// Ends a program that did not finish in time, so that a failing test leaves nothing running.
struct Program : QProcess
{
    ~Program() override
    {
        // Runs before QProcess's own destructor, which would warn about a process still running.
        // After a normal end neither call finds anything to do.
        kill();
        waitForFinished();
    }
};

void threeGlyphs(TestDictionary &d)
{
    // The start sequence looks for this set: screenshotAfterTheStartMessage renames it and gets a
    // message box. Tests that expect a start without errors count on the name as it stands.
    d.featureSet(1, QStringLiteral("Default Feature Set"));
    // Tests recognise this dictionary by its three records and by T7 coming first, so a further
    // entry or a lower number changes what they must expect.
    d.entry(7, QStringLiteral("T7"), QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("one"));
    d.entry(8, QStringLiteral("T8"), QStringLiteral("b"), QStringLiteral("b"), QStringLiteral("two"));
    d.entry(9, QStringLiteral("T9"), QStringLiteral("c"), QStringLiteral("c"), QStringLiteral("three"));
}

// Boxes as a screen shows them: each runs an event loop of its own until the user answers. Notes what had
// happened to the window and the shot meanwhile.
class BoxesWithTheirOwnLoop : public ScriptedDialogs
{
public:
    explicit BoxesWithTheirOwnLoop(QString shot) : m_shot(std::move(shot)) {}

    Answer message(const QString &caption, const QString &text, Buttons buttons, Icon icon) override
    {
        // Waiting in an event loop lets timers and queued calls run, as they would under a real
        // box. A shot or a closing of the window scheduled too early therefore happens here,
        // before the two checks below.
        QTest::qWait(50);
        // Once set, a flag stays set, so a later box under which nothing happened cannot hide an
        // earlier one.
        shotUnderABox = shotUnderABox || QFile::exists(m_shot);
        // FR_principal is dereferenced without a check: the window must exist before the first box
        // is shown.
        windowClosedUnderABox = windowClosedUnderABox || !FR_principal->isVisible();
        // The base class records the box and supplies the answer, so shown() works as with plain
        // scripted dialogs.
        return ScriptedDialogs::message(caption, text, buttons, icon);
    }

    bool shotUnderABox = false;
    bool windowClosedUnderABox = false;

private:
    QString m_shot;
};

} // namespace

// Qt Test runs a slot once for each row of the slot named like it with _data at the end, so the
// two are renamed together. The columns are fetched by name and type, and both must agree with
// addColumn.
class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void demoBesideTheProgram_data();
    void demoBesideTheProgram();
    void folderChooser_data();
    void folderChooser();
    void chosenFolderIsStartedOn();
    void cancelledChooserLeavesTheError();
    void wrongFolderAsksAgain_data();
    void wrongFolderAsksAgain();
    void wrongThenRightOpensTheDictionary();
    void startAfterAWrongFolder_data();
    void startAfterAWrongFolder();
    void version();
    void noChooserForParadoxTables();
    void noChooserWithoutAScreen_data();
    void noChooserWithoutAScreen();
    void screenshotAfterTheStartMessage();
};

void TestStartup::demoBesideTheProgram_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("demo");
    // The last folder of the program's path is replaced: /usr/bin gives /usr, to which
    // share/orvanel/demo is added. Only paths are compared, so none of these folders has to exist.
    QTest::newRow("system") << "/usr/bin"
                            << "/usr/share/orvanel/demo";
    QTest::newRow("home") << "/home/ana/.local/bin"
                          << "/home/ana/.local/share/orvanel/demo";
    // The slash at the end must not count as a folder of its own. Otherwise going up one level
    // would lead to /opt/orvanel/bin instead of /opt/orvanel.
    QTest::newRow("trailing slash") << "/opt/orvanel/bin/"
                                    << "/opt/orvanel/share/orvanel/demo";
}

void TestStartup::demoBesideTheProgram()
{
    QFETCH(QString, programFolder);
    QFETCH(QString, demo);
    QCOMPARE(installedDemoFolder(programFolder), demo);
}

void TestStartup::folderChooser_data()
{
    QTest::addColumn<bool>("dictionaryHere");
    QTest::addColumn<bool>("given");
    QTest::addColumn<bool>("screen");
    QTest::addColumn<QString>("answer"); // the folder the user picks: none, "dictionary" or "empty"
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("startsOn"); // "here", "dictionary" or "empty"

    // The values follow the order of the columns: no dictionary in the working folder, no folder
    // given, a screen present, then the answer and the two expected results.
    QTest::newRow("no dictionary: chosen") << false << false << true << "dictionary" << true << "dictionary";
    // Cancelling does not give an empty path: the start goes on with the working folder, and
    // opening that one reports the error.
    QTest::newRow("no dictionary: cancelled") << false << false << true << "" << true << "here";
    // No button is queued for the question that follows a wrong folder, which has the effect of
    // closing it. The folder picked last is returned although it holds no dictionary.
    QTest::newRow("chosen folder without a dictionary")
        << false << false << true << "empty" << true << "empty";
    // A folder the user named is kept even without a dictionary. The queued answer is there to
    // show up in the result if a chooser opened after all.
    QTest::newRow("folder given") << false << true << true << "dictionary" << false << "here";
    QTest::newRow("no screen") << false << false << false << "dictionary" << false << "here";
    // The answer "empty" differs from the expected "here", so a chooser opened by mistake changes
    // the result as well as the count.
    QTest::newRow("dictionary here") << true << false << true << "empty" << false << "here";
}

void TestStartup::folderChooser()
{
    QFETCH(bool, dictionaryHere);
    QFETCH(bool, given);
    QFETCH(bool, screen);
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(QString, startsOn);

    QTemporaryDir emptyHere;
    QTemporaryDir emptyElsewhere;
    TestDictionary here;
    TestDictionary elsewhere;
    threeGlyphs(elsewhere);
    // With dictionaryHere the working folder is a TestDictionary into which no glyph was entered.
    // It still counts as a dictionary, so having no glyphs is no reason to ask.
    const QMap<QString, QString> folders{
        {QStringLiteral("here"), dictionaryHere ? here.folder() : emptyHere.path()},
        {QStringLiteral("dictionary"), elsewhere.folder()},
        {QStringLiteral("empty"), emptyElsewhere.path()}};

    ScriptedDialogs scripted;
    setDialogs(&scripted);
    // With nothing queued, a chooser that opens is answered as if the user had cancelled it.
    if (!answer.isEmpty())
        scripted.chooseNextFolder(folders.value(answer));
    const QString folder = startFolder(folders.value(QStringLiteral("here")), given, screen);
    // Reset before the comparisons: a failing QCOMPARE returns from the function at once, and the
    // next test would find a pointer to dialogs that are gone.
    setDialogs(nullptr);

    QCOMPARE(folder, folders.value(startsOn));
    // Checked before the block below, which takes the first request and needs one to be there.
    QCOMPARE(scripted.folderRequests().size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(scripted.folderRequests().first().caption, QStringLiteral("Choose the dictionary folder"));
        // The chooser opens at the demo folder reckoned from the running program, here the test
        // executable. cleanPath resolves the "..", so the expected path is written as the program
        // passes it.
        QCOMPARE(scripted.folderRequests().first().start,
                 QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/orvanel/demo"));
    }
    // Questions about a wrong folder are recorded in asked(), not in shown(), so this holds in the
    // row with the empty folder too.
    QVERIFY(scripted.shown().isEmpty());
}

void TestStartup::noChooserForParadoxTables()
{
    // Legacy tables are a dictionary too: they are converted when the folder opens.
    QTemporaryDir legacy;
    // An empty file is enough: at this stage the name of the table marks the folder, and its
    // content is not read.
    QFile table(QDir(legacy.path()).filePath(QStringLiteral("t_glifos.DB")));
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.close();

    ScriptedDialogs scripted;
    setDialogs(&scripted);
    // No folder is given and there is a screen, so the table is all that keeps the chooser from
    // opening.
    const QString folder = startFolder(legacy.path(), false, true);
    setDialogs(nullptr);

    QCOMPARE(folder, legacy.path());
    QVERIFY(scripted.folderRequests().isEmpty());
}

void TestStartup::chosenFolderIsStartedOn()
{
    // Follows the folder from the chooser into the window: the path startFolder returns is the one
    // the main window opens.
    QTemporaryDir home;
    TestDictionary chosen;
    threeGlyphs(chosen);
    ScriptedDialogs scripted;
    setDialogs(&scripted);
    scripted.chooseNextFolder(chosen.folder());
    const QString folder = startFolder(home.path(), false, true);
    setDialogs(nullptr);

    // Made after the scripted dialogs were taken out, because the fixture brings dialogs of its
    // own, whose errors are checked at the end.
    MainWindowFixture program(folder);
    // Three records with T7 first can come only from the chosen dictionary, as home is empty.
    QCOMPARE(program.dm().QueryDM.recordCount(), 3);
    QCOMPARE(program.dm().QueryDM.fieldByName(QStringLiteral("Th_num")).asString(), QStringLiteral("T7"));
    QVERIFY(program.dialogs.errors().isEmpty());
}

void TestStartup::cancelledChooserLeavesTheError()
{
    QTemporaryDir home;
    ScriptedDialogs scripted;
    setDialogs(&scripted);
    // No answer was queued, so the chooser is cancelled and the working folder comes back
    // unchanged.
    const QString folder = startFolder(home.path(), false, true);
    setDialogs(nullptr);

    QCOMPARE(scripted.folderRequests().size(), 1);
    // createInstances throws for a folder without a dictionary, and errorOf turns the exception
    // into its text. The message has to name both the folder and the file looked for.
    const QString error = errorOf([&] { createInstances(folder); });
    QVERIFY2(error.contains(QDir::toNativeSeparators(home.path())) &&
                 error.contains(QStringLiteral("diccionario.sqlite")),
             qPrintable(error));
    // A failed creation must leave neither global behind, otherwise the next start would meet a
    // half-built program.
    QVERIFY(!FR_principal && !DM1);
}

namespace {

// The folders a chooser test works with, by name: "here" (the working directory, no dictionary), "empty",
// "dictionary" (three glyphs) and "legacy" (Paradox tables), and "demo", where the chooser opens.
struct Folders
{
    Folders()
    {
        // The members are constructed before this body runs, so the temporary folders exist
        // already and can be filled.
        threeGlyphs(dictionary);
        QFile table(QDir(legacy.path()).filePath(QStringLiteral("t_glifos.DB")));
        if (table.open(QIODevice::WriteOnly))
            table.close();
    }
    QString operator[](const QString &name) const
    {
        // Worked out rather than created: the path is only compared with the place where the
        // chooser opens.
        if (name == QLatin1String("demo"))
            return QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/orvanel/demo");
        const QMap<QString, QString> paths{{QStringLiteral("here"), here.path()},
                                           {QStringLiteral("empty"), empty.path()},
                                           {QStringLiteral("dictionary"), dictionary.folder()},
                                           {QStringLiteral("legacy"), legacy.path()}};
        // A name that is not in the map gives an empty path without any error, so a misspelt name
        // in a data row shows up only as a failed comparison.
        return paths.value(name);
    }

    // The temporary folders are deleted with this object. It is therefore declared before a window
    // that opens one of them, and so outlives it.
    QTemporaryDir here;
    QTemporaryDir empty;
    QTemporaryDir legacy;
    TestDictionary dictionary;
};

// Queues the chooser's answers ("" cancels) and the buttons pressed in the questions.
void script(ScriptedDialogs &scripted, const Folders &folders, const QStringList &answers,
            const QList<int> &presses)
{
    // A cancelled chooser is queued as a null string and not left out. In the answers "",
    // "dictionary", leaving it out would hand "dictionary" to the first chooser.
    for (const QString &answer : answers)
        scripted.chooseNextFolder(answer.isEmpty() ? QString() : folders[answer]);
    // Presses are queued apart from the folders: choosers take from one list and questions from
    // the other, each in its own order.
    for (int press : presses)
        scripted.pressNext(press);
}

} // namespace

void TestStartup::wrongFolderAsksAgain_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("answers"); // the chooser's, in turn; "" cancels
    QTest::addColumn<QList<int>>("presses");  // in the questions: 0 chooses another folder, 1 quits
    QTest::addColumn<QString>("startsOn");
    QTest::addColumn<QStringList>("questioned"); // the folders the questions name
    QTest::addColumn<QStringList>("opensAt");    // where each chooser opens

    const int english = int(Language::English);
    // The first chooser opens at the demo folder and returns "empty", the question names "empty",
    // and press 0 opens a second chooser there. "dictionary" then ends the loop without another
    // question.
    QTest::newRow("wrong, then right")
        << english << QStringList{"empty", "dictionary"} << QList<int>{0} << "dictionary"
        << QStringList{"empty"} << QStringList{"demo", "empty"};
    // Quitting returns the last folder tried and no special value, so the caller learns of it only
    // by looking at the folder.
    QTest::newRow("wrong, then Quit") << english << QStringList{"empty"} << QList<int>{1} << "empty"
                                      << QStringList{"empty"} << QStringList{"demo"};
    // With no press queued the question is closed without a button, and the result is the same as
    // for Quit.
    QTest::newRow("wrong, question closed") << english << QStringList{"empty"} << QList<int>{} << "empty"
                                            << QStringList{"empty"} << QStringList{"demo"};
    // Nothing was picked yet, so the question names the working folder. The second chooser opens
    // at the demo folder again and not at the folder just named.
    QTest::newRow("cancelled, then another folder")
        << english << QStringList{"", "dictionary"} << QList<int>{0} << "dictionary" << QStringList{"here"}
        << QStringList{"demo", "demo"};
    // After the cancelled second chooser the question names the working folder, but the third
    // chooser still opens at "empty", the last folder picked. What is named and where the chooser
    // opens are thus kept apart.
    QTest::newRow("wrong, cancelled, then Paradox tables")
        << english << QStringList{"empty", "", "legacy"} << QList<int>{0, 0} << "legacy"
        << QStringList{"empty", "here"} << QStringList{"demo", "empty", "empty"};
    QTest::newRow("cancelled, then Quit") << english << QStringList{""} << QList<int>{1} << "here"
                                          << QStringList{"here"} << QStringList{"demo"};
    // The same path as the first row, so any difference can come only from the texts.
    QTest::newRow("Spanish: wrong, then right")
        << int(Language::Spanish) << QStringList{"empty", "dictionary"} << QList<int>{0} << "dictionary"
        << QStringList{"empty"} << QStringList{"demo", "empty"};
}

void TestStartup::wrongFolderAsksAgain()
{
    QFETCH(int, language);
    QFETCH(QStringList, answers);
    QFETCH(QList<int>, presses);
    QFETCH(QString, startsOn);
    QFETCH(QStringList, questioned);
    QFETCH(QStringList, opensAt);
    const Folders folders;
    ScriptedDialogs scripted;
    setDialogs(&scripted);
    // The program is given only a pointer to this object, so it must live until
    // setMessageLanguage(nullptr) below.
    const FixedLanguage source(static_cast<Language>(language));
    setMessageLanguage(&source);
    // Everything is queued in advance, because startFolder runs through all choosers and questions
    // before it returns.
    script(scripted, folders, answers, presses);
    const QString folder = startFolder(folders["here"], false, true);
    setMessageLanguage(nullptr);
    setDialogs(nullptr);

    QCOMPARE(folder, folders[startsOn]);
    const bool spanish = language == int(Language::Spanish);
    // The texts are spelt out here and not taken from the program, so a change of wording or
    // translation has to be made in both places.
    const QString caption = spanish ? QStringLiteral("Elija la carpeta del diccionario")
                                    : QStringLiteral("Choose the dictionary folder");
    const QString explanation =
        spanish ? QString::fromUtf8(
                      "Una carpeta de diccionario contiene diccionario.sqlite, o las tablas de Paradox "
                      "del programa antiguo (t_glifos.DB y las demás), que se convierten al abrir la "
                      "carpeta. Los archivos se muestran en gris: elija la carpeta que los contiene.")
                : QStringLiteral(
                      "A dictionary folder holds diccionario.sqlite, or the old program's Paradox tables "
                      "(t_glifos.DB and the others), which are converted when the folder opens. Files "
                      "are shown greyed: choose the folder that holds them.");
    // The counts are compared first: the loops below use the index of the expected lists on the
    // recorded ones.
    QCOMPARE(scripted.folderRequests().size(), opensAt.size());
    for (int i = 0; i < opensAt.size(); ++i) {
        const ScriptedDialogs::FolderRequest request = scripted.folderRequests()[i];
        QCOMPARE(request.caption, caption);
        QCOMPARE(request.explanation, explanation);
        QCOMPARE(request.start, folders[opensAt[i]]);
    }
    QCOMPARE(scripted.asked().size(), questioned.size());
    for (int i = 0; i < questioned.size(); ++i) {
        const ScriptedDialogs::Asked question = scripted.asked()[i];
        // The question shows an absolute path with the system's own separators, and the expected
        // name is brought into that form.
        const QString named = QDir::toNativeSeparators(QDir(folders[questioned[i]]).absolutePath());
        QCOMPARE(question.caption, caption);
        QCOMPARE(question.text,
                 spanish ? QString::fromUtf8("La carpeta %1 no contiene ningún diccionario.").arg(named)
                         : QStringLiteral("The folder %1 holds no dictionary.").arg(named));
        // The outer parentheses keep the commas inside the braces from being read as further
        // arguments of the macro.
        QCOMPARE(question.buttons, (spanish ? QStringList{"Elegir otra carpeta", "Salir"}
                                            : QStringList{"Choose another folder", "Quit"}));
        QCOMPARE(question.icon, Dialogs::Icon::Warning);
    }
    QVERIFY(scripted.shown().isEmpty());
}

void TestStartup::wrongThenRightOpensTheDictionary()
{
    const Folders folders;
    ScriptedDialogs scripted;
    setDialogs(&scripted);
    // No message language is set in this test, and the expectations below do not depend on one.
    script(scripted, folders, {"empty", "dictionary"}, {0});
    const QString folder = startFolder(folders["here"], false, true);
    setDialogs(nullptr);

    // Confirms that the second folder was used: opening "empty" would have failed for want of a
    // dictionary.
    MainWindowFixture program(folder);
    QCOMPARE(program.dm().QueryDM.recordCount(), 3);
    QCOMPARE(program.dm().QueryDM.fieldByName(QStringLiteral("Th_num")).asString(), QStringLiteral("T7"));
    QVERIFY(program.dialogs.errors().isEmpty());
}

void TestStartup::startAfterAWrongFolder_data()
{
    QTest::addColumn<bool>("given");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QList<int>>("presses");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("errorBox");

    // The last three values are the exit code, the number of questions and whether an error box
    // appears: here 0, 1 and none.
    QTest::newRow("wrong, then right")
        << false << "here" << QStringList{"empty", "dictionary"} << QList<int>{0} << 0 << 1 << false;
    // Told already by the question: no error box repeats it.
    QTest::newRow("wrong, then Quit")
        << false << "here" << QStringList{"empty"} << QList<int>{1} << 1 << 1 << false;
    // The user named the folder: an error, no question.
    QTest::newRow("--data without a dictionary")
        << true << "empty" << QStringList{"dictionary"} << QList<int>{0} << 1 << 0 << true;
}

void TestStartup::startAfterAWrongFolder()
{
    QFETCH(bool, given);
    QFETCH(QString, start);
    QFETCH(QStringList, answers);
    QFETCH(QList<int>, presses);
    QFETCH(int, code);
    QFETCH(int, questions);
    QFETCH(bool, errorBox);
    isolateUserSettings();
    const Folders folders;
    QTemporaryDir out;
    const QString shot = out.filePath(QStringLiteral("main.png"));
    ScriptedDialogs scripted;
    setDialogs(&scripted);
    script(scripted, folders, answers, presses);
    // Runs the whole start in this process and returns its exit code. With a path for the shot,
    // the window renders itself into that file and ends without a user.
    const int exitCode = startOn(folders[start], given, true, shot);
    setDialogs(nullptr);

    // Only "dictionary" opens: a window that ran and rendered itself ran on it.
    QCOMPARE(exitCode, code);
    // The shot exists exactly when the start succeeded, so a failed start must not leave a picture
    // behind.
    QCOMPARE(QFile::exists(shot), code == 0);
    // Each queued answer belongs to one chooser, except when the folder was given: that row queues
    // an answer and a press which must stay unused.
    QCOMPARE(scripted.folderRequests().size(), given ? 0 : int(answers.size()));
    QCOMPARE(scripted.asked().size(), questions);
    QCOMPARE(scripted.errors().size(), errorBox ? 1 : 0);
    if (errorBox)
        QVERIFY2(scripted.errors().first().text.contains(QDir::toNativeSeparators(folders[start])),
                 qPrintable(scripted.errors().first().text));
    // startOn takes down what it created on success and failure alike, which lets the rows follow
    // each other in one process.
    QVERIFY(!FR_principal && !DM1);
}

void TestStartup::version()
{
    Program program;
    // The version has to be printed without a screen. A program that set up its windows first
    // would fail here before reaching the option.
    program.setProcessEnvironment(withoutDisplay());
    program.start(QStringLiteral(ORVANEL_PROGRAM), {QStringLiteral("--version")});
    // Gives false when the 30 seconds run out and also when the program could not be started.
    QVERIFY(program.waitForFinished(30000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardOutput()),
             QStringLiteral("orvanel " ORVANEL_VERSION_SET "\n"));

    // The same object can be started again because the first run has ended, and it keeps the
    // environment set above.
    program.start(QStringLiteral(ORVANEL_PROGRAM), {QStringLiteral("--help")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(QString::fromLocal8Bit(program.readAllStandardOutput()).contains(QStringLiteral("--version")));
}

void TestStartup::noChooserWithoutAScreen_data()
{
    QTest::addColumn<QString>("platform"); // empty: no display at all
    // A null string leaves QT_QPA_PLATFORM unset, so the child finds neither a display nor a named
    // platform.
    QTest::newRow("no display") << QString();
    // On this platform Qt can create windows, but nobody sees them. The program must not take it
    // for a screen on which a user could answer.
    QTest::newRow("offscreen") << QStringLiteral("offscreen");
}

void TestStartup::noChooserWithoutAScreen()
{
    QFETCH(QString, platform);
    QTemporaryDir home;
    QProcessEnvironment env = withoutDisplay();
    // Inserted after withoutDisplay has removed the variable, so the row's value is the one the
    // child sees.
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);

    // Started like the menu entry: no folder given, a working directory without a dictionary. A chooser
    // would wait for an answer that never comes.
    Program program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.start(QStringLiteral(ORVANEL_PROGRAM), {});
    // A chooser left waiting would make this time out. The destructor of Program then ends the
    // child.
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 1);
    // With no screen the error goes to the standard error stream, and it names the missing
    // database file.
    QVERIFY(QString::fromLocal8Bit(program.readAllStandardError())
                .contains(QStringLiteral("diccionario.sqlite")));
    // A failed start must not leave a new database or anything else in the working folder.
    QVERIFY(QDir(home.path()).isEmpty());
}

void TestStartup::screenshotAfterTheStartMessage()
{
    // No default feature set: the start sequence says so in a box.
    TestDictionary d;
    threeGlyphs(d);
    // Renames the set while the glyphs stay, so the list fills as usual and just the lookup of the
    // set fails.
    d.exec(QStringLiteral("UPDATE t_usuarios SET Usuario = 'Renamed'"));
    QTemporaryDir out;
    const QString shot = out.filePath(QStringLiteral("main.png"));

    {
        // Declared first in this block and so destroyed last: the guard below still finds the
        // dialogs while it takes the window down.
        BoxesWithTheirOwnLoop boxes(shot);
        setDialogs(&boxes);
        createInstances(d.folder());
        // A failing QCOMPARE leaves the block early, and the guard still runs. The instances go
        // before the dialogs are reset, since taking them down may still need dialogs.
        const auto takeDown = qScopeGuard([] {
            destroyInstances();
            setDialogs(nullptr);
        });
        // A run that never ends fails here instead of holding the test.
        QTimer stuck;
        stuck.setSingleShot(true);
        // The code 99 differs from the expected 0, so a run cut off after 20 seconds fails at the
        // comparison below.
        QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        stuck.start(20000);
        const int code = runMainWindow(shot);
        stuck.stop();

        QCOMPARE(code, 0);
        // Exactly one box must have come up: without it, both flags would be false for want of a
        // chance to be set.
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().text, QStringLiteral("The user is not located"));
        QVERIFY(!boxes.shotUnderABox);
        QVERIFY(!boxes.windowClosedUnderABox);
        // The window is closed after the run but still exists: runMainWindow does not delete it,
        // the guard does.
        QVERIFY(!FR_principal->isVisible());
    }

    // The shot shows the captions of the language chosen, as the finished start sequence leaves them: the
    // page tabs and the grid's titles read as on a window started without a box.
    const QImage image(shot);
    QVERIFY(!image.isNull());
    // The reference window opens the same dictionary. It can be created only now, after the block
    // above has removed the first one.
    MainWindowFixture started(d.folder());
    TFR_principal &w = started.window();
    QCOMPARE(w.PageControl1->tabText(0), QStringLiteral("DataBase")); // stored: "Glyph Database "
    // Needed for the loop below, which cuts areas measured in window coordinates out of the
    // picture as pixels.
    QCOMPARE(image.size(), w.size());
    // Just the two tab bars and the grid's header are compared, so a difference elsewhere in the
    // window does not matter. The casts give the list one common pointer type.
    for (const QWidget *captions :
         {static_cast<QWidget *>(w.PageControl1->tabBar()), static_cast<QWidget *>(w.PageControl2->tabBar()),
          static_cast<QWidget *>(w.DBGrid1->horizontalHeader())}) {
        // mapTo moves the widget's corner into the window's coordinates, which hold for both the
        // picture and the grab.
        const QRect area(captions->mapTo(&w, QPoint(0, 0)), captions->size());
        // A loaded PNG and a grab may differ in pixel format, and QImage compares unequal then
        // even if the colours agree. Hence the conversion.
        QCOMPARE(image.copy(area), w.grab(area).toImage().convertToFormat(image.format()));
    }
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
