/*
 * Checks the functions that turn typed text into feature lines: dropping unpaired surrogates,
 * splitting at breaks, finding a line that is too long and locating a line in the text. Line
 * positions count from 1, which leaves 0 free to mean that no line is too long. Splitting and
 * locating must agree on what a break is, so the last test also compares the located span with the
 * line featureLines() gives for the same position. Starts and lengths are in QChar units.
 */
#include "FeatureLines.h"

#include <QTest>

class TestFeatureLines : public QObject
{
    Q_OBJECT
private slots:
    void splitsAtTypedBreaksOnly_data();
    void splitsAtTypedBreaksOnly();
    void findsTheFirstLongLine_data();
    void findsTheFirstLongLine();
    void dropsHalvesOfCharacters_data();
    void dropsHalvesOfCharacters();
    void findsALineInTheText_data();
    void findsALineInTheText();
};

void TestFeatureLines::dropsHalvesOfCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // UTF-16 stores a character above U+FFFF as a high and a low surrogate: 0x10000 + 0x3D * 0x400
    // + 0x200 = 0x1F600. One of them alone is not a character.
    const QChar high(0xD83D); // the first half of U+1F600
    const QChar low(0xDE00);
    QTest::newRow("whole pairs stay") << QStringLiteral("a😀b𓀀") << QStringLiteral("a😀b𓀀");
    QTest::newRow("first half at the end") << QStringLiteral("a😀") + high << QStringLiteral("a😀");
    QTest::newRow("second half at the start") << QString(low) + QStringLiteral("ab") << QStringLiteral("ab");
    QTest::newRow("first half inside")
        << QStringLiteral("a") + high + QStringLiteral("b") << QStringLiteral("ab");
    // The first high half has no low half right after it and goes; the second one pairs with low
    // and stays.
    QTest::newRow("two first halves, then a second") << QString(high) + high + low << QStringLiteral("😀");
    // U+202E, which overrides the writing direction, is a whole character and is kept like the
    // letters.
    QTest::newRow("right to left and plain text stay")
        << QStringLiteral("שלום \u202Eabc") << QStringLiteral("שלום \u202Eabc");
}

void TestFeatureLines::dropsHalvesOfCharacters()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(withoutBrokenCharacters(text), expected);
}

void TestFeatureLines::splitsAtTypedBreaksOnly_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // An empty text gives an empty list, while a lone break gives one empty line: a break ends a
    // line, it does not separate two.
    QTest::newRow("empty text has no lines") << "" << QStringList{};
    QTest::newRow("one line") << "Dots" << QStringList{"Dots"};
    QTest::newRow("final break adds no line") << "Dots\n" << QStringList{"Dots"};
    QTest::newRow("blank line between two is a feature") << "Dots\n\nBar" << QStringList{"Dots", "", "Bar"};
    QTest::newRow("two equal lines stay two") << "Dots\nDots\n" << QStringList{"Dots", "Dots"};
    // The first break ends Dots and the second ends an empty line, so just one break at the end is
    // absorbed.
    QTest::newRow("blank line at the end stays") << "Dots\n\n" << QStringList{"Dots", ""};
    QTest::newRow("a lone break is one empty line") << "\n" << QStringList{""};
    QTest::newRow("blanks are kept") << "  Dots \n " << QStringList{"  Dots ", " "};
    // The pair \r\n is one break; taken as two it would put an empty line between Dots and Bar.
    QTest::newRow("Windows breaks") << "Dots\r\nBar\r\n" << QStringList{"Dots", "Bar"};
    QTest::newRow("old Mac breaks") << "Dots\rBar" << QStringList{"Dots", "Bar"};
    QTest::newRow("editor's line separator")
        << QString::fromUtf8("Dots\u2028Bar") << QStringList{"Dots", "Bar"};
    QTest::newRow("a long line is one line")
        << QString(200, QLatin1Char('x')) << QStringList{QString(200, 'x')};
}

void TestFeatureLines::splitsAtTypedBreaksOnly()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    QCOMPARE(featureLines(text), lines);
}

void TestFeatureLines::findsTheFirstLongLine_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("position");
    const QString sixty(60, QLatin1Char('a'));
    const QString sixtyOne(61, QLatin1Char('a'));
    QTest::newRow("no lines") << QStringList{} << 0;
    QTest::newRow("60 fit") << QStringList{sixty, "", sixty} << 0;
    QTest::newRow("second is too long") << QStringList{sixty, sixtyOne} << 2;
    QTest::newRow("first of two too long") << QStringList{"Dots", sixtyOne, "", sixtyOne + "b"} << 2;
    // Each é is one QChar but two bytes in UTF-8, so a limit counted in bytes would refuse this
    // line.
    QTest::newRow("accented letters count once") << QStringList{QString(60, QChar(0xE9))} << 0;
}

void TestFeatureLines::findsTheFirstLongLine()
{
    QFETCH(QStringList, lines);
    QFETCH(int, position);
    QCOMPARE(firstLineLongerThan(lines, 60), position);
}

void TestFeatureLines::findsALineInTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::newRow("first line") << "Dots\nBar" << 1 << 0 << 4;
    QTest::newRow("second line") << "Dots\nBar" << 2 << 5 << 3;
    QTest::newRow("after a blank line") << "Dots\n\nBar" << 3 << 6 << 3;
    // A length of 0 does not mean the line is missing: the blank line starts at 5, between the
    // breaks at 4 and 5.
    QTest::newRow("the blank line") << "Dots\n\nBar" << 2 << 5 << 0;
    // Dots fills 0 to 3 and \r\n fills 4 and 5, so Bar starts at 6.
    QTest::newRow("a Windows break is two characters") << "Dots\r\nBar\r\n" << 2 << 6 << 3;
    QTest::newRow("old Mac break") << "Dots\rBar" << 2 << 5 << 3;
    QTest::newRow("editor's line separator") << QString::fromUtf8("Dots\u2028Bar") << 2 << 5 << 3;
    QTest::newRow("last line without a break") << "Dots\nBar\nTall" << 3 << 9 << 4;
    // Each emoji is a surrogate pair, so the two fill 0 to 3, the break is at 4 and Bar starts at
    // 5.
    QTest::newRow("characters outside the basic plane count two") << "😀😀\nBar" << 2 << 5 << 3;
    // A position after the last line gives an empty span at the end of the text, here 5, rather
    // than an error.
    QTest::newRow("past the lines: the end") << "Dots\n" << 2 << 5 << 0;
    QTest::newRow("far past the lines: the end") << "Dots" << 4 << 4 << 0;
    QTest::newRow("empty text") << "" << 1 << 0 << 0;
}

void TestFeatureLines::findsALineInTheText()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, start);
    QFETCH(int, length);
    const LineSpan span = lineSpan(text, position);
    QCOMPARE(span.start, qsizetype(start));
    QCOMPARE(span.length, qsizetype(length));
    // The same line featureLines finds at that position.
    const QStringList lines = featureLines(text);
    // Positions past the last line have no entry in the list, and at() must not be called with an
    // index outside it. The - 1 turns the position into an index.
    if (position <= lines.size())
        QCOMPARE(text.mid(span.start, span.length), lines.at(position - 1));
}

QTEST_GUILESS_MAIN(TestFeatureLines)
#include "tst_featurelines.moc"
