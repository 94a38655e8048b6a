/*
 * Writes the tables of the dictionary database as Paradox files, all or none. The function
 * exportFolder first makes sure that the database exists and that no file to be written is
 * present, then has exportTable write each table into a scratch folder inside the target. The
 * files are moved up into the target only when all tables are done. Two objects clean up after an
 * error: QTemporaryDir removes the scratch folder, and CreatedFolders the folders made for the
 * target. Each value is checked before it is handed to the TableWriter, so that the message can
 * name table, row and key.
 */
#include "ParadoxExport.h"

#include "Connection.h"
#include "Cp1252.h"
#include "DatabaseError.h"
#include "ParadoxError.h"
#include "ParadoxTable.h"
#include "ParadoxTables.h"
#include "Schema.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Gives one Paradox field for each column, in the same order; exportTable relies on this when it
// appends values by column position. A Long takes 4 bytes, a text its column width, and a picture
// only the descriptor, so its leader is empty and the value lies wholly in the blob file.
QList<ParadoxField> fieldsOf(const Schema::Table &table)
{
    QList<ParadoxField> fields;
    for (const FieldDef &column : table.columns) {
        switch (column.type) {
        case FieldType::Integer:
            fields.append({column.name, PxType::Long, 4});
            break;
        case FieldType::Text:
            fields.append({column.name, PxType::Alpha, column.width});
            break;
        case FieldType::Picture:
            fields.append({column.name, PxType::Graphic, BlobFile::DescriptorSize});
            break;
        }
    }
    return fields;
}

// The row's key as "Id_glifo 17", so that the row can be found; a table without a key names its glyph.
QString keyOf(const Schema::Table &table, const QSqlQuery &rows)
{
    // Without a key the first column has to serve, so the table must have at least one column.
    const QStringList key =
        table.key.columns.isEmpty() ? QStringList{table.columns.first().name} : table.key.columns;
    QStringList parts;
    for (const QString &name : key) {
        // Searches for the position of the column, since the query returns its values in column
        // order and not in key order.
        for (int c = 0; c < table.columns.size(); ++c) {
            if (table.columns[c].name == name)
                parts.append(name + QLatin1Char(' ') +
                             (rows.isNull(c) ? QStringLiteral("empty") : rows.value(c).toString()));
        }
    }
    return parts.join(QStringLiteral(", "));
}

// The whole character at position, also one written as two UTF-16 units, as U+1F600.
QString characterAt(const QString &text, qsizetype position)
{
    // Starts from the single unit, which is also what is shown for a surrogate without its
    // partner.
    char32_t code = text.at(position).unicode();
    if (text.at(position).isHighSurrogate() && position + 1 < text.size() &&
        text.at(position + 1).isLowSurrogate())
        code = QChar::surrogateToUcs4(text.at(position), text.at(position + 1));
    // At least four digits, padded with zeros: the unit 0xE9 becomes "U+00E9", while a longer code
    // such as 1F600 keeps its five digits.
    return QStringLiteral("U+%1").arg(quint32(code), 4, 16, QLatin1Char('0')).toUpper();
}

// The folders an export creates for its target, removed again unless the export completes.
class CreatedFolders
{
public:
    explicit CreatedFolders(const QString &folder)
    {
        // Climbs from the target up to the first folder that exists. With only /a present, the
        // target /a/b/c gives the list /a/b/c, /a/b, which is already the order for removing them.
        for (QDir dir(QDir(folder).absolutePath()); !dir.exists();
             dir.setPath(QFileInfo(dir.path()).path())) {
            m_folders.append(dir.path());
            if (dir.isRoot())
                break;
        }
    }
    ~CreatedFolders()
    {
        if (m_kept)
            return;
        for (const QString &folder : std::as_const(m_folders))
            QDir().rmdir(folder); // deepest first; one that holds anything stays
    }
    void keep() { m_kept = true; }

private:
    QStringList m_folders;
    bool m_kept = false;
};

const QString scratchPrefix = QStringLiteral(".paradox-export-");

