#pragma once

#include "Message.h"
#include "SetMatrix.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QObject>
#include <QString>

#include <optional>

class QPushButton;
class TFR_principal;

// The messages of a set as a CSV matrix; the command line says them in English.
namespace SetMatrixMessages {
inline constexpr Message ExportCommand{"", "E&xport set as CSV...", "", "E&xportar conjunto como CSV..."};
inline constexpr Message ImportCommand{"", "&Import set from CSV...", "", "&Importar conjunto desde CSV..."};
inline constexpr Message ExportHint{
    "", "Write the chosen set as a CSV file of 0 and 1, one row per glyph", "",
    "Escribir el conjunto elegido como archivo CSV de 0 y 1, una fila por glifo"};
inline constexpr Message ImportHint{"", "Make a new feature set from a CSV file of that shape", "",
                                    "Crear un conjunto de rasgos nuevo desde un archivo CSV de esa forma"};
inline constexpr Message ExportCaption{"", "Export the feature set as CSV", "",
                                       "Exportar el conjunto de rasgos como CSV"};
inline constexpr Message ImportCaption{"", "Import a feature set from CSV", "",
                                       "Importar un conjunto de rasgos desde CSV"};
// The progress windows: caption, label (%1: the set or the file) and the name of the bar.
inline constexpr Message Exporting{"Exporting the feature set", "Reading the feature set \"%1\"...",
                                   "Exportando el conjunto de rasgos",
                                   "Leyendo el conjunto de rasgos \"%1\"..."};
inline constexpr Message ExportBar{"", "Progress of the export", "", "Progreso de la exportación"};
inline constexpr Message Reading{"Importing a feature set", "Reading %1...",
                                 "Importando un conjunto de rasgos", "Leyendo %1..."};
inline constexpr Message Storing{"Importing a feature set", "Storing the feature set \"%1\"...",
                                 "Importando un conjunto de rasgos",
                                 "Guardando el conjunto de rasgos \"%1\"..."};
inline constexpr Message ImportBar{"", "Progress of the import", "", "Progreso de la importación"};
// %1: the set; %2: the file; %3 features, %4 glyphs.
inline constexpr Message Exported{
    "Export", "The feature set \"%1\" was written to %2 (features: %3, glyphs: %4).", "Exportar",
    "El conjunto de rasgos \"%1\" se escribió en %2 (rasgos: %3, glifos: %4)."};
// %1: the file; %2: the reason.
inline constexpr Message NotWritten{"Export", "The file %1 could not be written: %2", "Exportar",
                                    "No se pudo escribir el archivo %1: %2"};
inline constexpr Message NotRead{"Export", "The feature set could not be read: %1", "Exportar",
                                 "No se pudo leer el conjunto de rasgos: %1"};
inline constexpr Message CannotOpen{"Import", "The file %1 could not be read: %2", "Importar",
                                    "No se pudo leer el archivo %1: %2"};
// %1: the file; %2: the line.
inline constexpr Message NotUtf8{
    "Import", "The file %1 is not UTF-8 text (line %2). Save it as CSV in UTF-8 and try again.", "Importar",
    "El archivo %1 no es texto UTF-8 (línea %2). Guárdelo como CSV en UTF-8 e inténtelo de nuevo."};
// %1: the file; %2: what its first line is refused for.
inline constexpr Message NotAMatrix{
    "Import", "The file %1 holds no feature set:\n\n%2\n\nNothing was stored.", "Importar",
    "El archivo %1 no contiene un conjunto de rasgos:\n\n%2\n\nNo se guardó nada."};
// %1 lines refused of %2, of the file %3; %4: the refusals, one per line.
inline constexpr Question ImportTheRest{
    {"Import", "Lines of %3 refused (%1 of %2):\n\n%4\n\nNothing is stored unless you import the rest.",
     "Importar",
     "Líneas de %3 rechazadas (%1 de %2):\n\n%4\n\nNo se guarda nada a menos que importe el resto."},
    "Import the rest",
    "Cancel",
    "Importar el resto",
    "Cancelar"};
inline constexpr Message MoreRefused{"", "... and %1 more", "", "... y %1 más"};
// %1: the set; %2 features, %3 marks, %4 glyphs with a mark.
inline constexpr Message Imported{
    "Import", "The feature set \"%1\" was stored (features: %2, marks: %3, glyphs marked: %4).", "Importar",
    "Se guardó el conjunto de rasgos \"%1\" (rasgos: %2, marcas: %3, glifos marcados: %4)."};
inline constexpr Message Cancelled{"Import", "The import was cancelled; nothing was stored.", "Importar",
                                   "Se canceló la importación; no se guardó nada."};

// Why a line is refused; %1: the line.
inline constexpr Message HeaderShape{
    "", "Line %1: the first line must be Id_glifo,Th_num followed by the features, one per column", "",
    "Línea %1: la primera línea debe ser Id_glifo,Th_num seguida de los rasgos, uno por columna"};
// %2: the feature.
inline constexpr Message DuplicateFeature{
    "", "Line %1: the feature \"%2\" is named twice; its second column is left out", "",
    "Línea %1: el rasgo \"%2\" aparece dos veces; su segunda columna se omite"};
// %2: the feature; %3: the most characters.
inline constexpr Message FeatureTooWide{
    "", "Line %1: the feature \"%2\" is longer than %3 characters; its column is left out", "",
    "Línea %1: el rasgo \"%2\" tiene más de %3 caracteres; su columna se omite"};
inline constexpr Message Malformed{"", "Line %1: its quotes are not as CSV writes them", "",
                                   "Línea %1: sus comillas no están como las escribe CSV"};
// %2 cells, %3 in the header.
inline constexpr Message FieldCount{"", "Line %1: %2 cells where the header has %3", "",
                                    "Línea %1: %2 celdas donde el encabezado tiene %3"};
inline constexpr Message NotAGlyphNumber{"", "Line %1: \"%2\" is no glyph number", "",
                                         "Línea %1: \"%2\" no es un número de glifo"};
inline constexpr Message UnknownGlyph{"", "Line %1: no glyph of the dictionary has the number %2", "",
                                      "Línea %1: ningún glifo del diccionario tiene el número %2"};
// %2: the glyph; %3: the earlier line.
inline constexpr Message DuplicateGlyph{"", "Line %1: glyph %2 has a row on line %3 already", "",
                                        "Línea %1: el glifo %2 ya tiene una fila en la línea %3"};
// %2: the cell; %3: the feature of its column.
inline constexpr Message BadCell{"", "Line %1: \"%2\" under \"%3\" is neither 0, 1 nor empty", "",
                                 "Línea %1: \"%2\" bajo \"%3\" no es 0, 1 ni vacío"};
} // namespace SetMatrixMessages

