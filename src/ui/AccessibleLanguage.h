#pragma once

#include <QList>

class QObject;
class QWidget;
enum class Language;

// The names, descriptions and tips that screen readers and the pointer find on controls, in both
// languages: a control's own text (as its form or code gave it, in English) is looked up in the table and
// replaced by the text of the language of the moment. A text that is not in the table stays as it is
// (glyph numbers, texts of the dictionary, texts already in the language).
struct AccessibleText
{
    const char *given;   // as the form or the code gives it
    const char *english; // as it reads in English (the same, or a clearer one)
    const char *spanish;
};

// The table, installed once by the program.
void setAccessibleTexts(QList<AccessibleText> texts);
// Shows the texts of root and every control in it in the language.
void showAccessibleLanguage(QWidget *root, Language language);
// Follows every window as it is shown, in the interface language of the moment; installed on the
// application by the program.
QObject *accessibleLanguageFollower(QObject *parent);
