// The program's start-up up to its main window shown and painted once, then the end of the process: the
// objects created in their order on the dictionary in FOLDER, the main window shown (which runs its start
// sequence) and painted. Messages go to standard error, as in the program without a screen.
#include "FirstPaint.h"

#include "Dialogs.h"
#include "Diccionario.h"
#include "Guard.h"
#include "GuardedApplication.h"
#include "ParadoxConversion.h"
#include "Startup.h"

#include <cstdio>

int main(int argc, char *argv[])
{
    GuardedApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvanel"));
    QApplication::setApplicationDisplayName(QStringLiteral("ORVANEL"));
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: shown_window FOLDER\n");
        return 2;
    }
    static ConsoleDialogs console;
    setDialogs(&console);
    try {
        convertParadoxTablesIfNeeded(args.at(1));
        createInstances(args.at(1));
    } catch (...) {
        std::fprintf(stderr, "shown_window: %s\n", qPrintable(caughtErrorText()));
        return 1;
    }
    // An error of the start sequence is shown on standard error and fails the run, as in the program.
    new ExitOnFirstPaint(*FR_principal, [] { return console.errorCount() > 0 ? 1 : 0; });
    FR_principal->show();
    QApplication::exec();
    std::fprintf(stderr, "shown_window: the main window was never painted\n");
    return 1;
}
