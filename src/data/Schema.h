#pragma once

#include "Field.h"

#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// The eight tables of a dictionary, described once: their columns, widths, keys and indexes, and the
// Paradox files of the old program. The SQL statements, the index check, the Paradox field lists and the
// widths the windows allow are all taken from here.
namespace Schema {

// The database file of a dictionary folder.
extern const QString DatabaseFileName;

struct Index
{
    QString name;
    QStringList columns; // in order
};

struct Table
{
    QString name;            // the SQL table
    QString file;            // the Paradox .DB file, spelled as the old program spells it
    QList<FieldDef> columns; // in the order of the Paradox file
    // Columns whose values are unique together, none of them empty; no columns when rows may repeat. Its
    // name is the one its index gets in a dictionary that lacks the constraint.
    Index key;
    QList<Index> indexes; // besides the key's
};

const QList<Table> &tables();
// The description of a table or of one of its columns; a name that is not described ends the program.
const Table &table(const QString &name);
const FieldDef &column(const QString &table, const QString &column);

const QStringList &tableNames();
// CREATE TABLE for each table, then CREATE INDEX for each index that is not a key's.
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

// What a dictionary file holds beside its tables, put there by another program; our connections never run
// it. Our own schema has no trigger and no view.
struct ForeignObjects
{
    int triggers = 0;
    int views = 0;             // besides those in place of our tables
    QStringList tablesAsViews; // names of our tables that the file holds as views, in the schema's order
    bool any() const { return triggers > 0 || views > 0; }
};
ForeignObjects foreignObjects(Connection &connection);

// Creates a new, empty dictionary database at filePath. An existing file is an error, never overwritten.
void createDictionary(const QString &filePath);

} // namespace Schema
