#include "StorageMessages.h"

#include "DatabaseError.h"

#include <QDir>

namespace {
// SQLite's primary result codes; an extended code keeps its primary one in the low byte.
constexpr int SqlitePerm = 3;
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteReadOnly = 8;
constexpr int SqliteIoError = 10;
constexpr int SqliteFull = 13;
} // namespace

const Message *storageMessage(int nativeCode)
{
    switch (nativeCode & 0xff) {
    case SqliteFull:
        return &StorageMessages::DiskFull;
    case SqliteReadOnly:
    case SqlitePerm:
        return &StorageMessages::ReadOnly;
    case SqliteBusy:
    case SqliteLocked:
        return &StorageMessages::Locked;
    case SqliteIoError:
        return &StorageMessages::InputOutput;
    default:
        return nullptr;
    }
}

QString errorBoxText(const DatabaseError &error, Language language)
{
    const Message *message = error.nativeCode() != 0 ? storageMessage(error.nativeCode()) : nullptr;
    if (!message)
        return error.message();
    return message->text(language).arg(QDir::toNativeSeparators(error.databaseFile())) +
           QStringLiteral("\n\n") + error.message();
}
