/*
 * Captions and texts in English and Spanish for editing, renaming and deleting a feature set. A
 * Message holds the English caption and text, then the Spanish caption and text; a Question adds
 * its two button labels in the same order of languages. The caller picks the language and fills
 * %1, %2 and %3 by QString::arg, so both languages of a text have to carry the same placeholders.
 * Labels, buttons and counts leave the caption empty, as they are not shown as messages of their
 * own. countText makes the counted phrases that go into a longer text.
 */
#pragma once

#include "Message.h"

#include <QLocale>
#include <QString>

// The texts of editing, renaming and deleting a feature set: the Features page's commands and their dialogs.
namespace FeatureSetEditMessages {
// The commands beside "New set".
inline constexpr Message EditCommand{"", "&Edit set...", "", "&Editar conjunto..."};
// The ampersand marks the letter pressed with Alt. The three commands use E, N and D in English
// and E, N and B in Spanish, so no two of them share a letter.
inline constexpr Message RenameCommand{"", "Re&name set...", "", "Re&nombrar conjunto..."};
inline constexpr Message DeleteCommand{"", "&Delete set...", "", "&Borrar conjunto..."};
inline constexpr Message EditHint{"", "Add, rename, move or remove the features of the chosen set", "",
                                  "Añadir, renombrar, mover o quitar los rasgos del conjunto elegido"};
// %1: the set's name.
inline constexpr Message RenameProtected{
    "Feature sets",
    "The feature set \"%1\" is the one the program opens with at start: it cannot be renamed.",
    "Conjuntos de rasgos",
    "El conjunto de rasgos \"%1\" es el que el programa abre al empezar: no se puede renombrar."};
// The protection covers renaming and deleting alike, each with a whole sentence of its own; %1 is
// again the set's name.
inline constexpr Message DeleteProtected{
    "Feature sets",
    "The feature set \"%1\" is the one the program opens with at start: it cannot be deleted.",
    "Conjuntos de rasgos",
    "El conjunto de rasgos \"%1\" es el que el programa abre al empezar: no se puede borrar."};
// %1: the set's name; %2: its features ("3 features"); %3: the marks under it ("12 marks").
inline constexpr Question DeleteSet{{"Feature sets",
                                     "Delete the feature set \"%1\"? Deleted with it: %2, %3 of glyphs. This "
                                     "cannot be undone.",
                                     "Conjuntos de rasgos",
                                     "¿Borrar el conjunto de rasgos \"%1\"? Se borran con él: %2, %3 de "
                                     "glifos. No se puede deshacer."},
                                    "Delete",
                                    "Keep",
                                    "Borrar",
                                    "Conservar"};
// One and many form a pair for countText: a count of 1 gives this text as it stands, so it has no
// placeholder, while 0 gives "0 features" and 3 gives "3 features" from the next one.
inline constexpr Message OneFeature{"", "1 feature", "", "1 rasgo"};
inline constexpr Message Features{"", "%1 features", "", "%1 rasgos"};
// The same kind of pair for the marks; 12 gives the "12 marks" that goes into %3 of DeleteSet.
inline constexpr Message OneMark{"", "1 mark", "", "1 marca"};
inline constexpr Message Marks{"", "%1 marks", "", "%1 marcas"};

// The edit dialog. %1: the set's name.
inline constexpr Message EditCaption{"", "Edit feature set", "", "Editar conjunto de rasgos"};
// The order belongs to what is edited: moving a feature counts as a change and is stored with the
// rest.
inline constexpr Message EditHeading{"", "Features of \"%1\", in their order:", "",
                                     "Rasgos de \"%1\", en su orden:"};
inline constexpr Message FeatureColumn{"", "Feature", "", "Rasgo"};
inline constexpr Message GlyphsColumn{"", "Glyphs", "", "Glifos"};
// This label and the five buttons below it use T, A, N, U, W and R in English and T, A, N, S, J
// and Q in Spanish. Keep them distinct within a language: Qt treats a shared letter as ambiguous
// and no longer presses the button at once.
inline constexpr Message TextLabel{"", "&Text of the feature:", "", "&Texto del rasgo:"};
inline constexpr Message AddButton{"", "&Add", "", "&Añadir"};
inline constexpr Message RenameButton{"", "Re&name", "", "Re&nombrar"};
inline constexpr Message UpButton{"", "&Up", "", "&Subir"};
inline constexpr Message DownButton{"", "Do&wn", "", "Ba&jar"};
inline constexpr Message RemoveButton{"", "&Remove", "", "&Quitar"};
// OK and Cancel serve the rename dialog too, so a change here shows in both.
inline constexpr Message OkButton{"", "OK", "", "Aceptar"};
inline constexpr Message CancelButton{"", "Cancel", "", "Cancelar"};
// Beside a feature added in the dialog, not yet stored.
inline constexpr Message NewFeature{"", "new", "", "nuevo"};
// Fits the editor's refusal of an empty text. Blanks alone are not empty to that check and do not
// lead here.
inline constexpr Message EmptyText{"Features", "Write the text of the feature", "Rasgos",
                                   "Escriba el texto del rasgo"};
// The 60 is written into both languages, while the editor compares with FeatureTextWidth; a new
// width has to be carried into these texts by hand.
inline constexpr Message TextTooLong{"Features", "The text of a feature takes at most 60 characters",
                                     "Rasgos", "El texto de un rasgo admite como máximo 60 caracteres"};
// %1: the text.
inline constexpr Message DuplicateText{"Features", "The set already has a feature \"%1\"", "Rasgos",
                                       "El conjunto ya tiene un rasgo \"%1\""};
// For a command that works on a row while none is selected.
inline constexpr Message SelectFeature{"Features", "Select a feature in the list first", "Rasgos",
                                       "Elija antes un rasgo de la lista"};
// %1: the feature's text; %2: how many glyphs show it.
inline constexpr Question RemoveNone{
    {"Features", "Remove the feature \"%1\"? No glyph shows it. It goes when you press OK.", "Rasgos",
     "¿Quitar el rasgo \"%1\"? Ningún glifo lo muestra. Se quita al pulsar "
     "Aceptar."},
    "Remove",
    "Keep",
    "Quitar",
    "Conservar"};
// For exactly one glyph. The number is part of the wording, so only %1 is filled in; an argument
// for %2 would find no place.
inline constexpr Question RemoveOne{
    {"Features",
     "Remove the feature \"%1\"? 1 glyph shows it; its mark goes with the "
     "feature when you press OK.",
     "Rasgos",
     "¿Quitar el rasgo \"%1\"? 1 glifo lo muestra; su marca se va con el rasgo "
     "al pulsar Aceptar."},
    "Remove",
    "Keep",
    "Quitar",
    "Conservar"};
// Worded for two glyphs or more; %2 takes their number.
inline constexpr Question RemoveMany{{"Features",
                                      "Remove the feature \"%1\"? %2 glyphs show it; their marks go with the "
                                      "feature when you press OK.",
                                      "Rasgos",
                                      "¿Quitar el rasgo \"%1\"? %2 glifos lo muestran; sus marcas se van con "
                                      "el rasgo al pulsar Aceptar."},
                                     "Remove",
                                     "Keep",
                                     "Quitar",
                                     "Conservar"};
// As in the other questions here, the first label of a language goes ahead and the second leaves
// things as they are.
inline constexpr Question DiscardChanges{{"Features", "Discard the changes to the feature set?", "Rasgos",
                                          "¿Descartar los cambios del conjunto de rasgos?"},
                                         "Discard",
                                         "Keep editing",
                                         "Descartar",
                                         "Seguir editando"};
// The rename dialog shows this as well, when its set turns out to be missing.
inline constexpr Message SetGone{
    "Features",
    "The feature set \"%1\" no longer exists: another program deleted it. Nothing "
    "was stored.",
    "Rasgos",
    "El conjunto de rasgos \"%1\" ya no existe: otro programa lo borró. No se "
    "guardó nada."};

// The rename dialog. %1: the set's name as it is.
inline constexpr Message RenameCaption{"", "Rename feature set", "", "Renombrar conjunto de rasgos"};
// The name goes into the label because the box below starts with it but is then typed over.
inline constexpr Message RenameLabel{"", "New &name of the feature set \"%1\":", "",
                                     "&Nombre nuevo del conjunto de rasgos \"%1\":"};
inline constexpr Message EmptyName{"Rename feature set", "Write the new name of the feature set",
                                   "Renombrar conjunto de rasgos",
                                   "Escriba el nombre nuevo del conjunto de rasgos"};
// The 50 is fixed in the wording of both languages and does not follow a constant.
inline constexpr Message NameTooLong{"Rename feature set", "The name takes at most 50 characters",
                                     "Renombrar conjunto de rasgos",
                                     "El nombre admite como máximo 50 caracteres"};
// %1: the name typed; %2: the other set's name.
inline constexpr Message NameTaken{
    "Rename feature set", "The name \"%1\" is taken: looking it up finds the feature set \"%2\".",
    "Renombrar conjunto de rasgos",
    "El nombre \"%1\" está ocupado: al buscarlo se encuentra el conjunto de rasgos \"%2\"."};
// The reverse of NameTaken: there the typed name would find another set, here the other set's name
// would stop finding its own. With a set "Glyphs" stored, "Glyphs 2" begins with that name and is
// refused.
inline constexpr Message NameHides{
    "Rename feature set",
    "The name \"%1\" begins with the name of the feature set \"%2\", which would then no longer be found by "
    "its own name.",
    "Renombrar conjunto de rasgos",
    "El nombre \"%1\" empieza por el nombre del conjunto de rasgos \"%2\", que ya no se encontraría por su "
    "propio nombre."};

// A count in the language's digits, with a singular form for one.
inline QString countText(int count, const Message &one, const Message &many, Language language)
{
    // Only 1 is singular; 0 takes the plural form in both languages.
    if (count == 1)
        return one.text(language);
    // The locale follows the language of the message and not that of the system, so 12000 reads
    // "12,000" in an English text and "12.000" in a Spanish one.
    return many.text(language).arg(
        QLocale(language == Language::Spanish ? QLocale::Spanish : QLocale::English).toString(count));
}
} // namespace FeatureSetEditMessages