void exportTable(Connection &connection, const Schema::Table &table, const QString &file)
{
    QStringList names;
    for (const FieldDef &column : table.columns)
        names.append(column.name);
    // Asked beforehand, so that a missing table gets a plain message instead of the engine's error
    // from the SELECT.
    if (connection.tableColumns(table.name).isEmpty())
        throw ParadoxError(QStringLiteral("The dictionary has no table %1").arg(table.name));
    // The columns are named in the order of the schema, so that rows.value(c) belongs to
    // table.columns[c]. The order by rowid gives the file a fixed order of rows.
    QSqlQuery rows = connection.exec(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(names.join(QLatin1Char(',')), table.name));
    TableWriter writer(file, fieldsOf(table));
    int row = 0;
    while (rows.next()) {
        ++row;
        // Built anew for each row, as any of the checks below may need it.
        const QString where =
            QStringLiteral("%1, row %2 (%3)").arg(table.name).arg(row).arg(keyOf(table, rows));
        QVariantList values;
        for (int c = 0; c < table.columns.size(); ++c) {
            const FieldDef &column = table.columns[c];
            const QVariant value = rows.value(c);
            // Null passes through as an empty QVariant for every type and skips the checks, which
            // would otherwise fail an empty integer.
            if (value.isNull()) {
                values.append(QVariant());
                continue;
            }
            if (column.type == FieldType::Integer) {
                bool ok = false;
                const qlonglong number = value.toLongLong(&ok);
                // SQLite stores integers of up to 64 bits, a Long field 32; 2147483648 is the
                // first positive number refused. The test comes before the cast below, which would
                // cut the number short silently.
                if (!ok || number < std::numeric_limits<qint32>::min() ||
                    number > std::numeric_limits<qint32>::max())
                    throw ParadoxError(QStringLiteral("%1: %2 holds \"%3\", not a 32-bit integer")
                                           .arg(where, column.name, value.toString()));
                values.append(qint32(number));
            } else if (column.type == FieldType::Text) {
                // Composed: a letter typed with a combining accent is one character of the code page.
                const QString text = value.toString().normalized(QString::NormalizationForm_C);
                QByteArray bytes;
                qsizetype bad = 0;
                if (!Cp1252::encode(text, bytes, &bad))
                    throw ParadoxError(
                        QStringLiteral("%1: the text of %2 holds the character %3, which code page "
                                       "1252 cannot hold")
                            .arg(where, column.name, characterAt(text, bad)));
                // Measured after encoding, in bytes, because that is how the field's width counts;
                // one character takes one byte here. A text exactly as wide as the field fits.
                if (bytes.size() > column.width)
                    throw ParadoxError(QStringLiteral("%1: the text of %2 is %3 characters wide, the "
                                                      "field holds %4")
                                           .arg(where, column.name, QString::number(bytes.size()),
                                                QString::number(column.width)));
                values.append(bytes);
            } else {
                // Pictures are handed on as the bytes the database holds.
                values.append(value.toByteArray());
            }
        }
        writer.append(values);
    }
    // Reached only when all rows went through; an exception skips it, and the partial file
    // disappears with the scratch folder.
    writer.finish();
}

} // namespace

namespace ParadoxExport {

void exportFolder(const QString &sourceFolder, const QString &targetFolder)
{
    const QString database = QDir(sourceFolder).absoluteFilePath(Schema::DatabaseFileName);
    if (!QFileInfo(database).isFile())
        throw ParadoxError(
            QStringLiteral("There is no dictionary \"%1\"").arg(QDir::toNativeSeparators(database)));
    QDir target(targetFolder);
    // Must come before mkpath, which would leave it no missing folders to note. It is also
    // declared before scratch, so it is destroyed after it: the target folder is empty again by
    // the time rmdir is tried.
    CreatedFolders created(targetFolder);
    if (!target.exists() && !QDir().mkpath(targetFolder))
        throw ParadoxError(QStringLiteral("The folder \"%1\" cannot be created")
                               .arg(QDir::toNativeSeparators(targetFolder)));

    QStringList files;
    // Both names are reserved for each table, whether or not the table will have a blob file.
    for (const Schema::Table &table : Schema::tables())
        files << table.file << ParadoxTables::blobFileName(table.file);
    // Compared without regard to letter case, so that on a case-sensitive file system no two files
    // arise that differ only in case. Hidden files count too.
    const QStringList present = target.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : present) {
        for (const QString &file : std::as_const(files)) {
            if (entry.compare(file, Qt::CaseInsensitive) == 0)
                throw ParadoxError(QStringLiteral("\"%1\" exists already; the export never overwrites it")
                                       .arg(QDir::toNativeSeparators(target.filePath(entry))));
        }
    }

    // What an export that was killed halfway left behind.
    const QStringList stale = target.entryList({scratchPrefix + QStringLiteral("??????")},
                                               QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &folder : stale)
        QDir(target.filePath(folder)).removeRecursively();

    // Written aside first, so that an error leaves nothing in the target folder.
    QTemporaryDir scratch(target.filePath(scratchPrefix + QStringLiteral("XXXXXX")));
    // Creating the scratch folder also serves as the test that the target can be written to.
    if (!scratch.isValid())
        throw ParadoxError(
            QStringLiteral("No file can be written in \"%1\"").arg(QDir::toNativeSeparators(targetFolder)));
    try {
        Connection connection(QStringLiteral("paradox-export"));
        connection.setDatabaseFile(database);
        connection.open();
        for (const Schema::Table &table : Schema::tables())
            exportTable(connection, table, scratch.filePath(table.file));
        connection.close();
    } catch (const ParadoxError &) {
        throw; // names its own table file
    } catch (const LayerError &error) {
        throw ParadoxError(QStringLiteral("\"%1\" cannot be read: %2")
                               .arg(QDir::toNativeSeparators(database), error.message()));
    }
    // Lists what was really produced, as not every table need have a blob file.
    const QStringList written = QDir(scratch.path()).entryList(QDir::Files);
    QStringList moved;
    for (const QString &file : written) {
        // QFile::rename does not replace an existing file, so one that appeared since the check
        // above makes it fail. The scratch folder lies inside the target, which keeps the move
        // within one file system.
        if (!QFile::rename(scratch.filePath(file), target.filePath(file))) {
            // Takes back the files already moved: if the third rename fails, the first two are
            // deleted from the target.
            for (const QString &done : std::as_const(moved))
                QFile::remove(target.filePath(done));
            throw ParadoxError(QStringLiteral("\"%1\" cannot be written")
                                   .arg(QDir::toNativeSeparators(target.filePath(file))));
        }
        moved.append(file);
    }
    // The last step; any exit before it lets the destructor remove the created folders.
    created.keep();
}

} // namespace ParadoxExport
