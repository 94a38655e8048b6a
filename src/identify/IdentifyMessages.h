/*
 * Constant bilingual texts, each giving the English caption and text and then the Spanish pair.
 * Callers pick the language first and fill the placeholders afterwards, so both versions of a
 * message must use the same placeholders with the same meaning.
 */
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
// Also serves as a phrase within Nearest and NearestOutside, not only as a text of its own.
inline constexpr Message AllGlyphs{"", "%1 glyphs", "", "%1 glifos"};
// Has no placeholder, so it is used as it stands, without arg.
inline constexpr Message OneGlyph{"", "1 glyph", "", "1 glifo"};
inline constexpr Message CountOf{"", "%1 of %2", "", "%1 de %2"};
inline constexpr Message Listed{"", "%1 glyphs listed", "", "%1 glifos listados"};
inline constexpr Message OneListed{"", "1 glyph listed", "", "1 glifo listado"};
// Mismatches allowed, the nearest glyphs and why a glyph is not a candidate; %1 %2 %3 are numbers or texts.
inline constexpr Message MayLack{"", "Features a glyph may &lack:", "",
                                 "Rasgos que un glifo puede no &tener:"};
inline constexpr Message LackAtMost{"", "%1 glyphs lack at most %2 of the checked features", "",
                                    "%1 glifos carecen a lo sumo de %2 de los rasgos marcados"};
// %1 takes a phrase with its noun, such as "3 glyphs", while %2 takes a bare number.
inline constexpr Message Nearest{
    "", "No glyph shows every checked feature; nearest: %1 lacking %2", "",
    "Ningún glifo muestra todos los rasgos marcados; los más cercanos: %1 a los que faltan %2"};
inline constexpr Message NearestOutside{
    "", "None within the tolerance; nearest: %1 lacking %2", "",
    "Ninguno dentro de la tolerancia; los más cercanos: %1 a los que faltan %2"};
inline constexpr Message Lacks{"", "lacks %1", "", "falta %1"};
inline constexpr Message ListedLacking{
    "", "%1 glyphs listed, lacking at most %2 of the checked features", "",
    "%1 glifos listados, que carecen a lo sumo de %2 de los rasgos marcados"};
// Starts at %2 because the count is spelled out; %2 keeps the meaning it has in ListedLacking, and
// listedText relies on that when it replaces by name.
inline constexpr Message OneListedLacking{
    "", "1 glyph listed, lacking at most %2 of the checked features", "",
    "1 glifo listado, que carece a lo sumo de %2 de los rasgos marcados"};
// The ampersand marks the keyboard shortcut letter, which differs between the languages.
inline constexpr Message WhyNot{"", "&Why not glyph:", "", "¿&Por qué no el glifo?"};
inline constexpr Message IsCandidate{"", "%1 is among the candidates.", "", "%1 está entre los candidatos."};
// %1 is the glyph's number, %2 the checked features it lacks and %3 those it shows.
inline constexpr Message LacksShows{"", "%1 does not show: %2. It shows: %3.", "",
                                    "%1 no muestra: %2. Muestra: %3."};
inline constexpr Message NoSuchNumber{"", "No glyph has the number %1.", "",
                                      "Ningún glifo tiene el número %1."};
// Takes the place of an empty feature list in LacksShows.
inline constexpr Message Nothing{"", "nothing", "", "nada"};
} // namespace IdentifyMessages
