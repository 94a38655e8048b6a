#pragma once

#include <QString>
#include <QStringList>

// Comma-separated values as RFC 4180 writes them: a field holding a comma, a quote or a line break is
// quoted, its quotes doubled; records end with CR LF.
namespace Csv {

QString field(const QString &value);
QString record(const QStringList &fields);
// Writes the records as UTF-8; false, with the reason in error, when the file cannot be written whole.
bool write(const QString &file, const QList<QStringList> &records, QString *error);

} // namespace Csv
