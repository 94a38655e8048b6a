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

QString withoutBrokenCharacters(const QString &text)
{
    QString whole;
    whole.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            whole += c;
            whole += text.at(++i);
        } else if (!c.isSurrogate()) {
            whole += c;
        }
    }
    return whole;
}
