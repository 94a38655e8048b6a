#pragma once

#include <QString>
#include <stdexcept>

// The one error type of the dataset layer. Carries the engine's own text where the engine failed.
class DatabaseError : public std::runtime_error
{
public:
    explicit DatabaseError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }

    const QString &message() const { return m_message; }

private:
    QString m_message;
};
