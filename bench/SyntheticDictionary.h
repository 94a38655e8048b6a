#pragma once

#include <QString>

// What a synthetic dictionary holds. The same values and seed always give the same file.
struct SyntheticShape
{
    int glyphs = 1000;
    int pictureBytes = 50 * 1024;
    int featureSets = 0;          // the first is named "Default Feature Set"
    int features = 100;           // per feature set, named "Feature 001", "Feature 002" ...
    int distinctionsPerGlyph = 0; // about this many features of each set per glyph
    quint32 seed = 20261222;
};

// Writes a dictionary of that shape into folder in the program's own schema, unless one of the same shape
// is there already. A fifth of the glyphs have two translations and a tenth two transcriptions, so the
// glyph list has about 1.32 rows per glyph. Returns the file's path.
QString makeSyntheticDictionary(const QString &folder, const SyntheticShape &shape);

// Glyphs and pictures only, no feature set.
void makeSyntheticDictionary(const QString &folder, int glyphs, int pictureBytes);
