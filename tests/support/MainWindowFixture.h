#pragma once

#include "Diccionario.h"
#include "Dm.h"
#include "ScriptedDialogs.h"
#include "Startup.h"
#include "TestSettings.h"

#include <QListWidget>
#include <QTest>

// The texts of a list box's items, in order.
inline QStringList items(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// Starts the program's objects on a dictionary folder with scripted dialogs, shows the main window (which
// runs its start sequence) and takes everything down again.
class MainWindowFixture
{
public:
    explicit MainWindowFixture(const QString &folder)
    {
        isolateUserSettings();
        setDialogs(&dialogs);
        createInstances(folder);
        window().show();
        QTest::qWait(0);
    }
    ~MainWindowFixture()
    {
        if (FR_principal)
            FR_principal->close();
        destroyInstances();
        setDialogs(nullptr);
    }
    MainWindowFixture(const MainWindowFixture &) = delete;
    MainWindowFixture &operator=(const MainWindowFixture &) = delete;

    TFR_principal &window() { return *FR_principal; }
    TDM1 &dm() { return *DM1; }

    ScriptedDialogs dialogs;
};
