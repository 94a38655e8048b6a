#include "DictionaryFolder.h"

#include "Dialogs.h"
#include "Dm.h"
#include "ParadoxImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

bool holdsDictionary(const QString &folder)
{
    // Paradox tables count: they are converted when the folder is opened.
    return QFileInfo(QDir(folder).filePath(TDM1::DatabaseFileName)).isFile() ||
           ParadoxImport::needsConversion(folder);
}

QString installedDemoFolder(const QString &programFolder)
{
    return QDir::cleanPath(programFolder + QLatin1Char('/') + QStringLiteral(ORVANEL_DEMO_FROM_PROGRAM));
}

QString startFolder(const QString &folder, bool given, bool canAsk)
{
    if (given || !canAsk || holdsDictionary(folder))
        return folder;
    const QString chosen =
        dialogs().chooseFolder(QStringLiteral("Choose the dictionary folder"),
                               installedDemoFolder(QCoreApplication::applicationDirPath()));
    return chosen.isEmpty() ? folder : chosen;
}
