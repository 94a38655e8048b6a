#include "Startup.h"

#include "AccessibleNames.h"
#include "Attributes.h"
#include "Busqueda.h"
#include "Dialogs.h"
#include "Diccionario.h"
#include "DictionaryFolder.h"
#include "Dm.h"
#include "FRM_Attrib.h"
#include "Guard.h"
#include "GuardedApplication.h"
#include "HechosIni.h"
#include "Informacion.h"
#include "Message.h"
#include "Messages.h"
#include "ParadoxCommands.h"
#include "ParadoxConversion.h"
#include "SetMatrixCommands.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTimer>

#include <cstdio>

void createInstances(const QString &folder)
{
    FeaturesModified = 0;
    try {
        FR_principal = new TFR_principal;
        setMessageLanguage(FR_principal);
        DM1 = new TDM1(folder);
        FR_principal->linkDataModule(*DM1);
        FRM_attributes = new TFRM_attributes(*FR_principal, FR_principal);
        FR_INFORMATION = new TFR_INFORMATION(FR_principal);
        Hechos_Ini = new THechos_Ini(*FR_principal, FR_principal);
        FR_Attrib = new TFR_Attrib(FR_principal);
        FRM_Busqueda = new TFRM_Busqueda(*FR_principal, FR_principal);
        // Names and tips for screen readers in the interface language, in every window as it shows.
        setAccessibleTexts(accessibleNames());
        accessibleLanguageFollower(FR_principal);
    } catch (...) {
        destroyInstances();
        throw;
    }
}

void destroyInstances()
{
    // The dialogs are children of the main window and go with it.
    FRM_attributes = nullptr;
    FR_INFORMATION = nullptr;
    Hechos_Ini = nullptr;
    FR_Attrib = nullptr;
    FRM_Busqueda = nullptr;
    setMessageLanguage(nullptr);
    delete FR_principal;
    FR_principal = nullptr;
    delete DM1;
    DM1 = nullptr;
}

int runMainWindow(const QString &screenshotFile)
{
    int code = 0;
    const auto render = [&] {
        // Light compression: the file is for looking at, and encoding dominates the run otherwise.
        if (!FR_principal->grab().save(screenshotFile, "PNG", 80)) {
            std::fprintf(stderr, "orvanel: cannot write %s\n", qPrintable(screenshotFile));
            code = 1;
        }
        FR_principal->close();
    };
    // Armed once the start sequence is over: a box it shows runs an event loop of its own, where a shot
    // armed earlier would render the window half-started and close it under the box.
    if (!screenshotFile.isEmpty())
        QObject::connect(
            FR_principal, &TFR_principal::startSequenceFinished, FR_principal,
            [&] { QTimer::singleShot(0, FR_principal, render); }, Qt::SingleShotConnection);
    FR_principal->show();
    const int loop = QApplication::exec();
    return code != 0 ? code : loop;
}

namespace {

bool hasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

bool onScreen()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

void tellStartFailure(bool showBox)
{
    const QString failure = caughtErrorText();
    std::fprintf(stderr, "orvanel: %s\n", qPrintable(failure));
    if (!showBox)
        return;
    try {
        throw;
    } catch (const ConversionCancelled &cancelled) {
        const Language language = messageLanguage();
        dialogs().message(ConversionMessages::Cancelled.caption(language),
                          ConversionMessages::Cancelled.text(language).arg(
                              QDir::toNativeSeparators(QDir(cancelled.folder()).absolutePath())),
                          Dialogs::Buttons::Ok, Dialogs::Icon::Information);
    } catch (...) {
        dialogs().error(failure);
    }
}

int startOn(const QString &start, bool given, bool screen, const QString &screenshotFile)
{
    const bool asking = !given && screen && !holdsDictionary(start);
    const QString folder = startFolder(start, given, screen);
    // The user was told the folder holds no dictionary and chose to quit: no error box says it again.
    const bool quit = asking && !holdsDictionary(folder);

    // Without a screen nobody can answer a box: messages go to standard error and the run goes on. Static:
    // it stays installed until the program ends.
    static ConsoleDialogs console;
    if (!screen)
        setDialogs(&console);

    try {
        convertParadoxTablesIfNeeded(folder);
        createInstances(folder);
    } catch (...) {
        tellStartFailure(screen && !quit);
        return 1;
    }

    if (!screen && screenshotFile.isEmpty()) {
        std::fprintf(stderr, "orvanel: there is no display to show the window on; "
                             "--screenshot FILE renders it to a PNG file instead\n");
        destroyInstances();
        return 1;
    }

    const int code = runMainWindow(screenshotFile);
    destroyInstances();
    if (console.errorCount() > 0)
        return 1;
    return code;
}

int runOrvanel(int argc, char *argv[])
{
    // Without a display the program still checks its dictionary and can render to a file.
    if (!hasDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");

    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvanel"));
    QApplication::setApplicationDisplayName(QStringLiteral("ORVANEL"));
    QApplication::setApplicationVersion(QStringLiteral(ORVANEL_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A dictionary of Maya hieroglyphs."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption data(QStringLiteral("data"),
                                  QStringLiteral("The dictionary folder, holding diccionario.sqlite "
                                                 "(default: the working directory)."),
                                  QStringLiteral("DIR"), QDir::currentPath());
    const QCommandLineOption screenshot(
        QStringLiteral("screenshot"),
        QStringLiteral("Start as usual, render the main window to the PNG file FILE "
                       "once it is shown, and exit."),
        QStringLiteral("FILE"));
    parser.addOption(data);
    parser.addOption(screenshot);
    parser.addOptions(ParadoxCommands::options());
    parser.addOptions(SetMatrixCommandLine::options());
    parser.process(app);
    if (const std::optional<int> code = SetMatrixCommandLine::run(parser, parser.value(data)))
        return *code;
    if (const std::optional<int> code = ParadoxCommands::run(parser, parser.value(data)))
        return *code;
    return startOn(parser.value(data), parser.isSet(data), onScreen(),
                   parser.isSet(screenshot) ? parser.value(screenshot) : QString());
}
