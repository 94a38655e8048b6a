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
inline constexpr Message StatusDamaged{"", "read-only: the file is damaged", "",
                                       "solo lectura: el archivo está dañado"};
// A dictionary from elsewhere: triggers and views another program added, which are never run. %1: the
// file; %2: the triggers or views told, or both joined.
inline constexpr Message ForeignOne{
    "Dictionary", "The dictionary file \"%1\" holds %2 added by another program; it is not run.",
    "Diccionario", "El archivo del diccionario \"%1\" contiene %2 añadido por otro programa; no se ejecuta."};
inline constexpr Message ForeignOneView{
    "Dictionary", "The dictionary file \"%1\" holds %2 added by another program; it is not used.",
    "Diccionario", "El archivo del diccionario \"%1\" contiene %2 añadida por otro programa; no se usa."};
inline constexpr Message ForeignMany{
    "Dictionary", "The dictionary file \"%1\" holds %2 added by another program; none of them is run.",
    "Diccionario",
    "El archivo del diccionario \"%1\" contiene %2 añadidos por otro programa; no se ejecuta ninguno."};
inline constexpr Message ForeignManyViews{
    "Dictionary", "The dictionary file \"%1\" holds %2 added by another program; none of them is used.",
    "Diccionario",
    "El archivo del diccionario \"%1\" contiene %2 añadidas por otro programa; no se usa ninguna."};
inline constexpr Message ForeignBoth{
    "Dictionary",
    "The dictionary file \"%1\" holds %2 added by another program; none of them is run or used.",
    "Diccionario",
    "El archivo del diccionario \"%1\" contiene %2 añadidos por otro programa; no se ejecuta ni se usa "
    "ninguno."};
inline constexpr Message OneTrigger{"", "1 trigger", "", "1 disparador"};
inline constexpr Message Triggers{"", "%1 triggers", "", "%1 disparadores"};
inline constexpr Message OneView{"", "1 view", "", "1 vista"};
inline constexpr Message Views{"", "%1 views", "", "%1 vistas"};
inline constexpr Message Both{"", "%1 and %2", "", "%1 y %2"};
// %1: the file; %2: the table.
inline constexpr Message TableIsView{
    "",
    "The dictionary file \"%1\" holds %2 as a view instead of a table: another "
    "program replaced the table. Restore a copy of the file.",
    "",
    "El archivo del diccionario \"%1\" contiene %2 como vista en lugar de tabla: "
    "otro programa reemplazó la tabla. Restaure una copia del archivo."};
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
// The bar once the child has told the rows of all the tables.
inline constexpr Message AllBar{"", "Rows converted of all the tables", "",
                                "Filas convertidas de todas las tablas"};
// %1 of %2: the refused rows and the rows read; %3: the report file.
inline constexpr Message Refused{
    "Converting the Paradox tables",
    "The Paradox tables are converted, but %1 of their %2 rows were refused. The report %3 lists every "
    "refused row with its reason.",
    "Convirtiendo las tablas de Paradox",
    "Las tablas de Paradox están convertidas, pero se rechazaron %1 de sus %2 filas. El informe %3 "
    "enumera cada fila rechazada con su motivo."};
// %1: the database file; %2: the folder; %3: the report file.
inline constexpr Message Created{
    "Converting the Paradox tables",
    "The dictionary %1 was created from the Paradox tables. The Paradox files are unchanged: what you change "
    "from now on is stored in %1 alone. To take it back to Paradox tables for the old program, run\n\n"
    "orvanel --data \"%2\" --export-paradox DIR\n\nThe report %3 lists what was converted.",
    "Convirtiendo las tablas de Paradox",
    "Se creó el diccionario %1 a partir de las tablas de Paradox. Los archivos de Paradox no han cambiado: "
    "lo que cambie desde ahora se guarda solo en %1. Para llevarlo de vuelta a tablas de Paradox para el "
    "programa antiguo, ejecute\n\norvanel --data \"%2\" --export-paradox CARPETA\n\nEl informe %3 "
    "enumera lo convertido."};
inline constexpr Message OpenReport{"", "Open the report", "", "Abrir el informe"};
inline constexpr Message Close{"", "OK", "", "Aceptar"};
// %1: the report file.
inline constexpr Message ReportNotOpened{
    "", "The report %1 cannot be opened: no application for it was found.", "",
    "No se puede abrir el informe %1: no se encontró ninguna aplicación para él."};
// %1: the folder.
inline constexpr Message Cancelled{
    "Converting the Paradox tables",
    "The conversion was cancelled. Nothing was created: the folder %1 still holds no diccionario.sqlite, and "
    "its Paradox files are unchanged.",
    "Convirtiendo las tablas de Paradox",
    "Se canceló la conversión. No se creó nada: la carpeta %1 sigue sin diccionario.sqlite, y sus archivos "
    "de Paradox no han cambiado."};
} // namespace ConversionMessages

// Choosing the dictionary folder at start-up. The caption titles the chooser and the question after it; the
// text explains, in the chooser, what to choose.
namespace FolderMessages {
inline constexpr Message Choose{
    "Choose the dictionary folder",
    "A dictionary folder holds diccionario.sqlite, or the old program's Paradox tables (t_glifos.DB and the "
    "others), which are converted when the folder opens. Files are shown greyed: choose the folder that "
    "holds them.",
    "Elija la carpeta del diccionario",
    "Una carpeta de diccionario contiene diccionario.sqlite, o las tablas de Paradox del programa antiguo "
    "(t_glifos.DB y las demás), que se convierten al abrir la carpeta. Los archivos se muestran en gris: "
    "elija la carpeta que los contiene."};
// %1: the folder.
inline constexpr Message NoDictionary{"Choose the dictionary folder", "The folder %1 holds no dictionary.",
                                      "Elija la carpeta del diccionario",
                                      "La carpeta %1 no contiene ningún diccionario."};
inline constexpr Message ChooseAnother{"", "Choose another folder", "", "Elegir otra carpeta"};
inline constexpr Message Quit{"", "Quit", "", "Salir"};
} // namespace FolderMessages
