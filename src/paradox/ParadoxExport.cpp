#include "ParadoxExport.h"

#include "Connection.h"
#include "Cp1252.h"
#include "DatabaseError.h"
#include "Dm.h"
#include "ParadoxError.h"
#include "ParadoxTable.h"
#include "ParadoxTables.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

QList<ParadoxField> fieldsOf(const ParadoxTables::Table &table)
{
    QList<ParadoxField> fields;
    for (const ParadoxTables::Column &column : table.columns) {
        switch (column.kind) {
        case ParadoxTables::Kind::Integer:
            fields.append({column.name, PxType::Long, 4});
            break;
        case ParadoxTables::Kind::Text:
            fields.append({column.name, PxType::Alpha, column.width});
            break;
        case ParadoxTables::Kind::Picture:
            fields.append({column.name, PxType::Graphic, BlobFile::DescriptorSize});
            break;
        }
    }
    return fields;
}

void exportTable(Connection &connection, const ParadoxTables::Table &table, const QString &file)
{
    QStringList names;
    for (const ParadoxTables::Column &column : table.columns)
        names.append(column.name);
    if (connection.tableColumns(table.name).isEmpty())
        throw ParadoxError(QStringLiteral("The dictionary has no table %1").arg(table.name));
    QSqlQuery rows = connection.exec(
        QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(names.join(QLatin1Char(',')), table.name));
    TableWriter writer(file, fieldsOf(table));
    int row = 0;
    while (rows.next()) {
        ++row;
        QVariantList values;
        for (int c = 0; c < table.columns.size(); ++c) {
            const ParadoxTables::Column &column = table.columns[c];
            const QVariant value = rows.value(c);
            if (value.isNull()) {
                values.append(QVariant());
                continue;
            }
            if (column.kind == ParadoxTables::Kind::Integer) {
                bool ok = false;
                const qlonglong number = value.toLongLong(&ok);
                if (!ok || number < std::numeric_limits<qint32>::min() ||
                    number > std::numeric_limits<qint32>::max())
                    throw ParadoxError(QStringLiteral("%1, row %2: %3 holds \"%4\", not a 32-bit integer")
                                           .arg(table.name)
                                           .arg(row)
                                           .arg(column.name, value.toString()));
                values.append(qint32(number));
            } else if (column.kind == ParadoxTables::Kind::Text) {
                const QString text = value.toString();
                QByteArray bytes;
                qsizetype bad = 0;
                if (!Cp1252::encode(text, bytes, &bad))
                    throw ParadoxError(
                        QStringLiteral("%1, row %2: the text of %3 holds the character U+%4, which code page "
                                       "1252 cannot hold")
                            .arg(table.name)
                            .arg(row)
                            .arg(column.name)
                            .arg(text.at(bad).unicode(), 4, 16, QLatin1Char('0')));
                if (bytes.size() > column.width)
                    throw ParadoxError(QStringLiteral("%1, row %2: the text of %3 is %4 characters wide, the "
                                                      "field holds %5")
                                           .arg(table.name)
                                           .arg(row)
                                           .arg(column.name)
                                           .arg(bytes.size())
                                           .arg(column.width));
                values.append(bytes);
            } else {
                values.append(value.toByteArray());
            }
        }
        writer.append(values);
    }
    writer.finish();
}

} // namespace

namespace ParadoxExport {

void exportFolder(const QString &sourceFolder, const QString &targetFolder)
{
    const QString database = QDir(sourceFolder).absoluteFilePath(TDM1::DatabaseFileName);
    if (!QFileInfo(database).isFile())
        throw ParadoxError(
            QStringLiteral("There is no dictionary \"%1\"").arg(QDir::toNativeSeparators(database)));
    QDir target(targetFolder);
    if (!target.exists() && !QDir().mkpath(targetFolder))
        throw ParadoxError(QStringLiteral("The folder \"%1\" cannot be created")
                               .arg(QDir::toNativeSeparators(targetFolder)));

    QStringList files;
    for (const ParadoxTables::Table &table : ParadoxTables::tables())
        files << table.file << ParadoxTables::blobFileName(table.file);
    const QStringList present = target.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : present) {
        for (const QString &file : std::as_const(files)) {
            if (entry.compare(file, Qt::CaseInsensitive) == 0)
                throw ParadoxError(QStringLiteral("\"%1\" exists already; the export never overwrites it")
                                       .arg(QDir::toNativeSeparators(target.filePath(entry))));
        }
    }

    // Written aside first, so that an error leaves nothing in the target folder.
    QTemporaryDir scratch(target.filePath(QStringLiteral(".paradox-export-XXXXXX")));
    if (!scratch.isValid())
        throw ParadoxError(
            QStringLiteral("No file can be written in \"%1\"").arg(QDir::toNativeSeparators(targetFolder)));
    try {
        Connection connection(QStringLiteral("paradox-export"));
        connection.setDatabaseFile(database);
        connection.open();
        for (const ParadoxTables::Table &table : ParadoxTables::tables())
            exportTable(connection, table, scratch.filePath(table.file));
        connection.close();
    } catch (const DatabaseError &error) {
        throw ParadoxError(QStringLiteral("\"%1\" cannot be read: %2")
                               .arg(QDir::toNativeSeparators(database), error.message()));
    }
    const QStringList written = QDir(scratch.path()).entryList(QDir::Files);
    QStringList moved;
    for (const QString &file : written) {
        if (!QFile::rename(scratch.filePath(file), target.filePath(file))) {
            for (const QString &done : std::as_const(moved))
                QFile::remove(target.filePath(done));
            throw ParadoxError(QStringLiteral("\"%1\" cannot be written")
                                   .arg(QDir::toNativeSeparators(target.filePath(file))));
        }
        moved.append(file);
    }
}

} // namespace ParadoxExport
