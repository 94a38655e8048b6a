#pragma once

#include <QString>

// Whether folder holds a dictionary the program can open: its database, or Paradox tables to convert.
bool holdsDictionary(const QString &folder);

// Where the demo dictionary is installed, for a program installed in programFolder.
QString installedDemoFolder(const QString &programFolder);

// The folder to start on. When none was given and folder holds no dictionary, a user who can be asked
// chooses one, starting at the installed demo, in a chooser that says what a dictionary folder is. After a
// folder without a dictionary (chosen, or folder itself when the chooser is cancelled) a question offers
// another choice or to quit; quitting returns that folder, and so its error.
QString startFolder(const QString &folder, bool given, bool canAsk);
