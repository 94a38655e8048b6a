/*
 * Turns whatever exception is in flight into text for the application's error box. The text is
 * worked out by rethrowing inside a catch block, so callers must still be handling the exception.
 * Guarded handlers show it at once, while painting code queues it for the event loop.
 */
#include "Guard.h"

#include "BackgroundRead.h"
#include "DatabaseError.h"
#include "Field.h"
#include "Message.h"
#include "ProgramError.h"
#include "StorageMessages.h"

#include <QCoreApplication>
#include <QStringList>

#include <exception>

QString caughtErrorText()
{
    // A bare throw raises the current exception again so its type can pick the wording; with none
    // being handled, it ends the program.
    try {
        throw;
    } catch (const DatabaseError &error) {
        return errorBoxText(error, messageLanguage());
    } catch (const ValueKindError &error) {
        return errorBoxText(error, messageLanguage());
    } catch (const LayerError &error) { // our own faults and the Paradox layer's
        return error.message();
    } catch (const std::exception &error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QString(); // something that is no error object: shown with an empty text
    }
}

QString failureText(const BackgroundRead &read)
{
    if (!read.failure())
        return read.errorText();
    try {
        std::rethrow_exception(read.failure());
    } catch (...) {
        return caughtErrorText();
    }
}

void showCaughtError()
{
    dialogs().error(caughtErrorText());
}

void showCaughtErrorLater()
{
    static QStringList waiting;
    // Taken now, since the exception is gone when the queued call runs.
    const QString text = caughtErrorText();
    if (waiting.contains(text))
        return;
    waiting.append(text);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [text] {
            // Removed before the box opens, so the same error can queue again while it is showing.
            waiting.removeOne(text);
            dialogs().error(text);
        },
        Qt::QueuedConnection);
}

bool runGuarded(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (...) {
        showCaughtError();
    }
    return false;
}
