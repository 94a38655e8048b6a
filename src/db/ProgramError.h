#pragma once

#include <QString>
#include <stdexcept>

// What the errors of our own layers have in common: the text the error box shows. Catch it where any of
// them will do and only the text matters.
class LayerError : public std::runtime_error
{
public:
    explicit LayerError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// A fault this program finds itself, not one the SQL engine reports: a malformed input, a missing folder
// or file, a text wider than its field, a misused dataset, a conversion that was cancelled or broke off.
class ProgramError : public LayerError
{
public:
    using LayerError::LayerError;
};
