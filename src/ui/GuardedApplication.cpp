#include "GuardedApplication.h"

#include "Guard.h"

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    // Every event passes here: a plain try block, no handler object built per event.
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCaughtError();
    }
    return false;
}
