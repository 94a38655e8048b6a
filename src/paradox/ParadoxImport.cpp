/*
 * Converts a folder of Paradox tables into the SQLite dictionary and writes a report of it. The
 * function importFolder looks up the table files, builds the database under a temporary name, has
 * importTable copy one table after another inside a single transaction, and renames the result
 * into place at the end. A row that breaks a rule of the dictionary is refused and noted in its
 * TableImport, and the import goes on; a damaged table or a failing write ends it with a
 * ParadoxError. The TableImport entries make up the ImportSummary, from which the report text is
 * formed.
 */
#include "ParadoxImport.h"

#include "Connection.h"
#include "DatabaseError.h"
#include "ParadoxTable.h"
#include "ParadoxTables.h"
#include "Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace {

// A file of the folder by name, letter case ignored when the exact spelling is absent.
QString findFile(const QDir &dir, const QString &name)
{
    // The exact name wins even if another spelling is present as well.
    if (QFileInfo(dir.filePath(name)).isFile())
        return dir.filePath(name);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    // An empty string means not found; callers test for it with isEmpty.
    return {};
}

// Removes the unfinished database unless it was renamed into place.
class TemporaryDatabase
{
public:
    // Also removes at the start, so that a file left by an interrupted conversion is not built
    // upon.
    explicit TemporaryDatabase(QString path) : m_path(std::move(path)) { remove(); }
    ~TemporaryDatabase()
    {
        if (!m_kept)
            remove();
    }
    const QString &path() const { return m_path; }
    void keep() { m_kept = true; }

private:
    void remove()
    {
        QFile::remove(m_path);
        // SQLite keeps its rollback journal beside the database under this name; one left over
        // could be applied to the next database at the same path.
        QFile::remove(m_path + QStringLiteral("-journal"));
    }

    QString m_path;
    bool m_kept = false;
};

// True when the number converts to qint32 without loss: 3.0 passes, 2.5 and 2147483648.0 do not.
// Infinities and NaN fail at isfinite. This must hold before the cast in importTable.
bool fitsInteger(double number)
{
    return std::isfinite(number) && number == std::floor(number) && number >= -2147483648.0 &&
           number <= 2147483647.0;
}

// Pairs names with values by position, so both lists must have the same length and order. The
// result serves both as the lookup key for duplicates and as the text in the message.
QString keyText(const QStringList &names, const QVariantList &values)
{
    QStringList parts;
    for (int i = 0; i < names.size(); ++i)
        parts.append(names[i] + QLatin1Char(' ') + values[i].toString());
    return parts.join(QStringLiteral(", "));
}

