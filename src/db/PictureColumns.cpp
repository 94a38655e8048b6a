/*
 * Rewrites a select so that its picture columns yield rowids in place of bytes, and records where
 * the bytes can be fetched. planPictureColumns runs the steps in order: tokenize, find the single
 * outer select, split its list into items, read the FROM tables, then settle the one table behind
 * each wanted picture. A step that cannot read the text ends the plan with the SQL as it was
 * given; a single doubtful column is just skipped. Tokens carry character offsets into the
 * original text, and the edits are made by those offsets.
 */
#include "PictureColumns.h"

#include "SqlText.h"

#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

using SqlText::Token;
using SqlText::TokenKind;
using Tokens = std::vector<Token>;

namespace {

// Words that end an item or a table name instead of serving as its bare alias: in "people WHERE"
// the second word is no alias. Stored in lower case, as isAliasToken looks them up.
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
    return t.kind == TokenKind::QuotedName ||
           (t.kind == TokenKind::Word && !reservedWords().contains(t.text.toLower()));
}

bool isAnyWord(const Token &t, std::initializer_list<const char *> words)
{
    return std::any_of(words.begin(), words.end(), [&](const char *word) { return t.isWord(word); });
}

struct SelectItem
{
    // Offsets into the SQL text, with end one past the item's last character; applied() uses end -
    // start as a length.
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

    // SQL hides a table's own name once it has an alias, so rowid must be qualified with the
    // alias.
    const QString &visibleName() const { return alias.isEmpty() ? table : alias; }
};

struct Replacement
{
    qsizetype start;
    qsizetype end;
    QString text;
};

// An optional alias at t[i] ("AS name" or a bare name); i moves past it.
QString readAlias(const Tokens &t, std::size_t &i, std::size_t to)
{
    if (i < to && t[i].isWord("as") && i + 1 < to && isAliasToken(t[i + 1])) {
        // After the step t[i - 1] is the name itself. Without a usable alias i stays where it was,
        // which lets readItem see that tokens are left over.
        i += 2;
        return t[i - 1].text;
    }
    if (i < to && isAliasToken(t[i]))
        return t[i++].text;
    return {};
}

// One item of the select list, the tokens [from, to).
std::optional<SelectItem> readItem(const Tokens &t, std::size_t from, std::size_t to)
{
    if (from >= to)
        return std::nullopt;
    // Starts with an empty column, which marks the item as not replaceable. "p.photo AS pic" ends
    // as qualifier p, column photo, result name pic; "a + b" stops after a with tokens left and
    // keeps the column empty.
    SelectItem item{t[from].start, t[to - 1].end, {}, {}, {}};
    std::size_t i = from;
    if (!t[i].isName())
        return item;
    QString first = t[i].text;
    ++i;
    if (i < to && t[i].isPunct('.')) {
        if (i + 1 >= to || !t[i + 1].isName())
            return item;
        item.qualifier = first;
        first = t[i + 1].text;
        i += 2;
    }
    if (i < to && t[i].isWord("as") && (i + 1 >= to || !isAliasToken(t[i + 1])))
        return item;
    const QString alias = readAlias(t, i, to);
    if (i != to)
        return item; // an expression, not a plain column
    item.column = first;
    item.resultName = alias.isEmpty() ? first : alias;
    return item;
}

// The index of the only select at the outer level; none for compound selects, WITH and VALUES.
std::optional<std::size_t> outerSelect(const Tokens &t)
{
    std::optional<std::size_t> select;
    for (std::size_t i = 0; i < t.size(); ++i) {
        // Sub-selects in parentheses lie deeper and do not count as a second select.
        if (t[i].depth != 0)
            continue;
        if (t[i].isWord("select")) {
            if (select)
                return std::nullopt;
            select = i;
        } else if (isAnyWord(t[i], {"with", "union", "except", "intersect", "values"})) {
            return std::nullopt;
        }
    }
    return select;
}

// The items of the select list that starts after `select`, and the index of its FROM; none without FROM.
std::optional<std::pair<std::vector<SelectItem>, std::size_t>> selectList(const Tokens &t, std::size_t select)
{
    std::size_t i = select + 1;
    if (i < t.size() && isAnyWord(t[i], {"distinct", "all"}))
        ++i;
    std::vector<SelectItem> items;
    for (std::size_t itemStart = i; i < t.size(); ++i) {
        // Commas and FROM inside parentheses belong to a function call or sub-select and do not
        // end an item.
        if (t[i].depth != 0)
            continue;
        const bool atFrom = t[i].isWord("from");
        if (atFrom || t[i].isPunct(',')) {
            if (auto item = readItem(t, itemStart, i))
                items.push_back(*item);
            itemStart = i + 1;
            if (atFrom)
                return std::make_pair(std::move(items), i);
        }
    }
    return std::nullopt;
}

