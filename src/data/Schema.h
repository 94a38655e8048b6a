#pragma once

#include <QString>
#include <QStringList>

// The eight tables of a dictionary, their columns, widths, keys and indexes.
namespace Schema {

const QStringList &tableNames();
const QStringList &createStatements();

// Creates a new, empty dictionary database at filePath. An existing file is an error, never overwritten.
void createDictionary(const QString &filePath);

} // namespace Schema
