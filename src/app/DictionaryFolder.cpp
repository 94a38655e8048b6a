/*
 * Settles which folder the program starts on, asking the user when the one at hand holds no
 * dictionary. The test for a dictionary decides both whether to ask at all and whether an answer
 * will do. The loop ends with a folder that passes or with the user giving up, so a caller can
 * still get one without a dictionary.
 */
#include "DictionaryFolder.h"

#include "Dialogs.h"
#include "Dm.h"
#include "Messages.h"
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
    QString start = installedDemoFolder(QCoreApplication::applicationDirPath());
    for (;;) {
        const Language language = messageLanguage();
        const QString chosen = dialogs().chooseFolder(FolderMessages::Choose.caption(language), start,
                                                      FolderMessages::Choose.text(language));
        // A cancelled chooser tests the original folder again, and the question below then names
        // that one.
        const QString tried = chosen.isEmpty() ? folder : chosen;
        if (holdsDictionary(tried))
            return tried;
        const int pressed =
            dialogs().ask(FolderMessages::NoDictionary.caption(language),
                          FolderMessages::NoDictionary.text(language).arg(
                              QDir::toNativeSeparators(QDir(tried).absolutePath())),
                          {FolderMessages::ChooseAnother.text(language), FolderMessages::Quit.text(language)},
                          Dialogs::Icon::Warning);
        // Button 0 is ChooseAnother; any other answer ends the loop.
        if (pressed != 0)
            return tried;
        // The next choice starts where the user went, likely near the right folder.
        if (!chosen.isEmpty())
            start = chosen;
    }
}
