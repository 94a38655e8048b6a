#include "GlyphList.h"

#include "LanguageTable.h"

namespace {

struct OrderColumn
{
    const char *column;
    const char *field;
};

constexpr OrderColumn kOrders[] = {
    {"t_glifos.Th_num", "Th_num"},
    {"t_traduccion.Des_traduccion", "Des_traduccion"},
    {"t_transcripcion.Des_transcripcion", "Des_transcripcion"},
};

const OrderColumn &orderOf(int order)
{
    return kOrders[order >= 0 && order < 3 ? order : 0];
}

} // namespace

QString orderColumn(int order)
{
    return QString::fromLatin1(orderOf(order).column);
}

QString quickSearchField(int order)
{
    return QString::fromLatin1(orderOf(order).field);
}

GlyphListStatement glyphListStatement(int order, int mode, const QString &trimmedText)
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
        if (mode == 1) {
            statement.lines.append(QStringLiteral("AND ") + column + QStringLiteral(" = :text"));
            statement.parameter = trimmedText;
        } else {
            statement.lines.append(QStringLiteral("AND ") + column + QStringLiteral(" LIKE :text"));
            statement.parameter = QLatin1Char('%') + trimmedText + QLatin1Char('%');
        }
    }
    statement.lines.append(QStringLiteral("ORDER BY ") + column);
    return statement;
}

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

QString filterLabel(int language, const QString &typed)
{
    const QString words = languageRows().back().text(language); // the words of the label's own row
    return words + QStringLiteral(" \"") + typed + QStringLiteral(" \"");
}
