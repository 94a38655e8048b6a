#pragma once

#include "Dataset.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QStringList>

#include <memory>
#include <optional>

class BackgroundRead;

// A query over the connection. When it declares its result fields, its text must deliver every declared
// data field under that name; otherwise its fields are the result's columns. A result column whose name
// is already used gets the suffix _1 (then _2 ...). Picture fields are read on demand, not with the rows.
// Opening reads only the first rows, and no statement stays open after a call: an open query holds no
// lock on the file. A longer result is then copied whole in the background, by a connection of its own,
// into a file of its own that is read from then on by position, so the rows stay those of one moment and
// memory holds only the rows kept. Until the copy is there, rows near the start are read straight from the
// engine, and the record count, a locate, far rows or a write to a table that the text reads wait for it
// (or copy the result into a temporary table at once, where no copy can be made). When another program
// wrote in between, the rows read before are dropped rather than mixed with the copy's.
class Query : public Dataset
{
public:
    Query(Connection &connection, const QString &name);
    ~Query() override;

    void declareFields(const QList<FieldDef> &defs);

    // The text is a list of lines, joined by line breaks when run. Changing it closes the query.
    void clearSql();
    void addSql(const QString &line);
    void setSql(const QStringList &lines);
    const QStringList &sql() const { return m_lines; }
    QString sqlText() const { return m_lines.join(QLatin1Char('\n')); }

    // Typed text reaches the engine only as a bound value of a :name placeholder. Values stay set when the
    // text changes.
    void setParam(const QString &name, const QVariant &value);
    void prepare();
    // Closes the query, replaces its text, prepares and opens it: what reopening a list with a new text
    // always is. Opening fires after-scroll when there are rows; closing fires nothing.
    void reopen(const QStringList &lines);

    // The text the engine runs, after the picture columns were resolved (for tests and benchmarks).
    const QString &executedSql() const { return m_executedSql; }

private:
    void startReading() override;
    std::vector<Row> readRows(int first, int count) override;
    int countRows() override;
    void stopReading() override;
    void holdRows() override;
    bool cachesKeys() const override { return true; }
    bool backgroundPending() const override;
    std::optional<int> findByEngine(const LocateKey &key) override;

    void textChanged();
    void beforeWrite(const QString &table) override;
    void afterRollback() override;
    // The text up to its last token, without a trailing ";".
    QString statementText() const;
    // Results of up to this many rows are kept whole from the first read.
    static constexpr int kFirstRows = 64;
    // Rows this near the start are read straight from the engine while the copy is being made.
    static constexpr int kWindowRows = 4096;
    // How many rows a window reads beyond those asked for, for the next ones.
    static constexpr int kAheadRows = 256;

    void forgetResult();
    // Makes the whole result stay as it is now: a temporary copy, or every row.
    void holdResult();
    // Up to count rows more of the statement.
    std::vector<Row> stepRows(int count);
    static std::vector<Row> rowsOf(const std::vector<Row> &all, int first, int count);
    // Copies the result into a temporary table; false when the text cannot be copied so.
    bool takeSnapshot();
    void dropSnapshot();
    std::vector<Row> readSnapshot(int first, int count);
    // Starts copying the whole result in the background.
    void startCopy();
    void copyFinished(int outcome);
    // Takes the finished copy as the result; false when there is none to take now.
    bool adoptCopy();
    void dropCopy();
    // Reads the key fields' values of every row of the taken copy in the background, for the next locates.
    void readKeysLater(const QList<int> &fields);
    // Rows read straight from the engine, for rows near the start while the copy is being made.
    std::vector<Row> readWindow(int first, int count);
    bool hasSnapshot() const { return !m_snapshot.isEmpty() || !m_copySchema.isEmpty(); }
    // The table that holds the copied result, as the engine names it.
    QString snapshotTable() const;
    // Runs the text from its first row.
    void execute();
    // The text compiled, with the values bound unless bind is false; null when the engine rejects it.
    std::optional<QSqlQuery> statementFor(const QString &sql, bool bind = true) const;
    void bindValues(QSqlQuery &query, const QStringList &names) const;

    QStringList m_lines;
    QList<FieldDef> m_declared;
    QMap<QString, QVariant> m_params;
    QString m_executedSql;
    QSet<QString> m_tablesRead; // every name in the text, in lower case
    bool m_prepared = false;

    std::optional<QSqlQuery> m_compiled; // by prepare, for the first run
    QStringList m_placeholders;
    std::optional<QSqlQuery> m_statement;
    QList<int> m_columnOf;         // per field: the result column, or -1 for a calculated field
    bool m_firstRowsShown = false; // the first rows were handed out, and the rest is not held yet
    bool m_firstRowsInTransaction = false;
    qint64 m_version = -1; // of the first rows
    QString m_snapshot;    // the temporary table holding the result, once taken
    std::optional<QSqlQuery> m_snapshotRead;
    std::optional<std::vector<Row>> m_pinned; // every row: a short result, or a text that cannot be copied
    std::unique_ptr<BackgroundRead> m_copy;   // the copy being made, or made and not yet taken
    QString m_copyFile;
    qint64 m_copyVersion = -1;                 // when the copy started
    QString m_copySchema;                      // the taken copy, attached
    QStringList m_copyColumns;                 // its columns, by result position
    std::unique_ptr<BackgroundRead> m_keyRead; // of the copy's key values, for locate
    // Rows read by the last window and those after it, for a walk forward while the copy is made.
    std::vector<Row> m_ahead;
    int m_aheadFirst = -1;
};
