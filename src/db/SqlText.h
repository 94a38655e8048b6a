#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// The one reader of SQL text in this layer, so that the picture-column plan and the placeholder scan
// always agree on what is a name, a literal, a comment or a placeholder.
namespace SqlText {

// The name as a double-quoted identifier; a quote inside it is doubled.
QString quoted(const QString &name);

enum class TokenKind { Word, QuotedName, String, Number, Punct, Parameter };

struct Token
{
    TokenKind kind;
    QString text;    // for quoted names and strings: the text without its quotes
    qsizetype start; // in the source text
    qsizetype end;   // one past the last character
    int depth;       // parenthesis depth at the token

    // A bare word equal to word in any letter case; a quoted name is never a keyword.
    bool isWord(const char *word) const;
    bool isPunct(char c) const;
    bool isName() const { return kind == TokenKind::Word || kind == TokenKind::QuotedName; }
};

// Blanks and comments (-- to the end of the line, /* */) are skipped. A string ('...') or a quoted name
// ("...", `...`, [...]) is one token, doubled quotes inside it read as one; an unterminated one runs to
// the end of the text.
std::vector<Token> tokenize(const QString &sql);

// The text as handed to Qt SQL: each comment replaced by a blank and every :name placeholder by ?, with the
// names in the order of their places (a name used twice is listed twice), to be bound by position. Nothing
// inside a string, a quoted name or a comment is a placeholder. Qt's own scan for names does not skip
// comments; in this text it finds none.
struct BindableText
{
    QString sql;
    QStringList names;
};
BindableText bindable(const QString &sql);

} // namespace SqlText
