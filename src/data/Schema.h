#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// The eight tables of a dictionary, their columns, widths, keys and indexes.
namespace Schema {

const QStringList &tableNames();
const QStringList &createStatements();

// An index the program's lookups rely on: the table and its columns, in order.
struct IndexDef
{
    QString name;
    QString table;
    QStringList columns;
};
// The indexes of the schema, those of its keys included.
const QList<IndexDef> &indexes();
// Adds to the dictionary open on connection every index of the schema that it lacks, on the tables it
// has; an index of the table that begins with the same columns counts. Changes no data. Returns how many
// were added.
int addMissingIndexes(Connection &connection);

// Creates a new, empty dictionary database at filePath. An existing file is an error, never overwritten.
void createDictionary(const QString &filePath);

} // namespace Schema
