/*
 * Carries a feature set out of the dictionary as CSV and brings one back in as a new set. For an
 * export, read() collects features, glyphs and marks in one snapshot and csv() lays them out as a
 * grid. For an import, check() sorts parsed records into accepted rows and refused lines without
 * touching the database, and store() writes the accepted part in one transaction. In between, a
 * feature is known by its place in Checked::features, which store() turns into the stored number.
 * Reading runs on a plain QSqlDatabase, whereas storing needs the data module and its Connection.
 */
#include "SetMatrix.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "Dm.h"
#include "Schema.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <optional>
#include <vector>

namespace SetMatrix {

const QString GlyphColumn = QStringLiteral("Id_glifo");
const QString NumberColumn = QStringLiteral("Th_num");

namespace {

// Runs the query on db and hands each row to row; the engine's errors become DatabaseErrors.
template <typename Row>
void each(QSqlDatabase &db, const QString &sql, const QVariantList &values, const QString &file, Row row)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        throw engineError(query.lastError(), file);
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec())
        throw engineError(query.lastError(), file);
    while (query.next())
        row(query);
    // next() returns false at the end of the rows and on an error alike; without this test a read
    // that broke off would pass for a complete one.
    if (query.lastError().isValid())
        throw engineError(query.lastError(), file);
}

void execute(QSqlDatabase &db, const QString &sql, const QString &file)
{
    QSqlQuery query(db);
    if (!query.exec(sql))
        throw engineError(query.lastError(), file);
}

// A matrix line has at least two cells, so a single empty field is no row of one. A record with a
// fault is not blank and goes on to be refused.
bool isBlank(const Csv::Record &record)
{
    return record.fields.size() == 1 && record.fields.first().isEmpty() &&
           record.fault == Csv::Record::Fault::None;
}

// A whole number as a cell holds it: digits, perhaps a sign, nothing around them.
std::optional<qint32> wholeNumber(const QString &cell)
{
    const qsizetype start = cell.startsWith(QLatin1Char('-')) || cell.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (cell.size() <= start)
        return std::nullopt;
    for (qsizetype i = start; i < cell.size(); ++i) {
        if (cell.at(i) < QLatin1Char('0') || cell.at(i) > QLatin1Char('9'))
            return std::nullopt;
    }
    // Digits alone do not ensure the range: 2147483648 passes the loop and is turned down here by
    // ok.
    bool ok = false;
    const qint32 number = cell.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

// Thrown out of the store's loop when the user cancels, to roll back.
struct Cancelled
{
};

} // namespace

