#pragma once

#include <QSettings>
#include <QTemporaryDir>

// The choices the windows remember go to a folder of the test run's own, never to the user's: the same
// folder for the whole run, set before the first window reads them.
inline void isolateUserSettings()
{
    static QTemporaryDir folder;
    static bool done = false;
    if (done)
        return;
    done = true;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
}

// Forgets every choice remembered so far in the run.
inline void clearUserSettings()
{
    isolateUserSettings();
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvanel"),
              QStringLiteral("orvanel"))
        .clear();
}
