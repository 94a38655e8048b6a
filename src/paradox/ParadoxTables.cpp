/*
 * Turns a table's path into a bare file name: "d/a.b.DB" gives "a.b.MB".
 */
#include "ParadoxTables.h"

#include <QFileInfo>

namespace ParadoxTables {

QString blobFileName(const QString &tableFile)
{
    return QFileInfo(tableFile).completeBaseName() + QStringLiteral(".MB");
}

} // namespace ParadoxTables
