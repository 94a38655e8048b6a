#pragma once

#include <QImage>
#include <QStringList>

// Draws a glyph's picture from the default features it shows: a frame (cartouche or square), a pedestal
// below, and the other features side by side inside, each drawn as its name says.
QImage drawGlyph(const QStringList &features, int size = 160);

// Every feature name drawGlyph knows.
const QStringList &drawableFeatures();
