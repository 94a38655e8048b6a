#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <deque>
#include <functional>

class BackgroundRead;
class Dataset;

// The one connection to a database file, and every dataset opened on it.
class Connection
{
public:
    enum class FileMode { MustExist, CreateNew };
    static constexpr int BusyTimeoutMs = 2000;

    explicit Connection(QString name);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    const QString &name() const { return m_name; }
    void setDatabaseFile(const QString &path, FileMode mode = FileMode::MustExist);
    const QString &databaseFile() const { return m_file; }

    // Open on an open connection does nothing. A file that must exist is never created.
    void open();
    // Closes every dataset of the connection first; fires no scroll event.
    void close();
    bool isOpen() const { return m_open; }
    // Whether the engine opened the file for reading only (the file or its folder may not be written);
    // false while closed.
    bool readOnly() const;
    // Whether the engine met damage in the file during this run, on any connection: from then on nothing is
    // written to it (a Transaction or a write of a table is refused with the engine's code for damage).
    bool damaged() const;
    // A DatabaseError with the engine's code for damage when the file is damaged.
    void requireWritable() const;
    // How many times the connection was opened: what was read in one opening may not hold in the next, as
    // another program may have written meanwhile.
    quint64 openings() const { return m_openings; }

    // Runs one statement with positional values bound; the engine's error becomes a DatabaseError.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});
    // Runs one query and hands its rows to row in one forward pass. An error met while stepping is an error
    // as one of exec is, not an early end of the rows.
    void read(const QString &sql, const QVariantList &values,
              const std::function<void(const QSqlQuery &)> &row);
    // A number that changes whenever another connection commits to the file (never for this one's own
    // writes); -1 when the engine does not say.
    qint64 othersCommits();
    QSqlDatabase database() const;
    // Whether a Transaction is open on the connection.
    bool inTransaction() const { return m_inTransaction; }

    // Rolls back on destruction unless committed; open tables then read their rows again.
    class Transaction
    {
    public:
        explicit Transaction(Connection &connection);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        void commit();

    private:
        Connection &m_connection;
        bool m_done = false;
    };

    // Picture bytes read on demand, one row at a time; the last few are kept. A value longer than the limit
    // is not read and reads as no picture.
    QByteArray readPicture(const QString &table, const QString &column, qint64 rowid);
    // In bytes; 0, the default, reads every picture.
    void setPictureLimit(qint64 bytes) { m_pictureLimit = bytes; }
    qint64 pictureLimit() const { return m_pictureLimit; }
    // A picture's length in bytes, asked of the engine without reading it; 0 for none, and for one beyond the
    // limit, which reads as none.
    qint64 pictureLength(const QString &table, const QString &column, qint64 rowid);
    void forgetPictures() { m_pictureCache.clear(); }
    int pictureReads() const { return m_pictureReads; }

    // Every dataset hears of a write to table before it happens; reads in the background are interrupted.
    void aboutToWrite(const QString &table);

    // Reads of this connection's file running on other threads. Our own writes interrupt them first: a
    // read lock held elsewhere would make our commit wait. Their owners start them again afterwards.
    void addBackgroundRead(BackgroundRead *read);
    void removeBackgroundRead(BackgroundRead *read);
    void interruptBackgroundReads();

    // Drops a temporary table; while statements are being read the engine refuses, and then the table is
    // dropped at the next chance.
    void dropTemporaryTable(const QString &name);
    void dropLeftoverTables();

    // Attaches a database file that holds a copied result, read from then on as schema.table; returns the
    // schema's name. Not inside a transaction.
    QString attachCopy(const QString &file);
    // Detaches it and removes its file; while statements are being read the engine refuses, and then it
    // is detached at the next chance.
    void detachCopy(const QString &schema);
    QString attachedFile(const QString &schema) const { return m_copies.value(schema); }

    // Column names of a base table, empty when there is no such table.
    QStringList tableColumns(const QString &table);

private:
    friend class Dataset;

    void registerDataset(Dataset *dataset);
    void unregisterDataset(Dataset *dataset);

    struct CachedPicture
    {
        QString table;
        QString column;
        qint64 rowid;
        QByteArray bytes;
    };

    void rollback();

    QString m_name;
    QString m_connectionName;
    QString m_file;
    FileMode m_mode = FileMode::MustExist;
    bool m_open = false;
    bool m_closing = false;
    bool m_inTransaction = false;
    QList<Dataset *> m_datasets;
    QList<BackgroundRead *> m_backgroundReads;
    std::deque<CachedPicture> m_pictureCache;
    QStringList m_leftoverTables;
    QHash<QString, QString> m_copies; // attached schema -> its file
    QStringList m_leftoverCopies;
    QHash<QString, QStringList> m_columnsOf; // of base tables, by lower-case name
    qint64 m_columnsVersion = -1;
    int m_pictureReads = 0;
    qint64 m_pictureLimit = 0;
    quint64 m_openings = 0;
};

QString engineText(const class QSqlError &error);
// The engine's error as the layer's error, with the engine's result code.
class DatabaseError engineError(const class QSqlError &error, const QString &databaseFile = {});