namespace SetMatrix {
// What the refusal says, in the language; header is how many names the header has.
QString refusalText(const RefusedLine &refused, int headerNames, Language language);
// The refusals, one per line, at most shown of them and then how many more.
QString refusalList(const Checked &checked, int headerNames, Language language, int shown);
// How many lines are refused: a line refused for several columns counts once.
int refusedLines(const Checked &checked);
// A file name made of a set's name: characters no file name may hold become "_".
QString fileNameFor(const QString &setName);
} // namespace SetMatrix

// The Features page's commands that write the chosen set as a CSV matrix and make a new set from one. The
// file is read and checked in the background, behind the Dialogs service's progress window; the new set is
// stored in one transaction, with the window's progress moving as the marks are written.
class SetMatrixCommands : public QObject
{
    Q_OBJECT
public:
    explicit SetMatrixCommands(TFR_principal &window);

    void showLanguage(Language language);

    void exportSet();
    void importSet();

    QPushButton *exportButton() const { return m_export; }
    QPushButton *importButton() const { return m_import; }

private:
    TFR_principal &m_window;
    QPushButton *m_export;
    QPushButton *m_import;
};

// The same on the command line: --export-set NAME FILE and --import-set NAME FILE, of the dictionary in the
// data folder. A failure says why on standard error and gives exit code 1; a file with any refused line
// stores nothing.
namespace SetMatrixCommandLine {
QList<QCommandLineOption> options();
// The exit code of the command asked for; nothing when the command line asks for none.
std::optional<int> run(const QCommandLineParser &parser, const QString &dataFolder);
} // namespace SetMatrixCommandLine
