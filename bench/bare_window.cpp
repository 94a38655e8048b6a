// The floor for start-up time: a Qt program that shows an empty window, renders it and exits.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(808, 515);
    QTimer::singleShot(0, &window, [&window] {
        window.grab();
        window.close();
    });
    window.show();
    return QApplication::exec();
}
