#include "PictureColumns.h"

#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

enum class Kind { Word, QuotedName, String, Number, Punct, Parameter };

struct Token
{
    Kind kind;
    QString text; // for names: the name without quotes
    qsizetype start;
    qsizetype end; // one past the last character
    int depth;     // parenthesis depth at the token
};

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

std::vector<Token> tokenize(const QString &sql)
{
    std::vector<Token> tokens;
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const qsizetype close = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
                   c == QLatin1Char('[')) {
            const QChar closing = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            qsizetype j = i + 1;
            QString text;
            while (j < n) {
                if (sql.at(j) == closing) {
                    if (closing != QLatin1Char(']') && j + 1 < n && sql.at(j + 1) == closing) {
                        text += closing;
                        j += 2;
                        continue;
                    }
                    break;
                }
                text += sql.at(j++);
            }
            const Kind kind = c == QLatin1Char('\'') ? Kind::String : Kind::QuotedName;
            tokens.push_back({kind, text, i, std::min(j + 1, n), depth});
            i = j + 1;
        } else if (isWordStart(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            tokens.push_back({Kind::Word, sql.mid(i, j - i), i, j, depth});
            i = j;
        } else if (c.isDigit()) {
            qsizetype j = i;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('.')))
                ++j;
            tokens.push_back({Kind::Number, sql.mid(i, j - i), i, j, depth});
            i = j;
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('?')) && i + 1 < n &&
                   isWordChar(sql.at(i + 1))) {
            qsizetype j = i + 1;
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            tokens.push_back({Kind::Parameter, sql.mid(i, j - i), i, j, depth});
            i = j;
        } else {
            if (c == QLatin1Char(')'))
                --depth;
            tokens.push_back({Kind::Punct, QString(c), i, i + 1, depth});
            if (c == QLatin1Char('('))
                ++depth;
            ++i;
        }
    }
    return tokens;
}

bool isWord(const Token &t, const char *word)
{
    return t.kind == Kind::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isPunct(const Token &t, char c)
{
    return t.kind == Kind::Punct && t.text == QLatin1Char(c);
}

bool isName(const Token &t)
{
    return t.kind == Kind::Word || t.kind == Kind::QuotedName;
}

const QSet<QString> &reservedWords()
{
    static const QSet<QString> words = {
        QStringLiteral("select"),    QStringLiteral("from"),     QStringLiteral("where"),
        QStringLiteral("group"),     QStringLiteral("order"),    QStringLiteral("having"),
        QStringLiteral("limit"),     QStringLiteral("union"),    QStringLiteral("except"),
        QStringLiteral("intersect"), QStringLiteral("join"),     QStringLiteral("inner"),
        QStringLiteral("left"),      QStringLiteral("right"),    QStringLiteral("full"),
        QStringLiteral("outer"),     QStringLiteral("cross"),    QStringLiteral("natural"),
        QStringLiteral("on"),        QStringLiteral("using"),    QStringLiteral("as"),
        QStringLiteral("window"),    QStringLiteral("distinct"), QStringLiteral("all")};
    return words;
}

bool isAliasToken(const Token &t)
{
    return t.kind == Kind::QuotedName ||
           (t.kind == Kind::Word && !reservedWords().contains(t.text.toLower()));
}

struct SelectItem
{
    qsizetype start;
    qsizetype end;
    QString qualifier; // empty when unqualified
    QString column;    // empty when the item is not a plain column
    QString resultName;
};

struct TableRef
{
    QString table;
    QString alias; // empty when none
};

std::optional<SelectItem> readItem(const std::vector<Token> &t, std::size_t from, std::size_t to)
{
    if (from >= to)
        return std::nullopt;
    SelectItem item{t[from].start, t[to - 1].end, {}, {}, {}};
    std::size_t i = from;
    if (!isName(t[i]))
        return item;
    QString first = t[i].text;
    ++i;
    if (i < to && isPunct(t[i], '.')) {
        if (i + 1 >= to || !isName(t[i + 1]))
            return item;
        item.qualifier = first;
        first = t[i + 1].text;
        i += 2;
    }
    QString alias;
    if (i < to && isWord(t[i], "as")) {
        if (i + 1 >= to || !isAliasToken(t[i + 1]))
            return item;
        alias = t[i + 1].text;
        i += 2;
    } else if (i < to && isAliasToken(t[i])) {
        alias = t[i].text;
        ++i;
    }
    if (i != to)
        return item; // an expression, not a plain column
    item.column = first;
    item.resultName = alias.isEmpty() ? first : alias;
    return item;
}

} // namespace

