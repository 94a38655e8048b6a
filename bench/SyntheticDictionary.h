#pragma once

#include <QString>

// Writes a dictionary of `glyphs` glyphs with pictures of about pictureBytes bytes each into folder,
// unless one of that size is there already. The content is random but the same for every run.
void makeSyntheticDictionary(const QString &folder, int glyphs, int pictureBytes);
