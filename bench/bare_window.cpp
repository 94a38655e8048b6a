// The floor for start-up time: a Qt program that shows an empty window of the given size and exits once
// it has been painted.
#include "FirstPaint.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bare_window WIDTH HEIGHT\n");
        return 2;
    }
    QWidget window;
    window.resize(args.at(1).toInt(), args.at(2).toInt());
    new ExitOnFirstPaint(window);
    window.show();
    QApplication::exec();
    std::fprintf(stderr, "bare_window: the window was never painted\n");
    return 1;
}