// Copies one table. It first matches each column to a field of the file, which must exist and have
// a suitable type, then reads, checks and inserts row by row. Faults of the table as a whole
// throw; faults of a row go into result.refusals. The counts in result are kept up to date along
// the way, with read equal to stored plus refused after each row.
void importTable(Connection &connection, const Schema::Table &table, const QString &path,
                 const QString &blobPath, TableImport &result, ImportObserver *observer, int index,
                 int assumedCodePage)
{
    // Reported before the file is opened, so that an error in opening can be traced to this table.
    if (observer)
        observer->tableOpening(result.file, index, int(Schema::tables().size()));
    const std::unique_ptr<TableReader> reader = TableReader::open(path, blobPath, assumedCodePage);
    const QString native = QDir::toNativeSeparators(path);
    result.versionByte = reader->versionByte();
    result.blockSize = reader->blockSize();
    result.recordedCodePage = reader->recordedCodePage();
    result.codePage = reader->codePage();

    QList<int> source; // field of each column
    for (const FieldDef &column : table.columns) {
        // Fields are found by name, without regard to case, so their order in the file does not
        // matter. The loop runs on after a match, so the last of several equal names counts.
        int found = -1;
        for (int i = 0; i < reader->fields().size(); ++i) {
            if (reader->fields()[i].name.compare(column.name, Qt::CaseInsensitive) == 0)
                found = i;
        }
        if (found < 0)
            throw ParadoxError(QStringLiteral("\"%1\" lacks the field %2").arg(native, column.name));
        const int type = reader->fields()[found].type;
        // Integer columns also take the floating-point Number type; whether each value is a whole
        // number is checked row by row further down.
        const bool fits = column.type == FieldType::Integer
                              ? PxType::isInteger(type) || type == PxType::Number
                          : column.type == FieldType::Text
                              ? PxType::isText(type)
                              : type == PxType::Graphic || type == PxType::Binary || type == PxType::Ole;
        if (!fits)
            throw ParadoxError(
                QStringLiteral("\"%1\": the field %2 is of type %3, which cannot hold its values")
                    .arg(native, column.name, PxType::name(type)));
        source.append(found);
    }
    for (int i = 0; i < reader->fields().size(); ++i) {
        // Fields that no column uses are not an error, but the report lists them, so that the loss
        // of their contents is visible.
        if (!source.contains(i))
            result.otherFields.append(reader->fields()[i].name);
    }
    // Positions in table.columns, in the order of the key's names. The same positions apply to
    // values, but not to record, which is in the order of the file and is reached through source.
    QList<int> keyColumns;
    for (const QString &name : table.key.columns) {
        for (int c = 0; c < table.columns.size(); ++c) {
            if (table.columns[c].name == name)
                keyColumns.append(c);
        }
    }

    QStringList names;
    QStringList marks;
    for (const FieldDef &column : table.columns) {
        names.append(column.name);
        marks.append(QStringLiteral("?"));
    }
    QSqlQuery insert(connection.database());
    // Prepared once and executed for each row; the question marks stand in column order, which is
    // the order of binding below.
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table.name, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))))
        throw DatabaseError(engineText(insert.lastError()));

    const int rows = reader->recordCount();
    if (observer)
        observer->tableStarted(result.file, index, int(Schema::tables().size()), rows);
    QHash<QString, int> keys; // key text -> first row holding it
    for (int row = 0; row < rows; ++row) {
        // Tested before each row, so a cancel takes effect between two rows. The exception leaves
        // the temporary database unfinished, and its owner deletes it.
        if (observer && observer->cancelled())
            throw ImportCancelled();
        QString refusal;
        // The reader may refuse the row itself by filling refusal; the loop below is then not
        // entered, so record is not accessed.
        const QVariantList record = reader->record(row, &refusal);
        ++result.read;
        QVariantList values;
        // Stops at the first fault, so a refused row has one reason and may have fewer values than
        // columns; values is used further down only when refusal is still empty.
        for (int c = 0; c < table.columns.size() && refusal.isEmpty(); ++c) {
            const FieldDef &column = table.columns[c];
            // Paradox keeps no difference between an empty text and none; the dictionary stores "".
            const QVariant value = column.type == FieldType::Text && record[source[c]].isNull()
                                       ? QVariant(QStringLiteral(""))
                                       : record[source[c]];
            // The limit counts UTF-16 units after decoding. The order of these tests decides which
            // reason is reported. An empty text in a key column passes the last one, since it has
            // become "" above.
            if (column.type == FieldType::Text && value.toString().size() > column.width)
                refusal = QStringLiteral("the text of %1 is %2 characters wide, the field holds %3")
                              .arg(column.name)
                              .arg(value.toString().size())
                              .arg(column.width);
            else if (value.metaType().id() == QMetaType::Double && !fitsInteger(value.toDouble()))
                refusal = QStringLiteral("%1 holds %2, not a whole number of 32 bits")
                              .arg(column.name, QString::number(value.toDouble(), 'g', 17));
            else if (value.isNull() && keyColumns.contains(c))
                refusal = QStringLiteral("the key field %1 is empty").arg(column.name);
            // Whole numbers from floating-point fields are stored as integers: 17.0 becomes 17. A
            // number that does not fit is left as it is, and its row is refused already.
            const bool number = value.metaType().id() == QMetaType::Double && fitsInteger(value.toDouble());
            values.append(number ? QVariant(qint32(value.toDouble())) : value);
        }
        // Only rows that passed all checks enter the key table, so a refused row does not block a
        // later row with the same key. Of several good rows with one key the first is stored: if
        // rows 2 and 5 share it, row 5 is refused with a pointer to row 2.
        if (refusal.isEmpty() && !keyColumns.isEmpty()) {
            QVariantList keyValues;
            for (int c : std::as_const(keyColumns))
                keyValues.append(values[c]);
            const QString key = keyText(table.key.columns, keyValues);
            const auto earlier = keys.constFind(key);
            if (earlier != keys.constEnd())
                refusal = QStringLiteral("duplicate key %1 (row %2 has it)").arg(key).arg(*earlier);
            else
                keys.insert(key, row + 1);
        }
        if (!refusal.isEmpty()) {
            ++result.refused;
            result.refusals.append(QStringLiteral("row %1: %2").arg(row + 1).arg(refusal));
        } else {
            // Bound by position: here values holds exactly one entry for each question mark.
            for (const QVariant &value : std::as_const(values))
                insert.addBindValue(value);
            // The checks above should have caught a bad row by now, so a failure of the engine
            // ends the whole import instead of refusing the row.
            if (!insert.exec())
                throw ParadoxError(QStringLiteral("\"%1\", row %2 cannot be stored: %3")
                                       .arg(native)
                                       .arg(row + 1)
                                       .arg(engineText(insert.lastError())));
            ++result.stored;
        }
        // Reported for refused rows too, so that the count reaches the table's total.
        if (observer)
            observer->rowsRead(row + 1, rows);
    }
}

