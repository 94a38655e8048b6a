#pragma once

#include "GlyphOrder.h"

#include <QString>
#include <QStringList>

enum class Language;

// How the filter text selects rows, in the order of RG_FILTERING's items.
enum class FilterMode {
    Containing,
    Equal,
};

// The glyph list's statement for an order, a filter mode and the trimmed filter text. The text is never part
// of the statement: it travels as the value of the :text parameter.
struct GlyphListStatement
{
    QStringList lines;
    bool filtered = false;
    QString parameter; // the value of :text when filtered
};

GlyphListStatement glyphListStatement(GlyphOrder order, FilterMode mode, const QString &trimmedText);

// The column of the glyph list that an order sorts, filters and quick-searches by.
QString orderColumn(GlyphOrder order);
QString quickSearchField(GlyphOrder order);

// Removes leading and trailing blanks and control characters.
QString trimBlanks(const QString &text);

// The filter label: the words of the language, a blank, a quotation mark, the text as typed, a blank and a
// quotation mark.
QString filterLabel(Language language, const QString &typed);
