/*
 * Holds the main window's texts in English and Spanish, one row for each text the language switch
 * sets. A row names its control by object name, and its target says which text of that control is
 * meant, so a control with several texts, such as RG_SEARCH, has several rows. Other code reads
 * rows too: the feature set prompt is found by the name CB1, and the filter label's words are
 * taken from the last row.
 */
#include "LanguageTable.h"

// The count is part of the type: a new row means changing 29 here, in the table below and in the
// header. It must not go after the FilterLabel row.
const std::array<LanguageRow, 29> &languageRows()
{
    using T = LanguageTarget;
    // Built on the first call and kept until the program ends, so the reference stays valid.
    static const std::array<LanguageRow, 29> rows = {{
        {1, "CB1", T::Text, 0, "Select Feature Set", "Seleccione una lista de caracteristicas"},
        {2, "GroupBox3", T::Caption, 0, "Choose the features of the glyph",
         "Seleccione las caracteristicas del glifo"},
        {3, "RG_SEARCH", T::Caption, 0, "Order By", "Ordenar por"},
        {4, "GroupBox2", T::Caption, 0, "Filter", "Filtrar"},
        {5, "BTN_SEARCH", T::Caption, 0, "Filter the table", "Filtrar la tabla"},
        {6, "Label2", T::Caption, 0, "Quick Search", "Busqueda Rapida"},
        {7, "BitBtn1", T::Caption, 0, "Detailed Description", "Descripción Detallada"},
        {8, "BitBtn2", T::Caption, 0, "&Save", "&Guardar"},
        {9, "BitBtn3", T::Caption, 0, "&Clear", "&Limpiar"},
        {10, "BitBtn4", T::Caption, 0, "New Set", "Nuevo Conjunto"},
        {11, "BitBtn5", T::Caption, 0, "Initial Facts", "Hechos iniciales"},
        {12, "BitBtn6", T::Caption, 0, "Clear", "Limpiar"},
        {13, "TabSheet1", T::TabCaption, 0, "DataBase", "Glifos"},
        {14, "TabSheet2", T::TabCaption, 0, "Pictures", "Imágenes"},
        {15, "TabSheet3", T::TabCaption, 0, "Glyph Database", "Base de Datos"},
        {16, "TabSheet4", T::TabCaption, 0, "Features", "Opciones de Identificación"},
        {17, "TabSheet5", T::TabCaption, 0, "Search using Features", "Busqueda por attributos"},
        {18, "DBGrid1", T::ColumnTitle, 1, "THOMPSON NUMBERS", "NUMEROS DE THOMPSON"},
        {19, "DBGrid1", T::ColumnTitle, 2, "PHONETIC REFERENCE", "REFERENCIA FONETICA"},
        {20, "DBGrid1", T::ColumnTitle, 3, "TRANSCRIPTION", "TRANSCRIPCION"},
        {21, "DBGrid1", T::ColumnTitle, 4, "TRANSLATION", "TRADUCCION"},
        {22, "DBGrid1", T::ColumnTitle, 5, "KESTRELUND COMMENT", "COMENTARIOS DE KESTRELUND"},
        {23, "RG_SEARCH", T::ItemText, 0, "Thompson Numbers", "Numeros de Thompson"},
        {24, "RG_SEARCH", T::ItemText, 1, "Translation", "Traducción"},
        {25, "RG_SEARCH", T::ItemText, 2, "Transcription", "Transcripción"},
        {26, "RG_LANGUAGE", T::ItemText, 0, "English", "Inglés"},
        {27, "RG_LANGUAGE", T::ItemText, 1, "Spanish", "Español"},
        {28, "RG_LANGUAGE", T::Caption, 0, "Language", "Idioma"},
        {29, "Label1", T::FilterLabel, 0, "Filtered by", "Filtrado por"},
    }};
    return rows;
}
