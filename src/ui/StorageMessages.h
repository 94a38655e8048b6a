#pragma once

#include "Message.h"

#include <QString>

class DatabaseError;

// What the error box says when the engine could not store a change for a reason the user can act on.
// %1: the database file. These texts go to the application's error box, which bears its own title.
namespace StorageMessages {
inline constexpr Message DiskFull{
    "",
    "The dictionary file \"%1\" cannot be written: the disk is full. Nothing was stored; free some space "
    "and try again.",
    "",
    "No se puede escribir en el archivo del diccionario \"%1\": el disco está lleno. No se guardó nada; "
    "libere espacio e inténtelo de nuevo."};
inline constexpr Message ReadOnly{
    "",
    "The dictionary file \"%1\" is read-only: the file or its folder may not be written. Nothing was "
    "stored.",
    "",
    "El archivo del diccionario \"%1\" es de solo lectura: no se permite escribir en el archivo o en su "
    "carpeta. No se guardó nada."};
inline constexpr Message Locked{
    "",
    "The dictionary file \"%1\" is locked by another program (another copy of this dictionary or a "
    "database browser). Nothing was stored; close the other program or wait, then try again.",
    "",
    "Otro programa tiene bloqueado el archivo del diccionario \"%1\" (otra copia de este diccionario o un "
    "visor de bases de datos). No se guardó nada; cierre el otro programa o espere e inténtelo de nuevo."};
inline constexpr Message InputOutput{
    "",
    "The disk reported a read or write error on the dictionary file \"%1\". Check the disk or the network "
    "folder, then try again.",
    "",
    "El disco informó de un error de lectura o escritura en el archivo del diccionario \"%1\". Revise el "
    "disco o la carpeta de red e inténtelo de nuevo."};
inline constexpr Message Damaged{
    "",
    "The dictionary file \"%1\" is damaged. Nothing was written to it, and nothing will be stored in it "
    "while the program runs; what can still be read is shown. Restore a copy of the file (a backup) to "
    "work with the dictionary again.",
    "",
    "El archivo del diccionario \"%1\" está dañado. No se escribió nada en él, y no se guardará nada en él "
    "mientras el programa siga abierto; se muestra lo que aún se puede leer. Restaure una copia del archivo "
    "(una copia de seguridad) para volver a trabajar con el diccionario."};
// %1: the table (or the list), %2: the row, %3: the column, %4: the value.
inline constexpr Message WrongKind{
    "",
    "Row %2 of %1 holds \"%4\" in %3, where a number belongs: another program wrote it. Nothing was done "
    "with the row; correct it, or restore a copy of the dictionary.",
    "",
    "La fila %2 de %1 contiene \"%4\" en %3, donde corresponde un número: la escribió otro programa. No se "
    "hizo nada con la fila; corríjala o restaure una copia del diccionario."};
} // namespace StorageMessages

// The message for an engine error the user can act on, or none: chosen by the engine's result code.
const Message *storageMessage(int nativeCode);

// The error box's text for error: for a full disk, a read-only file, another program's lock, an I/O error
// or a damaged file, the explanation in language naming the file, with the engine's own text below;
// otherwise the engine's text alone.
QString errorBoxText(const DatabaseError &error, Language language);
// The error box's text for a value of the wrong kind, in language.
QString errorBoxText(const class ValueKindError &error, Language language);
// What the box says when the check of the file found damage: the explanation naming the file, with what the
// engine found below.
QString damageText(const QString &databaseFile, const QString &finding, Language language);
