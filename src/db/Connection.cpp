/*
 * Owns one named SQLite connection and keeps datasets, background reads, cached pictures,
 * temporary tables and attached copies in step with it. exec opens the connection on first use and
 * turns an engine error into a DatabaseError through engineError, which also marks a damaged file.
 * A Transaction interrupts the background reads before it takes the write lock, and its destructor
 * rolls back and tells the datasets unless commit succeeded. Drops and detaches that the engine
 * refuses are kept in lists and tried again later. close shuts the datasets before the connection
 * itself.
 */
#include "Connection.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include "BackgroundRead.h"
#include "DatabaseError.h"
#include "Dataset.h"
#include "FileSafety.h"
#include "SqlText.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QUrl>

namespace {
QAtomicInt connectionCounter;
constexpr std::size_t kPictureCacheSize = 16;
} // namespace

QString engineText(const QSqlError &error)
{
    const QString database = error.databaseText().trimmed();
    return database.isEmpty() ? error.text().trimmed() : database;
}

DatabaseError engineError(const QSqlError &error, const QString &databaseFile)
{
    const int code = error.nativeErrorCode().toInt();
    // Wherever damage is met, reading or writing, on whichever thread: the file is written no more.
    if (DamagedFiles::isDamage(code))
        DamagedFiles::mark(databaseFile);
    return DatabaseError(engineText(error), code, databaseFile);
}

// The counter keeps Qt's registry names apart even for two connections of the same name, as
// addDatabase replaces a connection whose name is already in use.
Connection::Connection(QString name)
    : m_name(std::move(name)),
      m_connectionName(
          QStringLiteral("orvanel-%1-%2").arg(m_name).arg(connectionCounter.fetchAndAddRelaxed(1)))
{
}

