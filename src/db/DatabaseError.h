#pragma once

#include "ProgramError.h"

#include <QString>

// An error of the SQL engine. Carries the engine's own text, with the engine's result code and the database
// file it was working on, so that whoever shows the error can say what happened in the user's words. Faults
// the program finds itself are ProgramErrors.
class DatabaseError : public LayerError
{
public:
    explicit DatabaseError(const QString &message, int nativeCode = 0, QString databaseFile = {})
        : LayerError(message), m_nativeCode(nativeCode), m_databaseFile(std::move(databaseFile))
    {
    }

    // The engine's (SQLite's) result code, possibly an extended one; 0 where the engine gave none.
    int nativeCode() const { return m_nativeCode; }
    const QString &databaseFile() const { return m_databaseFile; }

private:
    int m_nativeCode = 0;
    QString m_databaseFile;
};
