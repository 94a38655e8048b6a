/*
 * Reads a table's rows in rowid order, a block at a time, and changes them with single INSERT,
 * UPDATE and DELETE statements. startReading prepares the column list that select puts into each
 * read, and readRows chooses the known row or table end from which select has the fewest rows to
 * skip. A write announces itself with aboutToWrite before its statement and drops cached pictures
 * after it. Inserts and deletes also forget m_lastRead, because positions shift, and then tell the
 * base class the new place or row count.
 */
#include "Table.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "SqlText.h"

#include <QRegularExpression>

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <climits>

using SqlText::quoted;

namespace {

// The declared type decides, in any letter case: INTEGER and BIGINT give an Integer field, BLOB a
// Picture, the rest Text. VARCHAR(30) gets width 30; a type without one number in parentheses gets
// 0, which updateWhere takes as no limit.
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

void Table::startReading()
{
    // Cleared even when the fields are already known: a row position remembered from an earlier
    // reading may no longer hold.
    m_lastRead = RowBlocks::Anchor();
    if (hasFields())
        return;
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
    // Picture columns carry the rowid, or NULL when empty; their bytes are read when shown.
    QStringList columns{QStringLiteral("rowid")};
    for (const FieldDef &def : std::as_const(defs)) {
        columns.append(def.type == FieldType::Picture
                           ? QStringLiteral("CASE WHEN typeof(%1) = 'null' THEN NULL ELSE rowid END")
                                 .arg(quoted(def.name))
                           : quoted(def.name));
    }
    // The rowid comes first, so field f is found in result column f + 1.
    m_columns = columns.join(QLatin1Char(','));
    m_defs = defs;
    defineFields(defs);
    for (int i = 0; i < defs.size(); ++i) {
        if (defs.at(i).type == FieldType::Picture)
            setPictureSource(i, {m_tableName, defs.at(i).name});
    }
}

// Descending reads count offset and count back from the far side, then turn the rows round into
// stored order. With rowids 1 to 10, rowid 8, count 3 and offset 1, the query gives 6, 5, 4 and
// the caller gets 4, 5, 6.
std::vector<Dataset::Row> Table::select(std::optional<qint64> rowid, bool descending, int count, int offset)
{
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(m_columns, quoted(m_tableName));
    QVariantList values;
    if (rowid) {
        sql += descending ? QStringLiteral(" WHERE rowid < ?") : QStringLiteral(" WHERE rowid > ?");
        values.append(*rowid);
    }
    sql += descending ? QStringLiteral(" ORDER BY rowid DESC") : QStringLiteral(" ORDER BY rowid");
    sql += QStringLiteral(" LIMIT %1 OFFSET %2").arg(count).arg(offset);
    QSqlQuery query = connection().exec(sql, values);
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
    // next() returns false at the end of the rows and on an error alike; without this check a
    // broken read would pass for a short table.
    if (query.lastError().isValid())
        throw engineError(query.lastError(), connection().databaseFile());
    if (descending)
        std::reverse(rows.begin(), rows.end());
    return rows;
}

// Each distance is the number of rows the engine must skip. For rows 100 to 119 with known rows at
// 89 and 150, it is 100 from the start, 10 from the row before and 30 from the row after, so the
// read goes forward from row 89 with offset 10.
std::vector<Dataset::Row> Table::readRows(int first, int count)
{
    // From whichever known place the rows are fewest steps away: a row read before, the start or the end.
    RowBlocks::Anchor before;
    RowBlocks::Anchor after;
    rowBlocks().cachedNeighbours(first, first + count - 1, before, after);
    const int rows = rowBlocks().knownCount();
    const int last = first + count - 1;
    // The last row handed out, for a reader that goes on from there without keeping what it read.
    if (m_lastRead.position >= 0 && m_lastRead.position < first && m_lastRead.position > before.position)
        before = m_lastRead;
    qint64 fromStart = first;
    // LLONG_MAX marks a place that is not known. The distance from the start is an int, so an
    // unknown place cannot be the minimum.
    qint64 fromBefore = before.position >= 0 ? first - before.position - 1 : LLONG_MAX;
    qint64 fromAfter = after.position >= 0 ? after.position - last - 1 : LLONG_MAX;
    // Zero when the block reaches past the end. With 100 rows, a request for 95 to 104 read from
    // the end is cut to the 5 rows that exist.
    qint64 fromEnd = rows >= 0 ? std::max(rows - 1 - last, 0) : LLONG_MAX;
    const qint64 best = std::min({fromStart, fromBefore, fromAfter, fromEnd});
    std::vector<Row> found;
    if (best == fromBefore)
        found = select(before.rowid, false, count, int(fromBefore));
    else if (best == fromStart)
        found = select(std::nullopt, false, count, first);
    else if (best == fromAfter)
        found = select(after.rowid, true, count, int(fromAfter));
    else if (first < rows)
        found = select(std::nullopt, true, std::min(last, rows - 1) - first + 1, int(fromEnd));
    // A short read remembers the last row found, not the last one asked for; an empty one leaves
    // the earlier anchor in place.
    if (!found.empty())
        m_lastRead = {first + int(found.size()) - 1, found.back().rowid};
    return found;
}

int Table::countRows()
{
    QSqlQuery query = connection().exec(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(m_tableName)));
    return query.next() ? query.value(0).toInt() : 0;
}

