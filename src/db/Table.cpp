#include "Table.h"

#include "Connection.h"
#include "DatabaseError.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString quoted(const QString &name)
{
    QString text = name;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

FieldDef fieldFromSchema(const QString &name, const QString &declaredType)
{
    const QString type = declaredType.toUpper();
    if (type.contains(QLatin1String("INT")))
        return {name, FieldType::Integer, 0, false};
    if (type.contains(QLatin1String("BLOB")))
        return {name, FieldType::Picture, 0, false};
    static const QRegularExpression width(QStringLiteral("\\((\\d+)\\)"));
    const QRegularExpressionMatch match = width.match(type);
    return {name, FieldType::Text, match.hasMatch() ? match.captured(1).toInt() : 0, false};
}

} // namespace

Table::Table(Connection &connection, const QString &name, QString tableName)
    : Dataset(connection, name), m_tableName(std::move(tableName))
{
}

std::vector<Dataset::Row> Table::fetchRows()
{
    if (!hasFields()) {
        QSqlQuery info =
            connection().exec(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {m_tableName});
        QList<FieldDef> defs;
        while (info.next())
            defs.append(fieldFromSchema(info.value(0).toString(), info.value(1).toString()));
        if (defs.isEmpty()) {
            // Let the engine say what is wrong ("no such table: ...").
            connection().exec(QStringLiteral("SELECT * FROM %1").arg(quoted(m_tableName)));
            fail(QStringLiteral("Table '%1' has no columns").arg(m_tableName));
        }
        m_defs = defs;
        defineFields(defs);
        for (int i = 0; i < defs.size(); ++i) {
            if (defs.at(i).type == FieldType::Picture)
                setPictureSource(i, {m_tableName, defs.at(i).name});
        }
    }

    // Picture columns carry the rowid, or NULL when empty; their bytes are read when shown.
    QStringList columns{QStringLiteral("rowid")};
    for (const FieldDef &def : std::as_const(m_defs)) {
        columns.append(def.type == FieldType::Picture
                           ? QStringLiteral("CASE WHEN typeof(%1) = 'null' THEN NULL ELSE rowid END")
                                 .arg(quoted(def.name))
                           : quoted(def.name));
    }
    QSqlQuery query = connection().exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                                            .arg(columns.join(QLatin1Char(',')), quoted(m_tableName)));
    std::vector<Row> rows;
    const int fields = int(m_defs.size());
    while (query.next()) {
        Row row;
        row.rowid = query.value(0).toLongLong();
        row.values.reserve(fields);
        for (int f = 0; f < fields; ++f)
            row.values.append(query.value(f + 1));
        rows.push_back(std::move(row));
    }
    return rows;
}

void Table::insert()
{
    requireOpen();
    checkBrowseMode();
    m_insertRow = Row();
    for (int f = 0; f < fieldCount(); ++f)
        m_insertRow.values.append(QVariant());
    m_state = State::Insert;
}

void Table::post()
{
    if (m_state != State::Insert)
        fail(QStringLiteral("Dataset not in edit or insert mode"));
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (int f = 0; f < fieldCount(); ++f) {
        const QVariant &value = m_insertRow.values.at(f);
        if (value.isNull())
            continue;
        names.append(quoted(field(f).name()));
        marks.append(QStringLiteral("?"));
        values.append(value);
    }
    const QString sql =
        names.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoted(m_tableName))
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(quoted(m_tableName), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    QSqlQuery query;
    try {
        query = connection().exec(sql, values);
    } catch (const DatabaseError &) {
        cancel(); // nothing half-stored stays behind in the dataset either
        throw;
    }
    connection().forgetPictures();

    Row stored = m_insertRow;
    stored.rowid = query.lastInsertId().toLongLong();
    for (int f = 0; f < fieldCount(); ++f) {
        if (field(f).type() == FieldType::Picture && !stored.values.at(f).isNull())
            stored.values[f] = stored.rowid;
    }
    auto at = std::upper_bound(m_rows.begin(), m_rows.end(), stored.rowid,
                               [](qint64 rowid, const Row &row) { return rowid < row.rowid; });
    at = m_rows.insert(at, std::move(stored));
    m_current = int(at - m_rows.begin());
    m_eof = m_bof = false;
    m_insertRow = Row();
    m_state = State::Browse;
    notifyDataChanged();
}

void Table::cancel()
{
    if (m_state != State::Insert)
        return;
    m_insertRow = Row();
    m_state = State::Browse;
}

void Table::deleteRecord()
{
    requireOpen();
    cancel();
    if (m_rows.empty() || m_current < 0)
        fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    connection().exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(m_tableName)),
                      {m_rows.at(std::size_t(m_current)).rowid});
    connection().forgetPictures();
    const bool wasLast = m_current == int(m_rows.size()) - 1;
    m_rows.erase(m_rows.begin() + m_current);
    if (m_rows.empty()) {
        m_current = -1;
        m_eof = m_bof = true;
    } else if (wasLast) {
        m_current = int(m_rows.size()) - 1;
        m_eof = true; // a read loop that deletes as it goes ends here
    }
    notifyDataChanged();
}

void Table::checkBrowseMode()
{
    if (m_state == State::Insert)
        post();
}
