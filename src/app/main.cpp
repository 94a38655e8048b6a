#include "DatabaseError.h"
#include "Dm.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMainWindow>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvanel"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A dictionary of Maya hieroglyphs"));
    parser.addHelpOption();
    const QCommandLineOption dataOption(QStringLiteral("data"),
                                        QStringLiteral("The dictionary folder (default: the working directory)."),
                                        QStringLiteral("DIR"), QDir::currentPath());
    parser.addOption(dataOption);
    parser.process(app);

    try {
        DM1 = new TDM1(parser.value(dataOption));
    } catch (const DatabaseError &error) {
        std::fprintf(stderr, "orvanel: %s\n", qPrintable(error.message()));
        QMessageBox::critical(nullptr, QStringLiteral("orvanel"), error.message());
        return 1;
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("ORVANEL"));
    window.show();
    const int code = QApplication::exec();
    delete DM1;
    return code;
}
