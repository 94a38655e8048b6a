#pragma once

#include <QString>

enum class GlyphOrder;

// What the identification windows need of the window they are opened from. The main window is the host;
// it is handed to the windows when they are created, and they never reach it otherwise.
class IdentificationHost
{
public:
    virtual ~IdentificationHost() = default;
    // The name of the feature set the identification works with.
    virtual QString identificationSetName() const = 0;
    // The order of the glyph list the candidates are listed in.
    virtual GlyphOrder identificationOrder() const = 0;
    // Shows the features an identification used.
    virtual void showIdentificationText(const QString &text) = 0;
    // Says how many glyphs an identification listed, and how many checked features they may lack.
    virtual void showIdentificationListed(int glyphs, int tolerance) = 0;
    // Shows the detail of a glyph, whether the glyph list holds it or not, leaving the list as it is.
    virtual void showGlyphDetail(qint32 glyph) = 0;
};