// Describes the file format for the report. The code page has three cases: recorded and used, none
// recorded (0), or recorded but not readable, in which case both numbers are given. A block size
// of 4096 is shown as 4 KB.
QString formatOf(const TableImport &table)
{
    QString codePage = QStringLiteral("code page %1").arg(table.codePage);
    if (table.recordedCodePage == table.codePage)
        codePage += QStringLiteral(" (recorded in the table)");
    else if (table.recordedCodePage == 0)
        codePage += QStringLiteral(" (assumed: the table records none)");
    else
        codePage +=
            QStringLiteral(" (assumed: the table records code page %1, which the conversion does not read)")
                .arg(table.recordedCodePage);
    return QStringLiteral("Paradox %1, blocks of %2 KB, %3")
        .arg(paradoxVersion(table.versionByte))
        .arg(table.blockSize / 1024)
        .arg(codePage);
}

} // namespace

QString ImportSummary::text() const
{
    QString text =
        QStringLiteral("Conversion of the Paradox tables in %1\n\n").arg(QDir::toNativeSeparators(folder));
    int read = 0;
    int stored = 0;
    int refused = 0;
    // One paragraph for each table, in the order of the schema; a missing table gets its single
    // line and adds nothing to the totals.
    for (const TableImport &table : tables) {
        if (table.missing) {
            text += QStringLiteral("%1: missing; the table is left out\n").arg(table.file);
            continue;
        }
        text += QStringLiteral("%1: %2 rows read, %3 stored, %4 refused\n")
                    .arg(table.file)
                    .arg(table.read)
                    .arg(table.stored)
                    .arg(table.refused);
        if (!table.otherFields.isEmpty())
            text += QStringLiteral("    fields left out, the dictionary has no place for them: %1\n")
                        .arg(table.otherFields.join(QStringLiteral(", ")));
        for (const QString &refusal : table.refusals)
            text += QStringLiteral("    %1\n").arg(refusal);
        text += QStringLiteral("    %1\n").arg(formatOf(table));
        read += table.read;
        stored += table.stored;
        refused += table.refused;
    }
    text +=
        QStringLiteral("\nIn all: %1 rows read, %2 stored, %3 refused\n").arg(read).arg(stored).arg(refused);
    const QStringList missing = missingTables();
    if (!missing.isEmpty())
        text += QStringLiteral("Warning: %1\n").arg(missingText(missing));
    return text;
}

QStringList ImportSummary::missingTables() const
{
    QStringList files;
    for (const TableImport &table : tables) {
        if (table.missing)
            files.append(table.file);
    }
    return files;
}

QString ImportSummary::missingText(const QStringList &files)
{
    return (files.size() == 1 ? QStringLiteral("the table %1 is missing and left out of the dictionary")
                              : QStringLiteral("the tables %1 are missing and left out of the dictionary"))
        .arg(files.join(QStringLiteral(", ")));
}

namespace ParadoxImport {

QString reportFileName()
{
    return QStringLiteral("import-report.txt");
}

// Lies in the same folder as the final database, so that the rename at the end stays within one
// file system.
QString temporaryFile(const QString &folder)
{
    return QDir(folder).filePath(Schema::DatabaseFileName + QStringLiteral(".part"));
}

// True when the folder has no dictionary yet but at least one table to make it from. An existing
// dictionary settles the matter, as importFolder would refuse the folder.
bool needsConversion(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists() || QFileInfo::exists(dir.filePath(Schema::DatabaseFileName)))
        return false;
    for (const Schema::Table &table : Schema::tables()) {
        if (!findFile(dir, table.file).isEmpty())
            return true;
    }
    return false;
}