Connection::~Connection()
{
    try {
        close();
    } catch (...) {
        // Closing notifies bound controls; nothing may escape a destructor.
    }
    // A dataset may outlive the connection; without this its destructor would unregister from a
    // destroyed object.
    for (Dataset *dataset : std::as_const(m_datasets))
        dataset->forgetConnection();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void Connection::setDatabaseFile(const QString &path, FileMode mode)
{
    if (m_open)
        throw ProgramError(m_name + QStringLiteral(": cannot change the file of an open connection"));
    m_file = path;
    m_mode = mode;
}

void Connection::open()
{
    if (m_open)
        return;
    const QFileInfo info(m_file);
    if (m_mode == FileMode::MustExist && !info.isFile())
        throw ProgramError(QStringLiteral("The folder \"%1\" holds no file \"%2\"")
                               .arg(info.absolutePath(), info.fileName()));

    // A connection closed earlier is still registered and is used again; false keeps database()
    // from opening it before the file and options are set.
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? QSqlDatabase::database(m_connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    if (!db.isValid())
        throw ProgramError(QStringLiteral("The SQLite driver of Qt SQL is not available"));
    // A URI with mode=rw makes the engine itself refuse to create a missing file.
    const QString uri =
        QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded) +
        (m_mode == FileMode::MustExist ? QStringLiteral("?mode=rw") : QStringLiteral("?mode=rwc"));
    db.setDatabaseName(uri);
    // Another program's write lock is waited for a short while before the engine reports it.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    if (!db.open())
        throw DatabaseError(QStringLiteral("Cannot open \"%1\": %2").arg(m_file, engineText(db.lastError())));
    // Set before the first statement, because exec calls open while this is false and would
    // recurse.
    m_open = true;
    try {
        openDefensively(db, m_file);
        // Text comparisons are case-sensitive everywhere, LIKE included.
        exec(QStringLiteral("PRAGMA case_sensitive_like = ON"));
        // SQLite reads a file only when a statement needs it; this query makes a file that is no
        // database fail here and not at some later read.
        exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const DatabaseError &error) {
        db.close();
        m_open = false;
        // A file another program holds locked, or one the disk cannot read, is no less a database.
        constexpr int notADatabase = 26;
        constexpr int corrupt = 11;
        // The low byte of an extended code is its primary code: 267 is 256 + 11, so it counts as
        // corrupt.
        const int primary = error.nativeCode() & 0xff;
        if (primary != notADatabase && primary != corrupt)
            throw;
        throw DatabaseError(QStringLiteral("\"%1\" is not a database: %2").arg(m_file, error.message()),
                            error.nativeCode(), m_file);
    }
    ++m_openings;
}

void Connection::close()
{
    interruptBackgroundReads(); // nothing goes on reading a dictionary that is closing
    m_closing = true;           // temporary tables go with the connection
    for (Dataset *dataset : std::as_const(m_datasets)) {
        try {
            dataset->close();
        } catch (...) {
            // The connection stays open after a failed close, so temporary tables must be dropped
            // one by one again.
            m_closing = false;
            throw;
        }
    }
    m_closing = false;
    if (!m_open)
        return;
    m_pictureCache.clear();
    m_leftoverTables.clear();
    // Closing detaches every copy: only their files are left.
    for (const QString &file : std::as_const(m_copies))
        QFile::remove(file);
    m_copies.clear();
    m_leftoverCopies.clear();
    // The next file may have the same schema version, and tableColumns would then take these
    // columns for its own.
    m_columnsOf.clear();
    QSqlDatabase::database(m_connectionName, false).close();
    m_open = false;
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

qint64 Connection::othersCommits()
{
    QSqlQuery version = exec(QStringLiteral("PRAGMA data_version"));
    const qint64 value = version.next() ? version.value(0).toLongLong() : -1;
    version.finish();
    return value;
}

QSqlQuery Connection::exec(const QString &sql, const QVariantList &values)
{
    if (!m_open)
        open();
    QSqlQuery query(database());
    // Rows are not kept once passed, so callers can only step forward. A query neither run to its
    // end nor finished stays active, which can make the engine refuse to drop a table or detach a
    // copy.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw engineError(query.lastError(), m_file);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw engineError(query.lastError(), m_file);
    return query;
}

void Connection::read(const QString &sql, const QVariantList &values,
                      const std::function<void(const QSqlQuery &)> &row)
{
    QSqlQuery query = exec(sql, values);
    while (query.next())
        row(query);
    // next() gives false at the end and on an error alike; only lastError tells them apart.
    if (query.lastError().isValid())
        throw engineError(query.lastError(), m_file);
}

Connection::Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    m_connection.requireWritable();
    // The write lock is taken at once: waiting for another program's lock happens before anything is
    // written, and the engine's own code reaches the error.
    m_connection.interruptBackgroundReads();
    m_connection.exec(QStringLiteral("BEGIN IMMEDIATE"));
    // Set once the lock is held: if BEGIN throws, the constructor fails, the destructor does not
    // run and nothing needs undoing.
    m_connection.m_inTransaction = true;
}

Connection::Transaction::~Transaction()
{
    if (!m_done) {
        try {
            m_connection.rollback();
        } catch (...) {
            // Already unwinding from the error that matters; a failed re-read leaves datasets as they were.
        }
    }
}

void Connection::Transaction::commit()
{
    m_connection.exec(QStringLiteral("COMMIT"));
    // Reached only if COMMIT succeeded; after a failed one, such as on a busy file, the destructor
    // still rolls back.
    m_done = true;
    m_connection.m_inTransaction = false;
}

void Connection::rollback()
{
    // The cache may hold bytes written inside the transaction, which the rollback takes back.
    m_pictureCache.clear();
    m_inTransaction = false;
    database().rollback();
    for (Dataset *dataset : std::as_const(m_datasets))
        dataset->afterRollback();
}

// Looks in the cache first and otherwise asks the engine. With a limit of 1000 bytes, a value of
// 1001 comes back as NULL and so as an empty array, just like a missing row. Table and column are
// quoted into the text because SQL cannot bind names.
QByteArray Connection::readPicture(const QString &table, const QString &column, qint64 rowid)
{
    for (const CachedPicture &cached : m_pictureCache) {
        if (cached.rowid == rowid && cached.table == table && cached.column == column)
            return cached.bytes;
    }
    // The engine knows a value's length without reading it: a picture too long to be decoded is not read.
    QSqlQuery query =
        m_pictureLimit > 0
            ? exec(QStringLiteral("SELECT CASE WHEN length(%1) <= ? THEN %1 END FROM %2 WHERE rowid = ?")
                       .arg(SqlText::quoted(column), SqlText::quoted(table)),
                   {m_pictureLimit, rowid})
            : exec(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                       .arg(SqlText::quoted(column), SqlText::quoted(table)),
                   {rowid});
    ++m_pictureReads;
    const bool found = query.next();
    if (!found && query.lastError().isValid())
        throw engineError(query.lastError(), m_file);
    QByteArray bytes = found ? query.value(0).toByteArray() : QByteArray();
    // Empty results are cached too. A hit does not move its entry, so with 16 kept the 17th
    // reading drops the one read longest ago, however often it was used since.
    m_pictureCache.push_front({table, column, rowid, bytes});
    if (m_pictureCache.size() > kPictureCacheSize)
        m_pictureCache.pop_back();
    return bytes;
}

bool Connection::damaged() const
{
    return DamagedFiles::contains(m_file);
}

void Connection::requireWritable() const
{
    if (damaged())
        throw DatabaseError(QString::fromUtf8(sqlite3_errstr(SQLITE_CORRUPT)), SQLITE_CORRUPT, m_file);
}

qint64 Connection::pictureLength(const QString &table, const QString &column, qint64 rowid)
{
    for (const CachedPicture &cached : m_pictureCache) {
        if (cached.rowid == rowid && cached.table == table && cached.column == column)
            return cached.bytes.size();
    }
    QSqlQuery query = exec(QStringLiteral("SELECT length(%1) FROM %2 WHERE rowid = ?")
                               .arg(SqlText::quoted(column), SqlText::quoted(table)),
                           {rowid});
    const qint64 length = query.next() ? query.value(0).toLongLong() : 0;
    return m_pictureLimit > 0 && length > m_pictureLimit ? 0 : length;
}

// A damaged file is refused before any dataset is told. The reads are interrupted last, so one
// that a dataset were to add in beforeWrite would be stopped as well.
void Connection::aboutToWrite(const QString &table)
{
    requireWritable();
    for (Dataset *dataset : std::as_const(m_datasets))
        dataset->beforeWrite(table);
    interruptBackgroundReads();
}

// The pointer is not owned: whoever adds a read must remove it before deleting it, or
// interruptBackgroundReads would call a dead object.
void Connection::addBackgroundRead(BackgroundRead *read)
{
    if (!m_backgroundReads.contains(read))
        m_backgroundReads.append(read);
}

void Connection::removeBackgroundRead(BackgroundRead *read)
{
    m_backgroundReads.removeAll(read);
}

void Connection::interruptBackgroundReads()
{
    const QList<BackgroundRead *> reads = m_backgroundReads; // an owner may stop listening meanwhile
    for (BackgroundRead *read : reads) {
        // interrupt emits finished at once, and a slot may remove and delete another read of the
        // copied list.
        if (m_backgroundReads.contains(read))
            read->interrupt();
    }
}

void Connection::dropTemporaryTable(const QString &name)
{
    if (!m_open || m_closing)
        return; // temporary tables go with the connection
    // Run on a query of its own instead of exec, since a refusal is expected here and must not
    // throw.
    QSqlQuery drop(database());
    if (drop.exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(SqlText::quoted(name)))) {
        dropLeftoverTables();
        return;
    }
    // Not emptied by a DELETE either: that would count as a change of the dictionary's rows.
    m_leftoverTables.append(name);
}

