/*
 * Supplies a fixed table of the wording that controls carry for assistive technology and tips, one
 * row per text, each row holding three strings. The first is the text as a form or the code sets
 * it, the second the English wording and the third the Spanish. The rows depend on no window and
 * no state, so choosing a language and applying a row to a control is left to the caller.
 */
#include "AccessibleNames.h"

// Takes no language, since each row carries both, and builds the list anew on each call; a caller
// that needs it repeatedly can keep the returned list, as its content is the same every time.
QList<AccessibleText> accessibleNames()
{
    // Each first text occurs once, so it can identify its row; keep it so when adding one. It has
    // to match the control's own text letter for letter: linkDataModule names its line "Glyphs the
    // identification listed", and the row starting with that text gives "Glifos que listó la
    // identificación" for Spanish. In most rows the first two texts are equal, but "DBImage2",
    // "DBMemo1" and "User Name" differ from their English, so "DBImage2" reads "Picture in the
    // gallery". A better English wording therefore goes in the second text, while the first
    // changes only together with the place that sets it. The 50 in the file name tip is plain text
    // in all three strings and follows no constant.
    return {
        // The main window.
        {"Glyph list", "Glyph list", "Lista de glifos"},
        {"Pages of the window", "Pages of the window", "Páginas de la ventana"},
        {"Pages of the glyph", "Pages of the glyph", "Páginas del glifo"},
        {"Quick search", "Quick search", "Búsqueda rápida"},
        {"Filter text", "Filter text", "Texto del filtro"},
        {"Picture of the current glyph", "Picture of the current glyph", "Imagen del glifo actual"},
        {"Texts of the current glyph in one line", "Texts of the current glyph in one line",
         "Textos del glifo actual en una línea"},
        {"Features of the feature set", "Features of the feature set", "Rasgos del conjunto"},
        {"Features of the current glyph", "Features of the current glyph", "Rasgos del glifo actual"},
        {"Add the selected feature to the glyph", "Add the selected feature to the glyph",
         "Añadir el rasgo elegido al glifo"},
        {"Remove the selected feature from the glyph", "Remove the selected feature from the glyph",
         "Quitar el rasgo elegido del glifo"},
        {"Features used by the last identification", "Features used by the last identification",
         "Rasgos usados en la última identificación"},
        {"Glyphs the identification listed", "Glyphs the identification listed",
         "Glifos que listó la identificación"},
        {"Preparation of the identification", "Preparation of the identification",
         "Preparación de la identificación"},
        {"Picture gallery", "Picture gallery", "Galería de imágenes"},
        {"DBImage2", "Picture in the gallery", "Imagen de la galería"},
        {"DBMemo1", "Texts of the glyph in the gallery", "Textos del glifo en la galería"},
        {"First record", "First record", "Primer registro"},
        {"Prior record", "Prior record", "Registro anterior"},
        {"Next record", "Next record", "Registro siguiente"},
        {"Last record", "Last record", "Último registro"},
        // The detail window.
        {"Picture of the glyph", "Picture of the glyph", "Imagen del glifo"},
        {"Description of the glyph", "Description of the glyph", "Descripción del glifo"},
        // A new feature set.
        {"User Name", "Name of the feature set", "Nombre del conjunto de rasgos"},
        {"Feature set", "Feature set", "Conjunto de rasgos"},
        {"Features, one per line", "Features, one per line", "Rasgos, uno por línea"},
        // A new set from a CSV file.
        {"Name of the new feature set", "Name of the new feature set", "Nombre del nuevo conjunto de rasgos"},
        {"The name of the feature set made from the file, at most 50 characters",
         "The name of the feature set made from the file, at most 50 characters",
         "El nombre del conjunto de rasgos hecho desde el archivo, como máximo 50 caracteres"},
        // Editing and renaming a feature set.
        {"Features of the set being edited", "Features of the set being edited",
         "Rasgos del conjunto que se edita"},
        {"Text of the feature", "Text of the feature", "Texto del rasgo"},
        {"New name of the feature set", "New name of the feature set", "Nombre nuevo del conjunto de rasgos"},
        // The identification.
        {"Features the glyph shows", "Features the glyph shows", "Rasgos que muestra el glifo"},
        {"Candidate glyphs", "Candidate glyphs", "Glifos candidatos"},
        {"Feature set number", "Feature set number", "Número del conjunto de rasgos"},
        {"Features checked so far", "Features checked so far", "Rasgos marcados hasta ahora"},
        {"Further features the glyph shows", "Further features the glyph shows",
         "Otros rasgos que muestra el glifo"},
        {"Glyphs remaining", "Glyphs remaining", "Glifos que quedan"},
        {"Glyphs not shown", "Glyphs not shown", "Glifos no mostrados"},
        {"Pictures of the glyphs remaining", "Pictures of the glyphs remaining",
         "Imágenes de los glifos que quedan"},
        {"Why the glyph is not a candidate", "Why the glyph is not a candidate",
         "Por qué el glifo no es candidato"},
        // The set check.
        {"Progress of the check", "Progress of the check", "Progreso de la revisión"},
        {"Report of the check", "Report of the check", "Informe de la revisión"},
    };
}
