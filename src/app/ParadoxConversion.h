#pragma once

#include <QString>

// When folder holds Paradox tables and no dictionary database, converts them before the connection opens:
// program (this program's own binary unless a test says otherwise) runs with --import-paradox in a child
// process and reports through a pipe to a progress window of the Dialogs service that can cancel it, so that
// a fault inside the conversion is an error here, not a crash of the program. Its texts follow the language
// of the moment. A failure or a cancel throws ProgramError and leaves no database behind.
void convertParadoxTablesIfNeeded(const QString &folder, const QString &program = {});
