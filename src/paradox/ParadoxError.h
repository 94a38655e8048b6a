#pragma once

#include <QString>
#include <stdexcept>

// The one error type of the Paradox layer: a damaged or unreadable table, a value that cannot be written.
// The message names the file, and the row where one is known.
class ParadoxError : public std::runtime_error
{
public:
    explicit ParadoxError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }

    const QString &message() const { return m_message; }

private:
    QString m_message;
};
