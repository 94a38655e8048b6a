#pragma once

#include <QString>
#include <stdexcept>

// The one error type of the dataset layer. Carries the engine's own text where the engine failed, with the
// engine's result code and the database file it was working on, so that whoever shows the error can say
// what happened in the user's words.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &message, int nativeCode = 0, QString databaseFile = {})
        : std::runtime_error(message.toStdString()), m_message(message), m_nativeCode(nativeCode),
          m_databaseFile(std::move(databaseFile))
    {
    }

    const QString &message() const { return m_message; }
    // The engine's (SQLite's) result code, possibly an extended one; 0 for an error of the layer itself.
    int nativeCode() const { return m_nativeCode; }
    const QString &databaseFile() const { return m_databaseFile; }

private:
    QString m_message;
    int m_nativeCode = 0;
    QString m_databaseFile;
};
