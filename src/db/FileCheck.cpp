#include "FileCheck.h"

#include "BackgroundRead.h"
#include "Connection.h"
#include "DatabaseError.h"
#include "FileSafety.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <mutex>

struct FileCheck::Shared
{
    std::mutex mutex;
    QString finding; // the check's first line, "ok" for a sound file; or the engine's error
    int code = 0;    // the engine's code when the check could not run to its end
};

FileCheck::FileCheck(Connection &connection, QObject *parent)
    : QObject(parent), m_connection(connection), m_shared(std::make_shared<Shared>())
{
}

FileCheck::~FileCheck()
{
    if (m_read) {
        m_connection.removeBackgroundRead(m_read.get());
        m_read.reset();
    }
}

bool FileCheck::running() const
{
    return m_read && m_read->running();
}

void FileCheck::start()
{
    if (running() || !m_connection.isOpen())
        return;
    if (m_connection.damaged()) {
        m_result = Result::Damaged; // told already, where it was met
        return;
    }
    if (m_result != Result::NotChecked && m_opening == m_connection.openings())
        return;
    m_opening = m_connection.openings();
    m_result = Result::NotChecked;
    m_finding.clear();
    if (!m_read) {
        const QString file = m_connection.databaseFile();
        m_read = std::make_unique<BackgroundRead>(file, [shared = m_shared](QSqlDatabase &db) {
            // The first fault is enough to know that the file is damaged. An error of the engine is kept
            // as a finding: the file is marked on the GUI thread, where it is known who told it first.
            QSqlQuery check(db);
            check.setForwardOnly(true);
            const bool ran = check.exec(QStringLiteral("PRAGMA quick_check(1)"));
            const bool any = ran && check.next();
            const std::lock_guard lock(shared->mutex);
            if (!any && check.lastError().isValid()) {
                shared->finding = engineText(check.lastError());
                shared->code = check.lastError().nativeErrorCode().toInt();
            } else {
                shared->finding = any ? check.value(0).toString() : QStringLiteral("ok");
                shared->code = 0;
            }
        });
        connect(m_read.get(), &BackgroundRead::finished, this,
                [this](BackgroundRead::Outcome outcome) { arrived(int(outcome)); });
        m_connection.addBackgroundRead(m_read.get());
    }
    m_read->start();
}

void FileCheck::arrived(int outcome)
{
    switch (BackgroundRead::Outcome(outcome)) {
    case BackgroundRead::Outcome::Interrupted:
        // By one of our own writes or by the closing: checked again once that is over, when still open.
        QTimer::singleShot(0, this, [this] {
            if (m_result == Result::NotChecked && m_connection.isOpen() &&
                m_connection.openings() == m_opening && !running())
                start();
        });
        return;
    case BackgroundRead::Outcome::Failed:
        end(Result::Failed, m_read->errorText()); // it could not even open the file
        return;
    case BackgroundRead::Outcome::Done: {
        QString finding;
        int code = 0;
        {
            const std::lock_guard lock(m_shared->mutex);
            finding = m_shared->finding;
            code = m_shared->code;
        }
        if (code != 0 && !DamagedFiles::isDamage(code)) {
            end(Result::Failed, finding); // locked by another program, say: nothing is known
            return;
        }
        if (code == 0 && finding == QLatin1String("ok")) {
            end(Result::Sound);
            return;
        }
        DamagedFiles::mark(m_connection.databaseFile());
        end(Result::Damaged, finding);
        return;
    }
    case BackgroundRead::Outcome::Pending:
        return;
    }
}

void FileCheck::end(Result result, const QString &finding)
{
    m_result = result;
    m_finding = finding;
    if (result == Result::Damaged && DamagedFiles::firstToTell(m_connection.databaseFile()))
        emit damageFound(finding);
    emit finished(result);
}