void Connection::dropLeftoverTables()
{
    const QStringList names = std::exchange(m_leftoverTables, {});
    for (const QString &name : names) {
        QSqlQuery drop(database());
        if (!drop.exec(QStringLiteral("DROP TABLE IF EXISTS temp.%1").arg(SqlText::quoted(name))))
            m_leftoverTables.append(name);
    }
}

QString Connection::attachCopy(const QString &file)
{
    static QAtomicInt counter;
    const QString schema = QStringLiteral("orvanel_copy_%1").arg(counter.fetchAndAddRelaxed(1));
    exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(SqlText::quoted(schema)), {file});
    m_copies.insert(schema, file);
    return schema;
}

void Connection::detachCopy(const QString &schema)
{
    if (!m_copies.contains(schema))
        return;
    m_leftoverCopies.append(schema);
    // Earlier refusals are tried along with the new one: if orvanel_copy_0 was refused before,
    // detaching orvanel_copy_1 tries both. While the connection is open, a file is removed only
    // once its schema is detached.
    const QStringList waiting = std::exchange(m_leftoverCopies, {});
    for (const QString &name : waiting) {
        QSqlQuery detach(database());
        if (!m_open || detach.exec(QStringLiteral("DETACH DATABASE %1").arg(SqlText::quoted(name))))
            QFile::remove(m_copies.take(name));
        else
            m_leftoverCopies.append(name);
    }
}

QStringList Connection::tableColumns(const QString &table)
{
    // Kept while the schema stays as it was: every reopening of a list asks again.
    QSqlQuery version = exec(QStringLiteral("PRAGMA schema_version"));
    const qint64 now = version.next() ? version.value(0).toLongLong() : -1;
    if (now != m_columnsVersion) {
        m_columnsOf.clear();
        m_columnsVersion = now;
    }
    const QString key = table.toLower();
    if (const auto known = m_columnsOf.constFind(key); known != m_columnsOf.constEnd())
        return *known;
    QStringList columns;
    QSqlQuery kind = exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? "
                                         "COLLATE NOCASE"),
                          {table});
    if (kind.next()) {
        QSqlQuery info = exec(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table});
        while (info.next())
            columns.append(info.value(0).toString());
    }
    // An empty list is kept too; creating the table changes the schema version, which clears it.
    m_columnsOf.insert(key, columns);
    return columns;
}

void Connection::registerDataset(Dataset *dataset)
{
    m_datasets.append(dataset);
}

void Connection::unregisterDataset(Dataset *dataset)
{
    m_datasets.removeAll(dataset);
}

bool Connection::readOnly() const
{
    if (!m_open)
        return false;
    const QVariant handle = database().driver()->handle();
    sqlite3 *db = handle.isValid() ? *static_cast<sqlite3 *const *>(handle.data()) : nullptr;
    // The engine answers 1 for read-only, 0 for writable and -1 for an unknown database name.
    return db && sqlite3_db_readonly(db, "main") == 1;
}