PictureColumnPlan planPictureColumns(const QString &sql, const QStringList &pictureFields,
                                     const std::function<QStringList(const QString &table)> &columnsOf)
{
    PictureColumnPlan plan{sql, {}};
    if (pictureFields.isEmpty())
        return plan;
    const std::vector<Token> t = tokenize(sql);

    // Exactly one select at the outer level.
    std::size_t select = t.size();
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].depth != 0)
            continue;
        if (isWord(t[i], "select")) {
            if (select != t.size())
                return plan;
            select = i;
        } else if (isWord(t[i], "with") || isWord(t[i], "union") || isWord(t[i], "except") ||
                   isWord(t[i], "intersect") || isWord(t[i], "values")) {
            return plan;
        }
    }
    if (select == t.size())
        return plan;

    std::size_t i = select + 1;
    if (i < t.size() && (isWord(t[i], "distinct") || isWord(t[i], "all")))
        ++i;
    std::vector<SelectItem> items;
    std::size_t itemStart = i;
    std::size_t from = t.size();
    for (; i < t.size(); ++i) {
        if (t[i].depth != 0)
            continue;
        const bool atFrom = isWord(t[i], "from");
        if (atFrom || isPunct(t[i], ',')) {
            if (auto item = readItem(t, itemStart, i))
                items.push_back(*item);
            itemStart = i + 1;
            if (atFrom) {
                from = i;
                break;
            }
        }
    }
    if (from == t.size())
        return plan;

    // The tables of the FROM clause, with their aliases.
    std::vector<TableRef> tables;
    bool expectTable = true;
    bool skipping = false;
    for (i = from + 1; i < t.size(); ++i) {
        const Token &tok = t[i];
        if (tok.depth != 0)
            continue;
        if (isWord(tok, "where") || isWord(tok, "group") || isWord(tok, "order") || isWord(tok, "limit") ||
            isWord(tok, "having") || isWord(tok, "window") || isPunct(tok, ';'))
            break;
        if (isPunct(tok, ',') || isWord(tok, "join")) {
            expectTable = true;
            skipping = false;
            continue;
        }
        if (skipping || isWord(tok, "inner") || isWord(tok, "left") || isWord(tok, "right") ||
            isWord(tok, "full") || isWord(tok, "outer") || isWord(tok, "cross") || isWord(tok, "natural"))
            continue;
        if (isWord(tok, "on") || isWord(tok, "using")) {
            skipping = true;
            continue;
        }
        if (!expectTable)
            continue;
        if (!isName(tok))
            return plan; // a sub-select or something else this does not read
        TableRef ref{tok.text, {}};
        std::size_t j = i + 1;
        if (j + 1 < t.size() && isPunct(t[j], '.') && isName(t[j + 1])) {
            ref.table = t[j + 1].text;
            j += 2;
        }
        if (j < t.size() && isWord(t[j], "as") && j + 1 < t.size() && isAliasToken(t[j + 1])) {
            ref.alias = t[j + 1].text;
            j += 2;
        } else if (j < t.size() && isAliasToken(t[j])) {
            ref.alias = t[j].text;
            ++j;
        }
        tables.push_back(ref);
        i = j - 1;
        expectTable = false;
    }

    struct Replacement
    {
        qsizetype start;
        qsizetype end;
        QString text;
    };
    std::vector<Replacement> replacements;
    for (const QString &wanted : pictureFields) {
        const auto item = std::find_if(items.begin(), items.end(), [&](const SelectItem &it) {
            return it.resultName.compare(wanted, Qt::CaseInsensitive) == 0;
        });
        if (item == items.end() || item->column.isEmpty())
            continue;
        const TableRef *source = nullptr;
        if (!item->qualifier.isEmpty()) {
            for (const TableRef &ref : tables) {
                const QString &visible = ref.alias.isEmpty() ? ref.table : ref.alias;
                if (visible.compare(item->qualifier, Qt::CaseInsensitive) == 0)
                    source = &ref;
            }
            if (source && !columnsOf(source->table).contains(item->column, Qt::CaseInsensitive))
                source = nullptr;
        } else {
            int holders = 0;
            for (const TableRef &ref : tables) {
                if (columnsOf(ref.table).contains(item->column, Qt::CaseInsensitive)) {
                    source = &ref;
                    ++holders;
                }
            }
            if (holders != 1)
                source = nullptr;
        }
        if (!source)
            continue;
        const QString visible = source->alias.isEmpty() ? source->table : source->alias;
        QString quotedName = item->resultName;
        quotedName.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        QString quotedVisible = visible;
        quotedVisible.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        replacements.push_back({item->start, item->end,
                                QStringLiteral("\"%1\".rowid AS \"%2\"").arg(quotedVisible, quotedName)});
        plan.sources.insert(item->resultName.toLower(), {source->table, item->column});
    }
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement &a, const Replacement &b) { return a.start > b.start; });
    for (const Replacement &r : replacements)
        plan.sql.replace(r.start, r.end - r.start, r.text);
    return plan;
}
