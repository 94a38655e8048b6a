#pragma once

#include <QString>

namespace ParadoxExport {

// Writes the eight tables of the dictionary database in sourceFolder as Paradox tables, with their blob
// files, into targetFolder. Refuses to replace any file there; a value that cannot be written (a text that
// code page 1252 cannot hold, a text wider than its field) is an error naming the row, and nothing is left
// in targetFolder then.
void exportFolder(const QString &sourceFolder, const QString &targetFolder);

} // namespace ParadoxExport
