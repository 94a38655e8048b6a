#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Windows code page 1252, the one the export writes Paradox tables in. Bytes that the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of the same value, as Windows maps
// them, so every byte string converts and converts back unchanged.
namespace Cp1252 {

QString decode(QByteArrayView bytes);

// False when text holds a character the code page lacks; badCharacter then tells its position.
bool encode(const QString &text, QByteArray &bytes, qsizetype *badCharacter = nullptr);

} // namespace Cp1252
