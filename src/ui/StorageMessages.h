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
} // namespace StorageMessages

// The message for an engine error the user can act on, or none: chosen by the engine's result code.
const Message *storageMessage(int nativeCode);

// The error box's text for error: for a full disk, a read-only file, another program's lock or an I/O
// error, the explanation in language naming the file, with the engine's own text below; otherwise the
// engine's text alone.
QString errorBoxText(const DatabaseError &error, Language language);
