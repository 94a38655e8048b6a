#include "Table.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "SqlText.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

using SqlText::quoted;

namespace {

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
    beginInsert();
}

void Table::post()
{
    if (!inserting())
        fail(QStringLiteral("Dataset not in edit or insert mode"));
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (int f = 0; f < fieldCount(); ++f) {
        const QVariant &value = insertRow().values.at(f);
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

    Row stored = insertRow();
    stored.rowid = query.lastInsertId().toLongLong();
    for (int f = 0; f < fieldCount(); ++f) {
        if (field(f).type() == FieldType::Picture && !stored.values.at(f).isNull())
            stored.values[f] = stored.rowid;
    }
    endInsert(std::move(stored));
}

void Table::cancel()
{
    dropInsert();
}

void Table::deleteRecord()
{
    requireOpen();
    cancel();
    if (isEmpty() || currentRow() < 0)
        fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    connection().exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(m_tableName)),
                      {rowidAt(currentRow())});
    connection().forgetPictures();
    removeCurrentRow();
}

void Table::checkBrowseMode()
{
    if (inserting())
        post();
}

void Table::afterRollback()
{
    // A table holds the rows it read; after a rollback those may differ from what is stored.
    if (isOpen())
        refresh();
}
