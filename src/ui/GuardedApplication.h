#pragma once

#include <QApplication>

// The application object: an error that escapes an event handler is shown in its error box, and the
// program goes on.
class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
