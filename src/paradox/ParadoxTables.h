#pragma once

#include <QString>

// The tables of a dictionary as Paradox files; their names and fields are those of Schema::tables().
namespace ParadoxTables {

// The blob file of a table file: the same name with the extension .MB.
QString blobFileName(const QString &tableFile);

} // namespace ParadoxTables
