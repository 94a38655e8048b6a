#pragma once

#include "Message.h"

// The messages of the identification windows.
namespace IdentifyMessages {
inline constexpr Message SetNotLocated{"User", "The user is not located", "User",
                                       "El usuario no fue localizado"};
inline constexpr Message SelectAnyItem{"Features", "Select any item", "Features", "Seleccione un elemento"};
inline constexpr Message NotConsistent{"Description", "Description not consistent", "Description",
                                       "La descripción no corresponde"};
// Beside Initial facts while the features of the set are read for the identification; no caption.
inline constexpr Message PreparingFeatures{"", "preparing the features...", "", "preparando los rasgos..."};
// The live texts of the identification; %1 and %2 are numbers. No captions.
inline constexpr Message Remaining{"", "%1 of %2 glyphs show every checked feature", "",
                                   "%1 de %2 glifos muestran todos los rasgos marcados"};
inline constexpr Message AllGlyphs{"", "%1 glyphs", "", "%1 glifos"};
inline constexpr Message OneGlyph{"", "1 glyph", "", "1 glifo"};
inline constexpr Message CountOf{"", "%1 of %2", "", "%1 de %2"};
inline constexpr Message Listed{"", "%1 glyphs listed", "", "%1 glifos listados"};
inline constexpr Message OneListed{"", "1 glyph listed", "", "1 glifo listado"};
} // namespace IdentifyMessages