void Table::insert()
{
    requireOpen();
    // A row still being inserted is posted first, so starting another does not lose it.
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
        // Null fields are left out of the statement, so the column's own default applies instead
        // of an explicit NULL.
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
    try {
        connection().aboutToWrite(m_tableName);
    } catch (const DatabaseError &) {
        cancel(); // a file that may not be written keeps no row half-made either
        throw;
    }
    // Taken before the INSERT, since a count made after it could include the new row. With 10 rows
    // at positions 0 to 9, a row at the end gets 10.
    const int rows = recordCount();
    m_lastRead = RowBlocks::Anchor(); // positions change
    QSqlQuery query;
    try {
        query = connection().exec(sql, values);
    } catch (const DatabaseError &) {
        cancel(); // nothing half-stored stays behind in the dataset either
        throw;
    }
    connection().forgetPictures();

    // A new row normally gets the rowid after the highest and comes last; otherwise its place is counted.
    const qint64 rowid = query.lastInsertId().toLongLong();
    int position = rows;
    QSqlQuery highest =
        connection().exec(QStringLiteral("SELECT max(rowid) FROM %1").arg(quoted(m_tableName)));
    if (!highest.next() || highest.value(0).toLongLong() != rowid) {
        // With rowids 1, 2 and 9 stored, a new row 5 has two rows before it and takes position 2.
        QSqlQuery before = connection().exec(
            QStringLiteral("SELECT count(*) FROM %1 WHERE rowid < ?").arg(quoted(m_tableName)), {rowid});
        position = before.next() ? before.value(0).toInt() : rows;
    }
    endInsert(position);
}

void Table::cancel()
{
    dropInsert();
}

void Table::deleteRecord()
{
    requireOpen();
    // A half-made row is dropped here, whereas deleteWhere and updateWhere post it.
    cancel();
    if (isEmpty() || currentRow() < 0)
        fail(QStringLiteral("Cannot perform this operation on an empty dataset"));
    const qint64 rowid = rowidAt(currentRow());
    recordCount(); // known before the row goes
    connection().aboutToWrite(m_tableName);
    m_lastRead = RowBlocks::Anchor(); // positions change
    connection().exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoted(m_tableName)), {rowid});
    connection().forgetPictures();
    removeCurrentRow();
}

int Table::deleteWhere(const QString &fieldNames, const QVariantList &values)
{
    requireOpen();
    checkBrowseMode();
    QStringList conditions;
    const QList<Field *> keys = keyFields(fieldNames, values.size(), QStringLiteral("deleting by"));
    QVariantList bound;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const Field &key = *keys.at(i);
        // In SQL, = NULL matches no row, so a null key needs IS NULL and binds nothing. Keys a and
        // b with values 5 and null give "a" = ? AND "b" IS NULL, with one bound value.
        if (values.at(i).isNull()) {
            conditions.append(quoted(key.name()) + QStringLiteral(" IS NULL"));
            continue;
        }
        conditions.append(quoted(key.name()) + QStringLiteral(" = ?"));
        bound.append(values.at(i));
    }
    const int rows = recordCount();
    connection().aboutToWrite(m_tableName);
    m_lastRead = RowBlocks::Anchor(); // positions change
    QSqlQuery query =
        connection().exec(QStringLiteral("DELETE FROM %1 WHERE %2")
                              .arg(quoted(m_tableName), conditions.join(QStringLiteral(" AND "))),
                          bound);
    const int removed = query.numRowsAffected();
    connection().forgetPictures();
    // Takes the rows that are left: 50 rows with 3 deleted passes 47.
    rowsRemoved(rows - removed);
    return removed;
}

int Table::updateWhere(const QString &fieldNames, const QVariantList &values, const QString &field,
                       const QVariant &value)
{
    requireOpen();
    checkBrowseMode();
    const Field &target = fieldByName(field);
    if (target.type() == FieldType::Text && target.width() > 0 && value.toString().size() > target.width())
        fail(QStringLiteral("\"%1\" is longer than the %2 characters %3 holds")
                 .arg(value.toString())
                 .arg(target.width())
                 .arg(target.name()));
    QStringList conditions;
    const QList<Field *> keys = keyFields(fieldNames, values.size(), QStringLiteral("updating by"));
    // The new value is bound first because the mark in SET stands before those in WHERE.
    QVariantList bound{value};
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const Field &key = *keys.at(i);
        if (values.at(i).isNull()) {
            conditions.append(quoted(key.name()) + QStringLiteral(" IS NULL"));
            continue;
        }
        conditions.append(quoted(key.name()) + QStringLiteral(" = ?"));
        bound.append(values.at(i));
    }
    connection().aboutToWrite(m_tableName);
    QSqlQuery query = connection().exec(
        QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
            .arg(quoted(m_tableName), quoted(target.name()), conditions.join(QStringLiteral(" AND "))),
        bound);
    const int written = query.numRowsAffected();
    connection().forgetPictures();
    refresh(); // the rows read hold the old values
    return written;
}

void Table::refreshIfChangedElsewhere()
{
    // Read before the refresh, so a commit that lands while the rows are re-read still shows as a
    // difference at the next call.
    const qint64 othersCommits = connection().othersCommits();
    // A negative number gives nothing to compare, so the rows are then read again at each call.
    // The member starts at -1, which makes the first call refresh as well.
    if (othersCommits < 0 || othersCommits != m_othersCommitsSeen)
        refresh();
    m_othersCommitsSeen = othersCommits;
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