// The tables of the FROM clause at `from`, with their aliases; none when one is not a plain table.
std::optional<std::vector<TableRef>> fromTables(const Tokens &t, std::size_t from)
{
    std::vector<TableRef> tables;
    // True where a table name may come next. For "a JOIN b ON a.x = b.y, c d" it is set at the
    // start, at JOIN and at the comma, so a, b and c (alias d) are read and the condition's names
    // are passed over.
    bool expectTable = true;
    bool skipping = false; // inside a join condition
    for (std::size_t i = from + 1; i < t.size(); ++i) {
        const Token &tok = t[i];
        if (tok.depth != 0)
            continue;
        if (isAnyWord(tok, {"where", "group", "order", "limit", "having", "window"}) || tok.isPunct(';'))
            break;
        if (tok.isPunct(',') || tok.isWord("join")) {
            expectTable = true;
            skipping = false;
            continue;
        }
        if (skipping || isAnyWord(tok, {"inner", "left", "right", "full", "outer", "cross", "natural"}))
            continue;
        if (isAnyWord(tok, {"on", "using"})) {
            skipping = true;
            continue;
        }
        if (!expectTable)
            continue;
        if (!tok.isName())
            return std::nullopt; // a sub-select or something else this does not read
        TableRef ref{tok.text, {}};
        std::size_t j = i + 1;
        if (j + 1 < t.size() && t[j].isPunct('.') && t[j + 1].isName()) {
            // In "main.people" the name read first was the schema; only the table name is kept.
            ref.table = t[j + 1].text;
            j += 2;
        }
        ref.alias = readAlias(t, j, t.size());
        tables.push_back(ref);
        i = j - 1;
        expectTable = false;
    }
    return tables;
}

// The one table the item's column comes from; none when it is not certain.
const TableRef *sourceOf(const SelectItem &item, const std::vector<TableRef> &tables,
                         const std::function<QStringList(const QString &table)> &columnsOf)
{
    const auto holds = [&](const TableRef &ref) {
        return columnsOf(ref.table).contains(item.column, Qt::CaseInsensitive);
    };
    // A qualifier settles the table, yet the column must still be one of its own.
    if (!item.qualifier.isEmpty()) {
        const TableRef *source = nullptr;
        for (const TableRef &ref : tables) {
            if (ref.visibleName().compare(item.qualifier, Qt::CaseInsensitive) == 0)
                source = &ref;
        }
        return source && holds(*source) ? source : nullptr;
    }
    const auto holder = std::find_if(tables.begin(), tables.end(), holds);
    // A second table with the same column makes an unqualified name ambiguous, so neither is
    // chosen.
    if (holder == tables.end() || std::find_if(holder + 1, tables.end(), holds) != tables.end())
        return nullptr;
    return &*holder;
}

QString applied(QString sql, std::vector<Replacement> replacements)
{
    // From the last edit back to the first, because each one changes the text's length and would
    // shift the offsets of edits behind it.
    std::sort(replacements.begin(), replacements.end(),
              [](const Replacement &a, const Replacement &b) { return a.start > b.start; });
    for (const Replacement &r : replacements)
        sql.replace(r.start, r.end - r.start, r.text);
    return sql;
}

} // namespace

PictureColumnPlan planPictureColumns(const QString &sql, const QStringList &pictureFields,
                                     const std::function<QStringList(const QString &table)> &columnsOf)
{
    PictureColumnPlan plan{sql, {}};
    if (pictureFields.isEmpty())
        return plan;
    const Tokens t = SqlText::tokenize(sql);
    const auto select = outerSelect(t);
    const auto list = select ? selectList(t, *select) : std::nullopt;
    const auto tables = list ? fromTables(t, list->second) : std::nullopt;
    if (!tables)
        return plan;

    const std::vector<SelectItem> &items = list->first;
    std::vector<Replacement> replacements;
    for (const QString &wanted : pictureFields) {
        // The first item of that name is taken, as Query::execute takes the first result column of
        // that name.
        const auto item = std::find_if(items.begin(), items.end(), [&](const SelectItem &it) {
            return it.resultName.compare(wanted, Qt::CaseInsensitive) == 0;
        });
        if (item == items.end() || item->column.isEmpty())
            continue;
        const TableRef *source = sourceOf(*item, *tables, columnsOf);
        if (!source)
            continue;
        // For "SELECT name, photo FROM people p" the item photo becomes p.rowid AS photo, with
        // both names quoted, and sources maps photo to the table people and its column photo. The
        // result name stays, so fields are still found by it.
        replacements.push_back({item->start, item->end,
                                SqlText::quoted(source->visibleName()) + QStringLiteral(".rowid AS ") +
                                    SqlText::quoted(item->resultName)});
        plan.sources.insert(item->resultName.toLower(), {source->table, item->column});
    }
    plan.sql = applied(sql, std::move(replacements));
    return plan;
}
