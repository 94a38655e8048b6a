#include "Guard.h"

#include "DatabaseError.h"

#include <exception>

void showCaughtError()
{
    try {
        throw;
    } catch (const DatabaseError &error) {
        dialogs().error(error.message());
    } catch (const std::exception &error) {
        dialogs().error(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        dialogs().error(QString()); // something that is no error object: shown with an empty text
    }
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