Contents read(QSqlDatabase &db, qint32 featureSet, const QString &databaseFile)
{
    Contents contents;
    // One snapshot: another program's commit between the reads would mix two states of the set.
    execute(db, QStringLiteral("BEGIN"), databaseFile);
    // Whatever is thrown in here must end the transaction, or db would stay inside it and the next
    // BEGIN would fail. The result of ROLLBACK is not looked at, so the first error is the one the
    // caller sees.
    try {
        each(db,
             QStringLiteral(
                 "SELECT Id_attribute, Attribute FROM t_attributes WHERE Id_usuario = ? ORDER BY rowid"),
             {featureSet}, databaseFile, [&](const QSqlQuery &row) {
                 contents.features.append(
                     {FieldValue::toInteger(row.value(0), QStringLiteral("Id_attribute")),
                      row.value(1).toString()});
             });
        // Rows without an Id_glifo are left out by the query, since toInt() would turn the missing
        // number into 0.
        each(
            db,
            QStringLiteral("SELECT Id_glifo, Th_num FROM t_glifos WHERE Id_glifo IS NOT NULL ORDER BY rowid"),
            {}, databaseFile, [&](const QSqlQuery &row) {
                contents.glyphs.append({row.value(0).toInt(), row.value(1).toString()});
            });
        each(db, QStringLiteral("SELECT Id_glifo, Id_attribute FROM t_distinction WHERE Id_usuario = ?"),
             {featureSet}, databaseFile, [&](const QSqlQuery &row) {
                 contents.marks.append({row.value(0).toInt(), row.value(1).toInt()});
             });
    } catch (...) {
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    execute(db, QStringLiteral("COMMIT"), databaseFile);
    return contents;
}

QByteArray csv(const Contents &contents)
{
    const qsizetype columns = contents.features.size();
    QHash<qint32, qsizetype> columnOf;
    QStringList header = {GlyphColumn, NumberColumn};
    for (const FeatureRow &feature : contents.features) {
        columnOf.insert(feature.number, columnOf.size());
        header.append(feature.text);
    }
    // A glyph listed twice (a table without its key) has one row of marks, written at each listing.
    QHash<qint32, qsizetype> rowOf;
    for (const Glyph &glyph : contents.glyphs) {
        if (!rowOf.contains(glyph.id))
            rowOf.insert(glyph.id, rowOf.size());
    }
    // One flat grid, row after row, with the features as columns. With 3 features, a mark in row 2
    // and column 1 sets element 2 * 3 + 1 = 7. A mark met twice sets the same cell again.
    std::vector<char> shown(std::size_t(rowOf.size() * columns), 0);
    for (const Mark &mark : contents.marks) {
        const auto row = rowOf.constFind(mark.glyph);
        const auto column = columnOf.constFind(mark.feature);
        if (row != rowOf.constEnd() && column != columnOf.constEnd())
            shown[std::size_t(*row * columns + *column)] = 1;
    }

    QByteArray bytes = Csv::record(header).toUtf8();
    bytes.reserve(bytes.size() + contents.glyphs.size() * (16 + 2 * columns));
    for (const Glyph &glyph : contents.glyphs) {
        bytes += (QString::number(glyph.id) + QLatin1Char(',') + Csv::field(glyph.thNum)).toUtf8();
        const qsizetype at = rowOf.value(glyph.id);
        for (qsizetype c = 0; c < columns; ++c)
            bytes += shown[std::size_t(at * columns + c)] ? ",1" : ",0";
        bytes += "\r\n";
    }
    return bytes;
}

QSet<qint32> glyphNumbers(QSqlDatabase &db, const QString &databaseFile)
{
    QSet<qint32> numbers;
    // A single SELECT sees one state of the file by itself, so no BEGIN is needed as in read().
    each(db, QStringLiteral("SELECT Id_glifo FROM t_glifos WHERE Id_glifo IS NOT NULL"), {}, databaseFile,
         [&](const QSqlQuery &row) { numbers.insert(row.value(0).toInt()); });
    return numbers;
}

qint64 Checked::marks() const
{
    // The result equals the number of rows store() inserts into t_distinction, and so the total
    // its progress reports count towards.
    qint64 count = 0;
    for (const Row &row : rows)
        count += row.shows.size();
    return count;
}

Checked check(const QList<Csv::Record> &records, const QSet<qint32> &glyphs, int featureWidth)
{
    Checked checked;
    qsizetype next = 0;
    while (next < records.size() && isBlank(records.at(next)))
        ++next;
    if (next == records.size()) {
        checked.refused.append({1, Refusal::HeaderShape, QString(), QString(), 0, 0});
        return checked;
    }
    const Csv::Record &header = records.at(next++);
    ++checked.lines;
    // The names must match exactly, case included. The size test guards at(0) and at(1); a header
    // of just these two names is accepted and gives a set without features.
    if (header.fault != Csv::Record::Fault::None || header.fields.size() < 2 ||
        header.fields.at(0) != GlyphColumn || header.fields.at(1) != NumberColumn) {
        checked.refused.append({header.line, Refusal::HeaderShape,
                                header.fields.mid(0, 2).join(QLatin1Char(',')), QString(), 0,
                                int(header.fields.size())});
        return checked;
    }
    checked.headerFine = true;
    checked.headerNames = int(header.fields.size());
    // The column of each accepted feature, by its place among the header's fields; -1 for one left out.
    QList<int> featureOfColumn(header.fields.size(), -1);
    QHash<QString, int> named;
    for (qsizetype c = 2; c < header.fields.size(); ++c) {
        const QString &text = header.fields.at(c);
        if (named.contains(text)) {
            checked.refused.append({header.line, Refusal::DuplicateFeature, text, QString(), 0, 0});
            continue;
        }
        // Entered before the width test, so a second copy of a name that is too long is told as a
        // duplicate. For the header Id_glifo,Th_num,a,a,b the result is features a, b and
        // featureOfColumn -1, -1, 0, -1, 1.
        named.insert(text, int(c));
        if (text.size() > featureWidth) {
            checked.refused.append({header.line, Refusal::FeatureTooWide, text, QString(), 0, 0});
            continue;
        }
        featureOfColumn[c] = int(checked.features.size());
        checked.features.append(text);
    }

    QHash<qint32, int> lineOf; // of each glyph accepted or refused for its cells
    for (; next < records.size(); ++next) {
        const Csv::Record &record = records.at(next);
        if (isBlank(record))
            continue;
        ++checked.lines;
        const auto refuse = [&](Refusal reason, const QString &value, const QString &column = {},
                                int earlier = 0) {
            checked.refused.append({record.line, reason, value, column, earlier, int(record.fields.size())});
        };
        if (record.fault != Csv::Record::Fault::None) {
            refuse(Refusal::Malformed, QString());
            continue;
        }
        // Equal counts are what keeps featureOfColumn.at(c) and header.fields.at(c) in range
        // further down.
        if (record.fields.size() != header.fields.size()) {
            refuse(Refusal::FieldCount, QString());
            continue;
        }
        const QString &cell = record.fields.at(0);
        const std::optional<qint32> glyph = wholeNumber(cell);
        if (!glyph) {
            refuse(Refusal::NotAGlyphNumber, cell);
            continue;
        }
        if (!glyphs.contains(*glyph)) {
            refuse(Refusal::UnknownGlyph, cell);
            continue;
        }
        // The lookup is by number, so the cells 12, +12 and 012 are the same glyph.
        if (const auto earlier = lineOf.constFind(*glyph); earlier != lineOf.constEnd()) {
            refuse(Refusal::DuplicateGlyph, cell, QString(), *earlier);
            continue;
        }
        lineOf.insert(*glyph, record.line);
        Checked::Row row{*glyph, {}};
        bool fine = true;
        // Starts after Th_num, which is not compared with the dictionary: Id_glifo alone decides
        // the glyph. Under the header Id_glifo,Th_num,a,a,b the cells 12,x,1,7,1 give shows 0, 1,
        // as the 7 lies in the column left out.
        for (qsizetype c = 2; c < record.fields.size() && fine; ++c) {
            const int feature = featureOfColumn.at(c);
            if (feature < 0)
                continue;
            const QString &value = record.fields.at(c);
            if (value == QLatin1String("1"))
                row.shows.append(feature);
            else if (!value.isEmpty() && value != QLatin1String("0")) {
                refuse(Refusal::BadCell, value, header.fields.at(c));
                fine = false;
            }
        }
        if (fine)
            checked.rows.append(row);
    }
    return checked;
}

// Taken from the schema because SQLite does not enforce the length in VARCHAR(n); the tests
// against this number are what holds a new set's name to it.
int nameWidth()
{
    return Schema::column(QStringLiteral("t_usuarios"), QStringLiteral("Usuario")).width;
}

int featureWidth()
{
    return Schema::column(QStringLiteral("t_attributes"), QStringLiteral("Attribute")).width;
}

NameFault nameFault(TDM1 &dm, const QString &name)
{
    if (name.isEmpty())
        return NameFault::Empty;
    if (name.size() > nameWidth())
        return NameFault::TooLong;
    // The lookup comes last, on a name already known to be neither empty nor too long. Its answer
    // can be outdated by the time of store(), which asks again.
    if (dm.findFeatureSet(name))
        return NameFault::Taken;
    return NameFault::None;
}

Stored store(TDM1 &dm, const QString &name, const Checked &matrix, const Progress &progress)
{
    // Broken preconditions are thrown, while a fault of the name is returned in Stored. These are
    // settled before the transaction starts, except for Taken, which needs the lock.
    if (!matrix.headerFine)
        throw ProgramError(QStringLiteral("A file without a matrix's header cannot be stored as a set"));
    for (const QString &text : matrix.features) {
        if (text.size() > featureWidth())
            throw ProgramError(QStringLiteral("\"%1\" is longer than the %2 characters Attribute holds")
                                   .arg(text)
                                   .arg(featureWidth()));
    }
    Stored stored;
    if (name.isEmpty() || name.size() > nameWidth()) {
        stored.fault = name.isEmpty() ? NameFault::Empty : NameFault::TooLong;
        return stored;
    }
    Connection &connection = dm.DTB_DICCIONARIO;
    const QString file = connection.databaseFile();
    const qint64 total = matrix.marks();
    try {
        // Declared inside the try block, so a return or a throw destroys it without commit() and
        // nothing is kept; on a cancel that happens before the handler below runs.
        Connection::Transaction transaction(connection);
        // Under the write lock: a set another program added since is seen, and none comes in between.
        if (dm.TBL_USUARIOS.isOpen())
            dm.TBL_USUARIOS.refreshIfChangedElsewhere();
        if (dm.findFeatureSet(name)) {
            stored.fault = NameFault::Taken;
            return stored;
        }
        QSqlQuery highest =
            connection.exec(QStringLiteral("SELECT coalesce(max(Id_usuario), 0) FROM t_usuarios"));
        // Gaps are not filled: identifiers 1, 2, 7 give 8, and an empty table gives 0 + 1.
        const qint32 set = highest.next() ? highest.value(0).toInt() + 1 : 1;
        highest.finish();
        connection.aboutToWrite(QStringLiteral("t_usuarios"));
        connection.exec(QStringLiteral("INSERT INTO t_usuarios (Id_usuario, Usuario) VALUES (?, ?)"),
                        {set, name});
        connection.aboutToWrite(QStringLiteral("t_attributes"));
        // The place f is stored as f + 1, and the mark loop adds the same 1: shows 0, 2 becomes
        // Id_attribute 1, 3. The two must change together, or marks would point at other features.
        for (qsizetype f = 0; f < matrix.features.size(); ++f) {
            // An empty name is a feature with an empty text, stored as such rather than as no value.
            const QString &text = matrix.features.at(f);
            connection.exec(
                QStringLiteral(
                    "INSERT INTO t_attributes (Id_usuario, Id_attribute, Attribute) VALUES (?, ?, ?)"),
                {set, qint32(f + 1), text.isNull() ? QStringLiteral("") : text});
        }
        connection.aboutToWrite(QStringLiteral("t_distinction"));
        // One statement for every mark: preparing each anew would cost more than the write.
        QSqlDatabase db = connection.database();
        QSqlQuery insert(db);
        if (!insert.prepare(QStringLiteral(
                "INSERT INTO t_distinction (Id_glifo, Id_usuario, Id_attribute) VALUES (?, ?, ?)")))
            throw engineError(insert.lastError(), file);
        // With 5000 marks, progress is called at 0, 2048, 4096 and 5000.
        constexpr qint64 Step = 2048;
        qint64 done = 0;
        if (progress && !progress(0, total))
            throw Cancelled();
        for (const Checked::Row &row : matrix.rows) {
            for (const int feature : row.shows) {
                insert.bindValue(0, row.glyph);
                insert.bindValue(1, set);
                insert.bindValue(2, qint32(feature + 1));
                if (!insert.exec())
                    throw engineError(insert.lastError(), file);
                if (++done % Step == 0 && progress) {
                    if (!progress(done, total))
                        throw Cancelled();
                    // A read started meanwhile would hold a lock this write waits for.
                    connection.interruptBackgroundReads();
                }
            }
        }
        insert.finish();
        // The last point at which a cancel still works; after commit() the set is stored.
        if (progress && !progress(done, total))
            throw Cancelled();
        connection.interruptBackgroundReads();
        transaction.commit();
        // Assigned only after the commit, so a value other than 0 means the set is in the file.
        stored.set = set;
    } catch (const Cancelled &) {
        stored.cancelled = true;
        return stored;
    }
    // Written past the tables' own inserts: what they hold is read again.
    for (Table *table : {&dm.TBL_USUARIOS, &dm.TBL_ATTRIBUTES, &dm.TBL_DISTINCTION}) {
        if (table->isOpen())
            table->refresh();
    }
    return stored;
}

} // namespace SetMatrix
