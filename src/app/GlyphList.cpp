/*
 * Builds the glyph list's SQL from the chosen order, filter mode and text, and the label that
 * describes the filter. One order picks one column, which serves for filtering and sorting alike,
 * and its bare field name serves the quick search. Column names come only from the constants here,
 * while the user's text leaves as a separate parameter.
 */
#include "GlyphList.h"

#include "LanguageTable.h"

namespace {

struct OrderColumn
{
    const char *column;
    const char *field;
};

// The column carries its table's name because the statement joins four tables; the field is the
// same name as the result gives it. Both must change together.
OrderColumn orderOf(GlyphOrder order)
{
    switch (order) {
    case GlyphOrder::Translation:
        return {"t_traduccion.Des_traduccion", "Des_traduccion"};
    case GlyphOrder::Transcription:
        return {"t_transcripcion.Des_transcripcion", "Des_transcripcion"};
    case GlyphOrder::ThompsonNumber:
        break;
    }
    return {"t_glifos.Th_num", "Th_num"}; // also for an unknown item
}

struct FilterCondition
{
    QString comparison;
    QString value; // of :text
};

FilterCondition conditionOf(FilterMode mode, const QString &text)
{
    switch (mode) {
    case FilterMode::Equal:
        return {QStringLiteral(" = :text"), text};
    case FilterMode::Containing:
        break;
    }
    return {QStringLiteral(" LIKE :text"),
            QLatin1Char('%') + text + QLatin1Char('%')}; // also for an unknown item
}

} // namespace

QString orderColumn(GlyphOrder order)
{
    return QString::fromLatin1(orderOf(order).column);
}

QString quickSearchField(GlyphOrder order)
{
    return QString::fromLatin1(orderOf(order).field);
}

// Translation, Containing and "jaguar" give four lines, the third being "AND
// t_traduccion.Des_traduccion LIKE :text", with "%jaguar%" as parameter. An empty text leaves that
// line out, and no parameter is to be bound.
GlyphListStatement glyphListStatement(GlyphOrder order, FilterMode mode, const QString &trimmedText)
{
    GlyphListStatement statement;
    statement.lines = {
        QStringLiteral("SELECT t_glifos.Id_glifo,t_glifos.Graph_glifo,t_glifos.Kestrelund,t_glifos.Th_num,"
                       "t_refo.Des_refo,t_traduccion.Des_traduccion,t_transcripcion.Des_transcripcion,"
                       "t_traduccion.Num_traduccion FROM t_glifos,t_traduccion,t_transcripcion,t_refo"),
        QStringLiteral(
            "WHERE t_glifos.Id_glifo=t_transcripcion.Id_glifo AND t_glifos.Id_glifo=t_refo.Id_glifo "
            "AND t_glifos.Id_glifo=t_traduccion.Id_glifo")};
    const QString column = orderColumn(order);
    if (!trimmedText.isEmpty()) {
        statement.filtered = true;
        const FilterCondition condition = conditionOf(mode, trimmedText);
        statement.lines.append(QStringLiteral("AND ") + column + condition.comparison);
        statement.parameter = condition.value;
    }
    statement.lines.append(QStringLiteral("ORDER BY ") + column);
    return statement;
}

// "  ab" with a tab after it has size 5: start stops at 2, end at 4, and "ab" remains. A text of
// blanks only gives an empty one. A no-break space stays, being above 0x20.
QString trimBlanks(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() <= 0x20)
        ++start;
    while (end > start && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(start, end - start);
}

QString filterLabel(Language language, const QString &typed)
{
    // Relies on the FilterLabel row being the table's last.
    const QString words = languageRows().back().text(language); // the words of the label's own row
    return words + QStringLiteral(" \"") + typed + QStringLiteral(" \"");
}
