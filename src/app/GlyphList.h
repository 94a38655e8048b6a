#pragma once

#include <QString>
#include <QStringList>

// The glyph list's statement for an order (0 Thompson number, 1 translation, 2 transcription), a filter
// mode (0 containing, 1 equal) and the trimmed filter text. The text is never part of the statement: it
// travels as the value of the :text parameter.
struct GlyphListStatement
{
    QStringList lines;
    bool filtered = false;
    QString parameter; // the value of :text when filtered
};

GlyphListStatement glyphListStatement(int order, int mode, const QString &trimmedText);

// The column of the glyph list that an order sorts, filters and quick-searches by.
QString orderColumn(int order);
QString quickSearchField(int order);

// Removes leading and trailing blanks and control characters.
QString trimBlanks(const QString &text);

// The filter label: the words of the language, a blank, a quotation mark, the text as typed, a blank and a
// quotation mark.
QString filterLabel(int language, const QString &typed);