// The checks up to the search for tables change nothing on disk, so a refusal there leaves the
// folder as it was. From the temporary database on, each failure must remove what it made.
ImportSummary importFolder(const QString &folder, ImportObserver *observer, int assumedCodePage)
{
    const QDir dir(folder);
    const QString native = QDir::toNativeSeparators(dir.absolutePath());
    if (!dir.exists())
        throw ParadoxError(QStringLiteral("The folder \"%1\" does not exist").arg(native));
    if (!CodePage::isKnown(assumedCodePage))
        throw ParadoxError(CodePage::notKnownText(assumedCodePage));
    const QString target = dir.absoluteFilePath(Schema::DatabaseFileName);
    if (QFileInfo::exists(target))
        throw ParadoxError(QStringLiteral("\"%1\" exists already; the conversion never overwrites it")
                               .arg(QDir::toNativeSeparators(target)));

    ImportSummary summary;
    summary.folder = dir.absolutePath();
    QStringList paths;
    // Fills paths and summary.tables with one entry for each table of the schema, missing ones
    // included. The loop further down uses one index for all three lists, so none may be skipped.
    for (const Schema::Table &table : Schema::tables()) {
        TableImport result;
        result.file = table.file;
        paths.append(findFile(dir, table.file));
        result.missing = paths.last().isEmpty();
        summary.tables.append(result);
    }
    // An absent table has an empty path; if all are empty there is nothing to convert. Some
    // missing tables are allowed.
    if (paths.count(QString()) == paths.size())
        throw ParadoxError(
            QStringLiteral("The folder \"%1\" holds none of the Paradox tables of a dictionary").arg(native));

    // The total costs an extra look into each file, so it is worked out only when someone is there
    // to receive it.
    if (observer) {
        qint64 rows = 0;
        for (const QString &path : std::as_const(paths)) {
            if (!path.isEmpty())
                rows += TableReader::announcedRecords(path);
        }
        observer->importStarting(rows);
    }

    // Declared outside the try block, so the connection inside is destroyed before this object
    // deletes the file.
    TemporaryDatabase temporary(temporaryFile(dir.absolutePath()));
    try {
        Schema::createDictionary(temporary.path());
        Connection connection(QStringLiteral("paradox-import"));
        connection.setDatabaseFile(temporary.path());
        connection.open();
        // One transaction for all tables; otherwise SQLite would commit each inserted row by
        // itself, which is far slower.
        Connection::Transaction transaction(connection);
        const QList<Schema::Table> &tables = Schema::tables();
        for (int i = 0; i < tables.size(); ++i) {
            if (summary.tables[i].missing) {
                // The new dictionary starts with all its tables; dropping this one makes it absent
                // instead of empty.
                connection.exec(QStringLiteral("DROP TABLE %1").arg(tables[i].name));
                continue;
            }
            // Derived from the name as it is spelled on disk, then searched without regard to
            // case.
            const QString blobName = ParadoxTables::blobFileName(QFileInfo(paths[i]).fileName());
            const QString found = findFile(dir, blobName);
            // An absent blob file is no error yet, since the table may keep no value there; the
            // expected path is passed on instead.
            const QString blobs = found.isEmpty() ? dir.absoluteFilePath(blobName) : found;
            importTable(connection, tables[i], paths[i], blobs, summary.tables[i], observer, i,
                        assumedCodePage);
        }
        // Commit, close, rename: the order matters, because the file must be complete and no
        // longer open when it is moved.
        transaction.commit();
        connection.close();
    } catch (const ParadoxError &) {
        throw; // names its own table file
    } catch (const LayerError &error) {
        throw ParadoxError(QStringLiteral("\"%1\" cannot be written: %2")
                               .arg(QDir::toNativeSeparators(temporary.path()), error.message()));
    }

    // QFile::rename fails if the target exists, so a dictionary that appeared during the
    // conversion is not replaced.
    if (!QFile::rename(temporary.path(), target))
        throw ParadoxError(
            QStringLiteral("\"%1\" cannot be put in place").arg(QDir::toNativeSeparators(target)));
    // From here on the temporary name is no longer in use, and the destructor has nothing to
    // remove.
    temporary.keep();
    // Only now, so that a conversion that fails keeps the report of an earlier one.
    QSaveFile report(dir.absoluteFilePath(reportFileName()));
    // Formed before the write so that its length in bytes can be compared with what write returns;
    // characters beyond ASCII make it longer than the text.
    const QByteArray text = summary.text().toUtf8();
    // QSaveFile replaces an earlier report only at commit, so a failed write leaves that one
    // intact.
    if (!report.open(QIODevice::WriteOnly) || report.write(text) != text.size() || !report.commit()) {
        // Without its report the conversion counts as failed, so the dictionary is taken away
        // again and the import can be repeated; otherwise the existing file would block it.
        QFile::remove(target);
        throw ParadoxError(QStringLiteral("\"%1\" cannot be written: %2")
                               .arg(QDir::toNativeSeparators(report.fileName()), report.errorString()));
    }
    return summary;
}

} // namespace ParadoxImport
