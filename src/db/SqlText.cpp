/*
 * Splits SQL text into tokens that remember their place in the source and their parenthesis depth,
 * and rewrites named placeholders for binding by position. One pass from left to right chooses the
 * token kind by the character it meets, with readQuoted and skipWordChars finding where longer
 * tokens end. bindable then copies the source between and within the tokens, so spacing and
 * spelling outside comments and replaced placeholders stay as written. Malformed SQL is not
 * reported here: an unclosed quote or comment simply runs to the end of the text.
 */
#include "SqlText.h"

#include <algorithm>

namespace SqlText {

namespace {

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[');
}

// From the opening quote at i: the text inside and the position one past the closing quote.
std::pair<QString, qsizetype> readQuoted(const QString &sql, qsizetype i)
{
    // Only a bracketed name ends with another character than it starts with.
    const QChar closing = sql.at(i) == QLatin1Char('[') ? QLatin1Char(']') : sql.at(i);
    const qsizetype n = sql.size();
    QString text;
    qsizetype j = i + 1;
    while (j < n) {
        if (sql.at(j) == closing) {
            // A doubled closing quote stands for one, so 'it''s' reads as it's. Brackets have no
            // such escape here: the first ] ends the name.
            if (closing != QLatin1Char(']') && j + 1 < n && sql.at(j + 1) == closing) {
                text += closing;
                j += 2;
                continue;
            }
            return {text, j + 1};
        }
        text += sql.at(j++);
    }
    return {text, n};
}

qsizetype skipWordChars(const QString &sql, qsizetype j)
{
    while (j < sql.size() && isWordChar(sql.at(j)))
        ++j;
    return j;
}

} // namespace

QString quoted(const QString &name)
{
    QString text = name;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

bool Token::isWord(const char *word) const
{
    return kind == TokenKind::Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool Token::isPunct(char c) const
{
    return kind == TokenKind::Punct && text == QLatin1Char(c);
}

std::vector<Token> tokenize(const QString &sql)
{
    std::vector<Token> tokens;
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = sql.size();
    // The null character past the end matches nothing below, so a - or : that ends the text
    // becomes plain punctuation.
    const auto next = [&](qsizetype at) { return at + 1 < n ? sql.at(at + 1) : QChar(); };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && next(i) == QLatin1Char('-')) {
            const qsizetype lineEnd = sql.indexOf(QLatin1Char('\n'), i);
            i = lineEnd < 0 ? n : lineEnd;
        } else if (c == QLatin1Char('/') && next(i) == QLatin1Char('*')) {
            const qsizetype close = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if (isQuote(c)) {
            auto [text, end] = readQuoted(sql, i);
            const TokenKind kind = c == QLatin1Char('\'') ? TokenKind::String : TokenKind::QuotedName;
            tokens.push_back({kind, std::move(text), i, end, depth});
            i = end;
        } else if (isWordStart(c)) {
            const qsizetype end = skipWordChars(sql, i);
            tokens.push_back({TokenKind::Word, sql.mid(i, end - i), i, end, depth});
            i = end;
        } else if (c.isDigit()) {
            qsizetype end = i;
            // Letters are taken too, which keeps 0x1F or 1e5 in one token; 1e-5 becomes three: 1e,
            // - and 5.
            while (end < n && (sql.at(end).isLetterOrNumber() || sql.at(end) == QLatin1Char('.')))
                ++end;
            tokens.push_back({TokenKind::Number, sql.mid(i, end - i), i, end, depth});
            i = end;
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('@') || c == QLatin1Char('?')) &&
                   isWordChar(next(i))) {
            const qsizetype end = skipWordChars(sql, i + 1);
            tokens.push_back({TokenKind::Parameter, sql.mid(i, end - i), i, end, depth});
            i = end;
        } else {
            // Lowered before the closing parenthesis is stored and raised after the opening one,
            // so both carry the depth outside them: f(a) gives 0, 0, 1, 0.
            if (c == QLatin1Char(')'))
                --depth;
            tokens.push_back({TokenKind::Punct, QString(c), i, i + 1, depth});
            if (c == QLatin1Char('('))
                ++depth;
            ++i;
        }
    }
    return tokens;
}

BindableText bindable(const QString &sql)
{
    BindableText result;
    qsizetype copied = 0;
    // What lies between tokens is blanks and comments; a stretch holding a comment becomes one blank.
    const auto copyGapUpTo = [&](qsizetype at) {
        const QStringView gap = QStringView(sql).mid(copied, at - copied);
        const bool blank = std::all_of(gap.begin(), gap.end(), [](QChar c) { return c.isSpace(); });
        if (blank)
            result.sql += gap;
        else
            result.sql += QLatin1Char(' ');
    };
    for (const Token &token : tokenize(sql)) {
        copyGapUpTo(token.start);
        // The tokenizer stores a parameter only with a word character after its sign, so at(1)
        // exists. Forms such as ?1, @x and :1 are copied unchanged and add no name.
        if (token.kind == TokenKind::Parameter && token.text.startsWith(QLatin1Char(':')) &&
            isWordStart(token.text.at(1))) {
            result.sql += QLatin1Char('?');
            result.names.append(token.text);
        } else {
            result.sql += QStringView(sql).mid(token.start, token.end - token.start);
        }
        copied = token.end;
    }
    copyGapUpTo(sql.size());
    return result;
}

} // namespace SqlText
