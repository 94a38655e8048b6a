// The floor for start-up time: a Qt program that shows an empty window of the given size, renders it to a
// PNG file the way `orvanel --screenshot` does, and exits.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: bare_window WIDTH HEIGHT FILE\n");
        return 2;
    }
    QWidget window;
    window.resize(args.at(1).toInt(), args.at(2).toInt());
    int code = 0;
    QTimer::singleShot(0, &window, [&] {
        if (!window.grab().save(args.at(3), "PNG", 80)) {
            std::fprintf(stderr, "bare_window: cannot write %s\n", qPrintable(args.at(3)));
            code = 1;
        }
        window.close();
    });
    window.show();
    const int loop = QApplication::exec();
    return code != 0 ? code : loop;
}
