#pragma once

#include "Message.h"

#include <QString>

#include <array>

// What one row of the language switch sets on the main window.
enum class LanguageTarget {
    Text,        // the edit text of a combo box
    Caption,     // a group box's title, a button's or a label's text
    TabCaption,  // the caption of a page
    ColumnTitle, // the title of the grid column `index`
    ItemText,    // the text of radio item `index`
    FilterLabel, // the filter label rendered from the filter box's text with the words of the row
};

struct LanguageRow
{
    int number;
    const char *control;
    LanguageTarget target;
    int index;
    const char *english;
    const char *spanish;

    QString text(Language language) const
    {
        return QString::fromUtf8(language == Language::Spanish ? spanish : english);
    }
};

// Applied in this order by the language switch.
const std::array<LanguageRow, 29> &languageRows();
