#pragma once

#include <QObject>
#include <QString>

#include <memory>

class BackgroundRead;
class Connection;

// The engine's quick check of a connection's file for damage (every page read once), in the background with
// a connection of its own, once per opening of the file. Damage found marks the file (DamagedFiles) and is
// told unless it was told already, where a read met it. Our own writes interrupt the check, which starts
// again afterwards; the connection's closing ends it.
class FileCheck : public QObject
{
    Q_OBJECT
public:
    enum class Result { NotChecked, Sound, Damaged, Failed };

    explicit FileCheck(Connection &connection, QObject *parent = nullptr);
    // Interrupts a check still running and waits for it.
    ~FileCheck() override;

    // Checks the file as the connection has it open now, unless it was checked in this opening or is known
    // to be damaged (then the result is Damaged at once, and nothing is told again).
    void start();
    bool running() const;
    Result result() const { return m_result; }
    // What the engine said of the damage first.
    const QString &finding() const { return m_finding; }

signals:
    // The check found damage nobody has told of yet.
    void damageFound(const QString &finding);
    // The check has ended with a result.
    void finished(FileCheck::Result result);

private:
    struct Shared;
    void arrived(int outcome);
    void end(Result result, const QString &finding = {});

    Connection &m_connection;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<BackgroundRead> m_read;
    quint64 m_opening = 0; // the opening checked, or being checked
    Result m_result = Result::NotChecked;
    QString m_finding;
};
