#include "MainWindowFixture.h"

#include "DictionaryFolder.h"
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
        kill();
        waitForFinished();
    }
};

void threeGlyphs(TestDictionary &d)
{
    d.featureSet(1, QStringLiteral("Default Feature Set"));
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
        QTest::qWait(50);
        shotUnderABox = shotUnderABox || QFile::exists(m_shot);
        windowClosedUnderABox = windowClosedUnderABox || !FR_principal->isVisible();
        return ScriptedDialogs::message(caption, text, buttons, icon);
    }

    bool shotUnderABox = false;
    bool windowClosedUnderABox = false;

private:
    QString m_shot;
};

} // namespace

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
    QTest::newRow("system") << "/usr/bin"
                            << "/usr/share/orvanel/demo";
    QTest::newRow("home") << "/home/ana/.local/bin"
                          << "/home/ana/.local/share/orvanel/demo";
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

    QTest::newRow("no dictionary: chosen") << false << false << true << "dictionary" << true << "dictionary";
    QTest::newRow("no dictionary: cancelled") << false << false << true << "" << true << "here";
    QTest::newRow("chosen folder without a dictionary")
        << false << false << true << "empty" << true << "empty";
    QTest::newRow("folder given") << false << true << true << "dictionary" << false << "here";
    QTest::newRow("no screen") << false << false << false << "dictionary" << false << "here";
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
    const QMap<QString, QString> folders{
        {QStringLiteral("here"), dictionaryHere ? here.folder() : emptyHere.path()},
        {QStringLiteral("dictionary"), elsewhere.folder()},
        {QStringLiteral("empty"), emptyElsewhere.path()}};

    ScriptedDialogs scripted;
    setDialogs(&scripted);
    if (!answer.isEmpty())
        scripted.chooseNextFolder(folders.value(answer));
    const QString folder = startFolder(folders.value(QStringLiteral("here")), given, screen);
    setDialogs(nullptr);

    QCOMPARE(folder, folders.value(startsOn));
    QCOMPARE(scripted.folderRequests().size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(scripted.folderRequests().first().caption, QStringLiteral("Choose the dictionary folder"));
        QCOMPARE(scripted.folderRequests().first().start,
                 QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/orvanel/demo"));
    }
    QVERIFY(scripted.shown().isEmpty());
}

void TestStartup::noChooserForParadoxTables()
{
    // Legacy tables are a dictionary too: they are converted when the folder opens.
    QTemporaryDir legacy;
    QFile table(QDir(legacy.path()).filePath(QStringLiteral("t_glifos.DB")));
    QVERIFY(table.open(QIODevice::WriteOnly));
    table.close();

    ScriptedDialogs scripted;
    setDialogs(&scripted);
    const QString folder = startFolder(legacy.path(), false, true);
    setDialogs(nullptr);

    QCOMPARE(folder, legacy.path());
    QVERIFY(scripted.folderRequests().isEmpty());
}

void TestStartup::chosenFolderIsStartedOn()
{
    QTemporaryDir home;
    TestDictionary chosen;
    threeGlyphs(chosen);
    ScriptedDialogs scripted;
    setDialogs(&scripted);
    scripted.chooseNextFolder(chosen.folder());
    const QString folder = startFolder(home.path(), false, true);
    setDialogs(nullptr);

    MainWindowFixture program(folder);
    QCOMPARE(program.dm().QueryDM.recordCount(), 3);
    QCOMPARE(program.dm().QueryDM.fieldByName(QStringLiteral("Th_num")).asString(), QStringLiteral("T7"));
    QVERIFY(program.dialogs.errors().isEmpty());
}

