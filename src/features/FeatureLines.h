#pragma once

#include "Schema.h"

#include <QStringList>
#include <QValidator>

// The most characters a feature set's name and a feature's text can hold.
inline const int FeatureSetNameWidth =
    Schema::column(QStringLiteral("t_usuarios"), QStringLiteral("Usuario")).width;
inline const int FeatureTextWidth =
    Schema::column(QStringLiteral("t_attributes"), QStringLiteral("Attribute")).width;

// The lines of the feature list as typed: split at line breaks only (wrapping on screen splits nothing),
// a line break at the very end adds no empty line, and an empty text has no lines.
QStringList featureLines(const QString &text);

// Where a line of the text begins and how many characters it has.
struct LineSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
};

// The span of the line at the 1-based position, split as featureLines splits; the end of the text, empty,
// for a position past its lines.
LineSpan lineSpan(const QString &text, int position);

// The 1-based position of the first line longer than width characters; 0 when none is.
int firstLineLongerThan(const QStringList &lines, int width);

// The text without halves of characters: a box that cuts a text to its length may cut a character outside
// the Basic Multilingual Plane, which takes two UTF-16 units, in two.
QString withoutBrokenCharacters(const QString &text);

// Keeps whole characters when a box cuts a typed or pasted text to its length.
class WholeCharacters : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString &input, int &position) const override;
};
