#pragma once

#include "ProgramError.h"

#include <QString>

// The user cancelled the conversion of the Paradox tables in folder; nothing was written. No fault: the
// start tells it as information.
class ConversionCancelled : public ProgramError
{
public:
    explicit ConversionCancelled(const QString &folder);
    const QString &folder() const { return m_folder; }

private:
    QString m_folder;
};

// When folder holds Paradox tables and no dictionary database, converts them before the connection opens:
// program (this program's own binary unless a test says otherwise) runs with --import-paradox in a child
// process and reports through a pipe to a progress window of the Dialogs service that can cancel it, so that
// a fault inside the conversion is an error here, not a crash of the program. Its texts follow the language
// of the moment. Its bar counts the rows of all the tables. Once the database is there, a notice says so,
// how changes go back to Paradox tables, and can open the import report. A failure throws ProgramError, a
// cancel ConversionCancelled; neither leaves a database behind.
void convertParadoxTablesIfNeeded(const QString &folder, const QString &program = {});
