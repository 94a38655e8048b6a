/*
 * Applies SQLite's protective switches to a connection just opened and keeps the run's list of
 * damaged files. Both halves share one registry behind one mutex, keyed by absolute path, so that
 * a relative and an absolute spelling of a file meet in the same entry. allowOwnTriggers has an
 * effect only on connections that openDefensively sets afterwards. Marking a file posts a call to
 * each watcher present at that moment; being marked and having been told to the user are kept
 * apart.
 */
#include "FileSafety.h"

#include "Connection.h"
#include "DatabaseError.h"

#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <mutex>

namespace {

sqlite3 *handleOf(const QSqlDatabase &db)
{
    // The driver's QVariant holds an sqlite3 pointer, so its data() is the address of that pointer
    // and is read through once more. No driver or no handle gives null, which openDefensively
    // turns into an error.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    return handle.isValid() ? *static_cast<sqlite3 *const *>(handle.data()) : nullptr;
}

// Sets one of the engine's switches and reads it back: a switch the engine does not know stays unset.
bool setSwitch(sqlite3 *db, int option, int on)
{
    // Neither 0 nor 1, so a value the engine never wrote cannot pass for the one asked for.
    int now = -1;
    return sqlite3_db_config(db, option, on, &now) == SQLITE_OK && now == on;
}

QString absolute(const QString &file)
{
    return QFileInfo(file).absoluteFilePath();
}

struct Watcher
{
    QObject *context;
    std::function<void(const QString &)> told;
};

struct Registry
{
    // Guards the four collections below; hold it for each access.
    std::mutex mutex;
    QSet<QString> files;
    QList<Watcher> watchers;
    QSet<QString> ownTriggers;
    QSet<QString> told;
};

Registry &registry()
{
    static Registry instance;
    return instance;
}

} // namespace

void allowOwnTriggers(const QString &file)
{
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    r.ownTriggers.insert(absolute(file));
}

void openDefensively(const QSqlDatabase &db, const QString &file)
{
    bool triggers = false;
    {
        Registry &r = registry();
        const std::lock_guard lock(r.mutex);
        triggers = r.ownTriggers.contains(absolute(file));
    }
    sqlite3 *handle = handleOf(db);
    const bool set = handle && setSwitch(handle, SQLITE_DBCONFIG_ENABLE_TRIGGER, triggers ? 1 : 0) &&
                     setSwitch(handle, SQLITE_DBCONFIG_ENABLE_VIEW, 0) &&
                     setSwitch(handle, SQLITE_DBCONFIG_DEFENSIVE, 1);
    if (!set)
        throw DatabaseError(
            QStringLiteral(
                "Cannot open \"%1\" safely: the SQLite engine does not turn off triggers and views")
                .arg(file),
            SQLITE_ERROR, file);
    QSqlQuery trust(db);
    if (!trust.exec(QStringLiteral("PRAGMA trusted_schema = OFF")))
        throw engineError(trust.lastError(), file);
}

namespace DamagedFiles {

bool isDamage(int nativeCode)
{
    // Extended codes keep the primary code in the low byte: 267 is 256 + 11, and 267 & 0xff gives
    // 11.
    return (nativeCode & 0xff) == CorruptCode;
}

bool mark(const QString &file)
{
    if (file.isEmpty())
        return false;
    const QString path = absolute(file);
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    if (r.files.contains(path))
        return false;
    r.files.insert(path);
    // Posted, never called here: the file is often marked while an error is being thrown. A context is
    // forgotten under the lock before it goes, so none is used here after its end.
    for (const Watcher &watcher : std::as_const(r.watchers))
        QMetaObject::invokeMethod(
            watcher.context, [told = watcher.told, path] { told(path); }, Qt::QueuedConnection);
    return true;
}

bool contains(const QString &file)
{
    if (file.isEmpty())
        return false;
    const QString path = absolute(file);
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    return r.files.contains(path);
}

bool firstToTell(const QString &file)
{
    const QString path = absolute(file);
    Registry &r = registry();
    const std::lock_guard lock(r.mutex);
    if (r.told.contains(path))
        return false;
    r.told.insert(path);
    return true;
}

void watch(QObject *context, std::function<void(const QString &file)> told)
{
    Registry &r = registry();
    {
        const std::lock_guard lock(r.mutex);
        r.watchers.append({context, std::move(told)});
    }
    // Connected after the lock is released. removeIf drops each entry of this context, so one that
    // watches twice is forgotten whole at its first signal.
    QObject::connect(context, &QObject::destroyed, [context] {
        Registry &r = registry();
        const std::lock_guard lock(r.mutex);
        r.watchers.removeIf([context](const Watcher &w) { return w.context == context; });
    });
}

} // namespace DamagedFiles
