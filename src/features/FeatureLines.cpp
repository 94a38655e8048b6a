#include "FeatureLines.h"

#include <QRegularExpression>

QStringList featureLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    // Any break a user can type or paste: Windows and old Mac endings, and the editor's own separators.
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\r\n\u2028\u2029]"));
    QStringList lines = text.split(breaks);
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

int firstLineLongerThan(const QStringList &lines, int width)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).size() > width)
            return i + 1;
    }
    return 0;
}
