#pragma once

#include "Message.h"

#include <QString>

// The main window's messages.
namespace MainMessages {
// Start-up: English only, no caption of its own.
inline constexpr Message DefaultSetNotFound{"", "The user is not located", "", "The user is not located"};
// Choosing a feature set.
inline constexpr Message SetNotLocated{"User", "The user is not located", "User",
                                       "El usuario no fue localizado"};
inline constexpr Message ElementExists{"Features", "The element already exists", "Features",
                                       "El elemento ya existe"};
inline constexpr Message NothingMarked{"Features", "There are not marked elements", "Features",
                                       "No hay elementos marcados"};
// Storing a glyph's features.
inline constexpr Message StoreSetNotFound{"User", "The user is not located", "User",
                                          "El usuario no fue encontrado"};
inline constexpr Message Stored{"Save", "The register was stored", "Save", "El registro fue guardado"};
inline constexpr Message NoData{"Features", "No data", "Features", "No hay datos"};
inline constexpr Message SaveChanges{"??????", "Save changes?", "??????", "Save changes?"}; // Yes, No, Cancel
inline constexpr Message NoRecords{"", " There are no records", "", " No hay registros"};
// Comparing two glyphs and checking a set, beside the Parts' own commands.
inline constexpr Message CompareCommand{"", "Co&mpare features", "", "Co&mparar rasgos"};
inline constexpr Message CheckSetCommand{"", "C&heck set...", "", "&Revisar conjunto..."};
inline constexpr Message CompareHint{"", "Mark two glyphs in the list (Ctrl+click) to compare their features",
                                     "",
                                     "Marque dos glifos en la lista (Ctrl+clic) para comparar sus rasgos"};
inline constexpr Message MarkTwo{"Compare", "Mark two glyphs in the list with Ctrl+click to compare them",
                                 "Comparar", "Marque dos glifos en la lista con Ctrl+clic para compararlos"};
// The status bar, the empty list, the captions of the feature lists.
inline constexpr Message StatusRows{"", "%1 rows", "", "%1 filas"};
inline constexpr Message StatusOneRow{"", "1 row", "", "1 fila"};
inline constexpr Message StatusCounting{"", "counting the rows...", "", "contando las filas..."};
inline constexpr Message StatusWhole{"", "the whole dictionary", "", "el diccionario completo"};
inline constexpr Message StatusFiltered{"", "filtered by \"%1\"", "", "filtrado por \"%1\""};
inline constexpr Message StatusIdentified{"", "the result of an identification", "",
                                          "el resultado de una identificación"};
inline constexpr Message StatusReadOnly{"", "read-only", "", "solo lectura"};
inline constexpr Message EmptyList{"", "No glyph matches", "", "Ningún glifo coincide"};
inline constexpr Message SetFeaturesCaption{"", "Features of the set", "", "Rasgos del conjunto"};
inline constexpr Message GlyphFeaturesCaption{"", "Features of this glyph", "", "Rasgos de este glifo"};
} // namespace MainMessages

// The conversion of Paradox tables at start-up. The caption and first label of its progress window; its
// other texts go under the same caption.
namespace ConversionMessages {
// %1: the folder.
inline constexpr Message Converting{"Converting the Paradox tables", "Converting the Paradox tables in %1",
                                    "Convirtiendo las tablas de Paradox",
                                    "Convirtiendo las tablas de Paradox de %1"};
// %1 of %2: the table's position and the number of tables; %3: its file; %4: its rows.
inline constexpr Message Table{"", "Table %1 of %2: %3, %4 rows", "", "Tabla %1 de %2: %3, %4 filas"};
inline constexpr Message Bar{"", "Rows converted of the current table", "",
                             "Filas convertidas de la tabla actual"};
// %1 of %2: the refused rows and the rows read; %3: the report file.
inline constexpr Message Refused{
    "Converting the Paradox tables",
    "The Paradox tables are converted, but %1 of their %2 rows were refused. The report %3 lists every "
    "refused row with its reason.",
    "Convirtiendo las tablas de Paradox",
    "Las tablas de Paradox están convertidas, pero se rechazaron %1 de sus %2 filas. El informe %3 "
    "enumera cada fila rechazada con su motivo."};
} // namespace ConversionMessages
