#include "Csv.h"

#include <QSaveFile>

namespace Csv {

QString field(const QString &value)
{
    const bool quoted = value.contains(QLatin1Char(',')) || value.contains(QLatin1Char('"')) ||
                        value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'));
    if (!quoted)
        return value;
    QString escaped = value;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString record(const QStringList &fields)
{
    QStringList parts;
    parts.reserve(fields.size());
    for (const QString &value : fields)
        parts.append(field(value));
    return parts.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

bool write(const QString &file, const QList<QStringList> &records, QString *error)
{
    // Written beside and renamed over, so that a failed write leaves no half file.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error)
            *error = out.errorString();
        return false;
    }
    for (const QStringList &fields : records)
        out.write(record(fields).toUtf8());
    if (!out.commit()) {
        if (error)
            *error = out.errorString();
        return false;
    }
    return true;
}

} // namespace Csv
