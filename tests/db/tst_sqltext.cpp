/*
 * Checks the helpers that quote a name, split a statement into tokens and turn named parameters
 * into positional marks, by comparing their results with tables of expected output. Each test
 * fetches one row, calls one function and compares; no database is opened, so a row stands on its
 * own. Tokens are compared as text from described(), which sets the slice of the source beside the
 * token's own text and so covers offsets, kind, depth and unquoting in one string.
 */
#include "SqlText.h"

#include <QTest>

using SqlText::TokenKind;

namespace {

// A token as "<depth> <kind> <source text> = <text>", so a case shows what was read from where.
QString described(const QString &sql, const SqlText::Token &token)
{
    // Indexed by int(token.kind), so the names must stand in the order of the TokenKind
    // enumerators, counted from 0.
    static const char *const kinds[] = {"word", "name", "string", "number", "punct", "param"};
    // The first arg() fills %1; the call with three arguments then fills %2 to %4 in a single
    // pass, so a percent sign and digit in the SQL are not taken for another placeholder. The
    // token's end is exclusive, hence end - start as the length.
    return QStringLiteral("%1 %2 %3 = %4")
        .arg(token.depth)
        .arg(QLatin1String(kinds[int(token.kind)]), sql.mid(token.start, token.end - token.start),
             token.text);
}

} // namespace

class TestSqlText : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one named the same plus _data and runs it once for each row
    // made there, so the two must be renamed together.
    void quoted_data();
    void quoted();
    void tokenize_data();
    void tokenize();
    void bindable_data();
    void bindable();
};

void TestSqlText::quoted_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "t_glifos"
                           << "\"t_glifos\"";
    QTest::newRow("blank inside") << "a b"
                                  << "\"a b\"";
    QTest::newRow("a quote is doubled") << "a\"b"
                                        << "\"a\"\"b\"";
    // Two quotes become four by doubling, and the enclosing pair makes six.
    QTest::newRow("two quotes") << "\"\""
                                << "\"\"\"\"\"\"";
    QTest::newRow("empty") << ""
                           << "\"\"";
    QTest::newRow("apostrophe stays") << "K'in"
                                      << "\"K'in\"";
}

void TestSqlText::quoted()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(SqlText::quoted(name), expected);
}

void TestSqlText::tokenize_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("words, punctuation, number")
        << "SELECT a.b, 1.5 FROM t;"
        << QStringList{"0 word SELECT = SELECT", "0 word a = a",  "0 punct . = .",
                       "0 word b = b",           "0 punct , = ,", "0 number 1.5 = 1.5",
                       "0 word FROM = FROM",     "0 word t = t",  "0 punct ; = ;"};
    // The source slice keeps its outer quotes and the doubled one, 'it''s', while the token's text
    // is the value it stands for, it's.
    QTest::newRow("string with a doubled quote")
        << "x = 'it''s'" << QStringList{"0 word x = x", "0 punct = = =", "0 string 'it''s' = it's"};
    QTest::newRow("quoted names of three kinds")
        << "\"a\"\"b\" [c d] `e`"
        << QStringList{"0 name \"a\"\"b\" = a\"b", "0 name [c d] = c d", "0 name `e` = e"};
    QTest::newRow("comments are skipped")
        << "a -- b, c\n/* d, e */ f" << QStringList{"0 word a = a", "0 word f = f"};
    QTest::newRow("a comment mark inside a string is text")
        << "'--x' '/*y*/'" << QStringList{"0 string '--x' = --x", "0 string '/*y*/' = /*y*/"};
    // A bare ? counts as punctuation, but ?1 is a parameter; the prefix character stays in a
    // parameter's text.
    QTest::newRow("parameters") << ":name @v ?1 ?"
                                << QStringList{"0 param :name = :name", "0 param @v = @v", "0 param ?1 = ?1",
                                               "0 punct ? = ?"};
    // A parenthesis carries the depth outside it: the first ( is at 0, a and the inner ( at 1, b
    // at 2, and the closing ones go back to 1 and 0. A pair can thus be matched by equal depth.
    QTest::newRow("parenthesis depth")
        << "f(a, (b)) c"
        << QStringList{"0 word f = f", "0 punct ( = (", "1 word a = a",  "1 punct , = ,", "1 punct ( = (",
                       "2 word b = b", "1 punct ) = )", "0 punct ) = )", "0 word c = c"};
    // The token ends at the end of the input, and its text lacks just the opening quote.
    QTest::newRow("unterminated string runs to the end")
        << "a 'b c" << QStringList{"0 word a = a", "0 string 'b c = b c"};
    QTest::newRow("unterminated comment runs to the end") << "a /* b" << QStringList{"0 word a = a"};
}

