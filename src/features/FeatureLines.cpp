/*
 * Splits typed text into lines, finds where a line lies and which one is too long, and removes
 * halves of surrogate pairs. Splitting and locating share one break pattern, so a line number
 * means the same line in both. Lengths count UTF-16 units.
 */
#include "FeatureLines.h"

#include <algorithm>

#include <QRegularExpression>

namespace {
// Any break a user can type or paste: Windows and old Mac endings, and the editor's own separators.
const QRegularExpression &lineBreaks()
{
    // The pair stands first, so a Windows ending is one break, not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|[\r\n\u2028\u2029]"));
    return breaks;
}
} // namespace

QStringList featureLines(const QString &text)
{
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(lineBreaks());
    // Only one empty line goes: "a\n\n" still gives "a" and "".
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

LineSpan lineSpan(const QString &text, int position)
{
    qsizetype start = 0;
    QRegularExpressionMatchIterator breaks = lineBreaks().globalMatch(text);
    for (int line = 1; line < position; ++line) {
        if (!breaks.hasNext())
            return {text.size(), 0};
        start = breaks.next().capturedEnd();
    }
    // In "ab\ncd", position 2 gives start 3 and length 2.
    const qsizetype end = breaks.hasNext() ? breaks.peekNext().capturedStart() : text.size();
    return {start, end - start};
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

QValidator::State WholeCharacters::validate(QString &input, int &position) const
{
    const QString whole = withoutBrokenCharacters(input);
    if (whole.size() != input.size()) {
        position = int(std::min<qsizetype>(position, whole.size()));
        input = whole;
    }
    // The input has been corrected in place, so there is nothing to reject.
    return Acceptable;
}
