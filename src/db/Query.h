#pragma once

#include "Dataset.h"

#include <QMap>
#include <QStringList>

// A query over the connection. When it declares its result fields, its text must deliver every declared
// data field under that name; otherwise its fields are the result's columns. A result column whose name
// is already used gets the suffix _1 (then _2 ...). Picture fields are read on demand, not with the rows.
class Query : public Dataset
{
public:
    Query(Connection &connection, const QString &name);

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

    // The text the engine runs, after the picture columns were resolved (for tests and benchmarks).
    const QString &executedSql() const { return m_executedSql; }

protected:
    std::vector<Row> fetchRows() override;

private:
    void textChanged();

    QStringList m_lines;
    QList<FieldDef> m_declared;
    QMap<QString, QVariant> m_params;
    QString m_executedSql;
    bool m_prepared = false;
};
