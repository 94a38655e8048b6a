#pragma once

#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

class QSqlDatabase;
class QThread;

// One read of a database file on a thread of its own, with a connection of its own (connections belong to
// the thread that opened them), so that the window goes on while the engine walks many rows. The work gets
// the open connection and puts what it read where its owner will find it; finished is delivered on the
// thread that started the read once the work has ended: from the event loop, or inside wait and interrupt.
// A read can be interrupted at any time: the engine stops within a few rows, and the read lock it held goes
// with it.
class BackgroundRead : public QObject
{
    Q_OBJECT
public:
    // Pending until the read has ended once.
    enum class Outcome { Pending, Done, Failed, Interrupted };
    // Throws a DatabaseError (or any exception) to fail; what it throws becomes the error text.
    using Work = std::function<void(QSqlDatabase &db)>;

    BackgroundRead(QString databaseFile, Work work, QObject *parent = nullptr);
    // Interrupts a read still running and waits for its thread.
    ~BackgroundRead() override;

    void start();
    bool running() const;
    // Stops the engine, waits for the thread to end and delivers finished (Interrupted unless it was done).
    void interrupt();
    // Blocks until the read has ended, then delivers finished at once.
    void wait();

    Outcome outcome() const { return m_outcome; }
    const QString &errorText() const { return m_error; }
    // What the work threw, for a reader who words it in the user's language; null unless it failed so.
    std::exception_ptr failure() const { return m_failure; }

signals:
    void finished(BackgroundRead::Outcome outcome);

private:
    struct Shared;
    void deliver();

    QString m_file;
    Work m_work;
    std::shared_ptr<Shared> m_shared;
    QThread *m_thread = nullptr;
    Outcome m_outcome = Outcome::Pending;
    QString m_error;
    std::exception_ptr m_failure;
    bool m_delivered = true;
};
