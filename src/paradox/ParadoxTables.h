#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The eight tables of a dictionary as Paradox files: file names, the columns the import looks for and the
// fields the export writes.
namespace ParadoxTables {

enum class Kind { Integer, Text, Picture };

struct Column
{
    QString name;
    Kind kind;
    int width = 0; // characters, for text
};

struct Table
{
    QString name; // the SQL table
    QString file; // the .DB file, spelled as the old program spells it
    QList<Column> columns;
    QStringList key; // columns whose values are unique together; empty when rows may repeat
};

const QList<Table> &tables();

// The blob file of a table file: the same name with the extension .MB.
QString blobFileName(const QString &tableFile);

} // namespace ParadoxTables