void TestStartup::cancelledChooserLeavesTheError()
{
    QTemporaryDir home;
    ScriptedDialogs scripted;
    setDialogs(&scripted);
    const QString folder = startFolder(home.path(), false, true);
    setDialogs(nullptr);

    QCOMPARE(scripted.folderRequests().size(), 1);
    const QString error = errorOf([&] { createInstances(folder); });
    QVERIFY2(error.contains(QDir::toNativeSeparators(home.path())) &&
                 error.contains(QStringLiteral("diccionario.sqlite")),
             qPrintable(error));
    QVERIFY(!FR_principal && !DM1);
}

void TestStartup::version()
{
    Program program;
    program.setProcessEnvironment(withoutDisplay());
    program.start(QStringLiteral(ORVANEL_PROGRAM), {QStringLiteral("--version")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(program.readAllStandardOutput()),
             QStringLiteral("orvanel " ORVANEL_VERSION_SET "\n"));

    program.start(QStringLiteral(ORVANEL_PROGRAM), {QStringLiteral("--help")});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(QString::fromLocal8Bit(program.readAllStandardOutput()).contains(QStringLiteral("--version")));
}

void TestStartup::noChooserWithoutAScreen_data()
{
    QTest::addColumn<QString>("platform"); // empty: no display at all
    QTest::newRow("no display") << QString();
    QTest::newRow("offscreen") << QStringLiteral("offscreen");
}

void TestStartup::noChooserWithoutAScreen()
{
    QFETCH(QString, platform);
    QTemporaryDir home;
    QProcessEnvironment env = withoutDisplay();
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);

    // Started like the menu entry: no folder given, a working directory without a dictionary. A chooser
    // would wait for an answer that never comes.
    Program program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.start(QStringLiteral(ORVANEL_PROGRAM), {});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(QString::fromLocal8Bit(program.readAllStandardError())
                .contains(QStringLiteral("diccionario.sqlite")));
    QVERIFY(QDir(home.path()).isEmpty());
}

void TestStartup::screenshotAfterTheStartMessage()
{
    // No default feature set: the start sequence says so in a box.
    TestDictionary d;
    threeGlyphs(d);
    d.exec(QStringLiteral("UPDATE t_usuarios SET Usuario = 'Renamed'"));
    QTemporaryDir out;
    const QString shot = out.filePath(QStringLiteral("main.png"));

    {
        BoxesWithTheirOwnLoop boxes(shot);
        setDialogs(&boxes);
        createInstances(d.folder());
        const auto takeDown = qScopeGuard([] {
            destroyInstances();
            setDialogs(nullptr);
        });
        // A run that never ends fails here instead of holding the test.
        QTimer stuck;
        stuck.setSingleShot(true);
        QObject::connect(&stuck, &QTimer::timeout, [] { QCoreApplication::exit(99); });
        stuck.start(20000);
        const int code = runMainWindow(shot);
        stuck.stop();

        QCOMPARE(code, 0);
        QCOMPARE(boxes.shown().size(), 1);
        QCOMPARE(boxes.shown().first().text, QStringLiteral("The user is not located"));
        QVERIFY(!boxes.shotUnderABox);
        QVERIFY(!boxes.windowClosedUnderABox);
        QVERIFY(!FR_principal->isVisible());
    }

    // The shot shows the captions of the language chosen, as the finished start sequence leaves them: the
    // page tabs and the grid's titles read as on a window started without a box.
    const QImage image(shot);
    QVERIFY(!image.isNull());
    MainWindowFixture started(d.folder());
    TFR_principal &w = started.window();
    QCOMPARE(w.PageControl1->tabText(0), QStringLiteral("DataBase")); // stored: "Glyph Database "
    QCOMPARE(image.size(), w.size());
    for (const QWidget *captions :
         {static_cast<QWidget *>(w.PageControl1->tabBar()), static_cast<QWidget *>(w.PageControl2->tabBar()),
          static_cast<QWidget *>(w.DBGrid1->horizontalHeader())}) {
        const QRect area(captions->mapTo(&w, QPoint(0, 0)), captions->size());
        QCOMPARE(image.copy(area), w.grab(area).toImage().convertToFormat(image.format()));
    }
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
