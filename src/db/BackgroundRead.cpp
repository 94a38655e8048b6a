/*
 * Runs a caller's work on a second thread over a read-only SQLite connection and reports the end
 * on the thread that started it. start launches the thread, which leaves its result in Shared;
 * deliver copies it into the members and emits finished. deliver is reached from the thread's
 * queued finished signal, or directly from wait and interrupt, and m_delivered lets it report once
 * for each start. The result, the engine handle and the interrupted flag lie in Shared behind its
 * mutex.
 */
#include "BackgroundRead.h"

#include "FileSafety.h"
#include "ProgramError.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

#include <mutex>

namespace {
QAtomicInt readCounter;
} // namespace

struct BackgroundRead::Shared
{
    std::mutex mutex;
    sqlite3 *handle = nullptr;
    bool interrupted = false;
    Outcome outcome = Outcome::Done;
    QString error;
    std::exception_ptr failure;
};

BackgroundRead::BackgroundRead(QString databaseFile, Work work, QObject *parent)
    : QObject(parent), m_file(std::move(databaseFile)), m_work(std::move(work))
{
}

BackgroundRead::~BackgroundRead()
{
    if (m_thread) {
        blockSignals(true); // the owner is going too
        // Either this waits for the thread or the thread had already ended; deleting a running
        // QThread would abort the program.
        interrupt();
        delete m_thread;
    }
}

bool BackgroundRead::running() const
{
    return m_thread && !m_delivered;
}

void BackgroundRead::start()
{
    if (running())
        return;
    delete std::exchange(m_thread, nullptr);
    m_delivered = false;
    m_outcome = Outcome::Pending;
    m_shared = std::make_shared<Shared>();
    // Percent-encoding keeps a file name such as a?b from being cut at the question mark, where
    // the URI's parameters begin.
    const QString uri =
        QUrl::fromLocalFile(QFileInfo(m_file).absoluteFilePath()).toString(QUrl::FullyEncoded) +
        QStringLiteral("?mode=ro");
    m_thread = QThread::create([uri, file = m_file, work = m_work, shared = m_shared] {
        const QString name = QStringLiteral("orvanel-background-%1").arg(readCounter.fetchAndAddRelaxed(1));
        Outcome outcome = Outcome::Done;
        QString error;
        std::exception_ptr failure;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(uri);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=2000"));
            if (!db.open()) {
                outcome = Outcome::Failed;
                error = db.lastError().text();
            } else {
                {
                    const std::lock_guard lock(shared->mutex);
                    const QVariant handle = db.driver()->handle();
                    shared->handle = *static_cast<sqlite3 *const *>(handle.data());
                }
                try {
                    // The same defences and comparisons as the program's own connection.
                    openDefensively(db, file);
                    QSqlQuery(db).exec(QStringLiteral("PRAGMA case_sensitive_like = ON"));
                    bool interruptedBefore = false;
                    {
                        const std::lock_guard lock(shared->mutex);
                        // An interrupt that came before a statement was running had nothing in the
                        // engine to stop; the flag keeps work from starting then.
                        interruptedBefore = shared->interrupted;
                    }
                    if (!interruptedBefore)
                        work(db);
                } catch (const LayerError &e) {
                    outcome = Outcome::Failed;
                    error = e.message();
                    failure = std::current_exception();
                } catch (const std::exception &e) {
                    outcome = Outcome::Failed;
                    error = QString::fromLocal8Bit(e.what());
                    failure = std::current_exception();
                }
                const std::lock_guard lock(shared->mutex);
                // Cleared under the lock before close, as sqlite3_interrupt must not be given a
                // closed handle.
                shared->handle = nullptr;
                // A stopped statement can make work throw, so the flag overrides the Failed set
                // above.
                if (shared->interrupted)
                    outcome = Outcome::Interrupted;
            }
            db.close();
        }
        // The inner block has ended and db with it, since removeDatabase wants no copy of the
        // connection left.
        QSqlDatabase::removeDatabase(name);
        const std::lock_guard lock(shared->mutex);
        shared->outcome = outcome;
        shared->error = error;
        shared->failure = outcome == Outcome::Failed ? failure : nullptr;
    });
    connect(m_thread, &QThread::finished, this, [this] { deliver(); });
    m_thread->start(QThread::LowPriority);
}

void BackgroundRead::interrupt()
{
    if (!running())
        return;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->interrupted = true;
        if (m_shared->handle)
            sqlite3_interrupt(m_shared->handle);
    }
    // The lock is released by now, because the thread needs it to store its result before it can
    // end.
    m_thread->wait();
    deliver();
}

void BackgroundRead::wait()
{
    if (!running())
        return;
    m_thread->wait();
    deliver();
}

void BackgroundRead::deliver()
{
    if (m_delivered || !m_thread || !m_thread->isFinished())
        return;
    // Set before emitting, so a slot may call start again, and a queued finished signal that
    // follows wait finds nothing left to deliver.
    m_delivered = true;
    {
        const std::lock_guard lock(m_shared->mutex);
        m_outcome = m_shared->outcome;
        m_error = m_shared->error;
        m_failure = m_shared->failure;
    }
    emit finished(m_outcome);
}
