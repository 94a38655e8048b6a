/*
 * Turns storage errors into error box text. The result code picks a message that takes the file's
 * path, and the engine's own text follows after a blank line; a code without a message gives the
 * engine's text alone. Values of the wrong kind and findings of damage have their own functions.
 */
#include "StorageMessages.h"

#include "DatabaseError.h"
#include "Field.h"
#include "FileSafety.h"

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
    // Extended code 266 is 256 + 10, so the mask leaves 10 and picks InputOutput.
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
    case DamagedFiles::CorruptCode:
        return &StorageMessages::Damaged;
    default:
        return nullptr;
    }
}

QString errorBoxText(const DatabaseError &error, Language language)
{
    const Message *message = error.nativeCode() != 0 ? storageMessage(error.nativeCode()) : nullptr;
    if (!message)
        return error.message();
    if (DamagedFiles::isDamage(error.nativeCode()))
        DamagedFiles::firstToTell(error.databaseFile()); // the check has nothing to add then
    // The path goes in before the engine's text is appended, so a percent sign in that text is not
    // taken for a placeholder.
    return message->text(language).arg(QDir::toNativeSeparators(error.databaseFile())) +
           QStringLiteral("\n\n") + error.message();
}

QString errorBoxText(const ValueKindError &error, Language language)
{
    // One call with four arguments fills the placeholders in a single pass, so a value that itself
    // contains %1 stays as written.
    return StorageMessages::WrongKind.text(language).arg(error.table(), QString::number(error.row()),
                                                         error.column(), error.value());
}

QString damageText(const QString &databaseFile, const QString &finding, Language language)
{
    const QString text = StorageMessages::Damaged.text(language).arg(QDir::toNativeSeparators(databaseFile));
    return finding.isEmpty() ? text : text + QStringLiteral("\n\n") + finding;
}
