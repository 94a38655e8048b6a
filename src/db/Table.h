#pragma once

#include "Dataset.h"

// A table in its stored (rowid) order. Its fields and their widths come from the schema.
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

protected:
    std::vector<Row> fetchRows() override;
    void checkBrowseMode() override;

private:
    void afterRollback() override;

    QString m_tableName;
    QList<FieldDef> m_defs;
};
