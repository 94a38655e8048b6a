#pragma once

#include "Dataset.h"

#include <optional>

// A table in its stored (rowid) order. Its fields and their widths come from the schema. Rows are read
// by their rowid, from the nearest row already read, so a walk or a move costs no pass over the table.
class Table : public Dataset
{
public:
    Table(Connection &connection, const QString &name, QString tableName);

    const QString &tableName() const { return m_tableName; }

    // Starts a new empty row; fields are written; post stores it at the end of the stored order.
    void insert();
    void post();
    void cancel();
    // Deletes the current row; the following row becomes current (the previous one after the last).
    void deleteRecord();
    // Deletes every row whose fields (names joined by ";") equal the values, found by the engine's
    // indexes; the cursor ends as after a walk that deleted them: on the last row, at end-of-data.
    // Returns how many rows went.
    int deleteWhere(const QString &fieldNames, const QVariantList &values);
    // Writes value into the field of every row whose fields (names joined by ";") equal the values, found by
    // the engine's indexes; the rows keep their places and the cursor its position. A text longer than the
    // field is refused, not cut. Returns how many rows were written.
    int updateWhere(const QString &fieldNames, const QVariantList &values, const QString &field,
                    const QVariant &value);
    // Re-reads the rows when another connection has committed since the last call (always the first
    // time), and keeps what it knows otherwise. Inside a write transaction nobody can commit in between.
    void refreshIfChangedElsewhere();

private:
    void startReading() override;
    std::vector<Row> readRows(int first, int count) override;
    int countRows() override;
    void checkBrowseMode() override;
    void afterRollback() override;
    QString tableOfRows() const override { return m_tableName; }
    // Rows in stored order after (or, descending, before) the row rowid; all rows when rowid is null.
    std::vector<Row> select(std::optional<qint64> rowid, bool descending, int count, int offset);

    QString m_tableName;
    QList<FieldDef> m_defs;
    QString m_columns; // what a read selects: the rowid, then every field
    RowBlocks::Anchor m_lastRead;
    qint64 m_othersCommitsSeen = -1;
};