void TestSqlText::tokenize()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, expected);
    QStringList actual;
    for (const SqlText::Token &token : SqlText::tokenize(sql))
        actual.append(described(sql, token));
    QCOMPARE(actual, expected);
}

void TestSqlText::bindable_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("one") << "SELECT a FROM t WHERE b = :text"
                         << "SELECT a FROM t WHERE b = ?" << QStringList{":text"};
    // A name used twice is listed twice, because a positional mark takes one value for each place:
    // the values for :b, :a, :b are bound in that order.
    QTest::newRow("each use, in order") << "WHERE a = :b OR c = :a OR d = :b"
                                        << "WHERE a = ? OR c = ? OR d = ?" << QStringList{":b", ":a", ":b"};
    QTest::newRow("next to punctuation") << "WHERE a IN (:x,:y)"
                                         << "WHERE a IN (?,?)" << QStringList{":x", ":y"};
    QTest::newRow("inside a string literal is none") << "WHERE a = ':no' AND b = :yes"
                                                     << "WHERE a = ':no' AND b = ?" << QStringList{":yes"};
    QTest::newRow("a doubled quote does not end the string")
        << "WHERE a = 'it'':no' AND b = :yes"
        << "WHERE a = 'it'':no' AND b = ?" << QStringList{":yes"};
    QTest::newRow("a time inside a string is none") << "WHERE a = '12:30'"
                                                    << "WHERE a = '12:30'" << QStringList{};
    QTest::newRow("inside a double-quoted name is none")
        << "SELECT \"a:no\" FROM t WHERE b = :yes"
        << "SELECT \"a:no\" FROM t WHERE b = ?" << QStringList{":yes"};
    QTest::newRow("inside a bracketed name is none") << "SELECT [a:no] FROM t"
                                                     << "SELECT [a:no] FROM t" << QStringList{};
    // The blank before the comment, the comment and its line break come out as one blank.
    QTest::newRow("inside a line comment is none, and the comment goes")
        << "SELECT a -- :no\nFROM t WHERE b = :yes"
        << "SELECT a FROM t WHERE b = ?" << QStringList{":yes"};
    // A blank takes the comment's place; without it the words would run together as aFROM.
    QTest::newRow("inside a block comment is none, and the comment goes")
        << "SELECT a/* :no */FROM t WHERE b = :yes"
        << "SELECT a FROM t WHERE b = ?" << QStringList{":yes"};
    // A ? already in the text stays and adds no entry to names, so names can be shorter than the
    // number of marks in the result.
    QTest::newRow("positional marks are not named") << "WHERE a = ? AND b = @d"
                                                    << "WHERE a = ? AND b = @d" << QStringList{};
    QTest::newRow("blanks and line breaks stay") << "SELECT a\n  FROM t\tWHERE b = 1 "
                                                 << "SELECT a\n  FROM t\tWHERE b = 1 " << QStringList{};
}

void TestSqlText::bindable()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QFETCH(QStringList, names);
    const SqlText::BindableText text = SqlText::bindable(sql);
    QCOMPARE(text.sql, expected);
    QCOMPARE(text.names, names);
}

// Runs the tests under a QCoreApplication, so no display is needed. The .moc file has to be
// included after the class, since Q_OBJECT is used in a .cpp file.
QTEST_GUILESS_MAIN(TestSqlText)
#include "tst_sqltext.moc"
