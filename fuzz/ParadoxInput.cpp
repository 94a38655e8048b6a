/*
 * Splits one byte string into a table and its blob companion and reads the records in order,
 * discarding the values; a ParadoxError ends the reading quietly.
 */
#include "ParadoxInput.h"

#include "ParadoxError.h"
#include "ParadoxTable.h"

#include <QtEndian>

void readParadoxInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return;
    // A length beyond the input is cut down: 100 in a 14-byte input gives a 10-byte table and no
    // blobs.
    const std::size_t tableSize = std::min<std::size_t>(qFromLittleEndian<quint32>(data), size - 4);
    const QByteArray table(reinterpret_cast<const char *>(data) + 4, qsizetype(tableSize));
    const QByteArray blobs(reinterpret_cast<const char *>(data) + 4 + tableSize,
                           qsizetype(size - 4 - tableSize));
    try {
        TableReader reader(QStringLiteral("fuzz.DB"), table, QStringLiteral("fuzz.MB"),
                           blobs.isEmpty() ? std::nullopt : std::optional<QByteArray>(blobs));
        for (int row = 0; row < reader.recordCount(); ++row)
            reader.record(row);
    } catch (const ParadoxError &) {
    }
}
