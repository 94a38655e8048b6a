#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <optional>

// The blob file (.MB) of a Paradox table: 4 KB blocks after a header block. A blob field ends in a 10-byte
// descriptor (offset with the slot index in its low byte, size, modification number); the bytes before it
// (the leader) hold the start of the value, all of it when it fits. A single-blob block (type 2) holds one
// value; a suballocated block (type 3) holds up to 64 small ones in 16-byte chunks. Graphic values mostly
// carry a graphic header of 8 bytes before the picture, counted in the size; some programs store the picture
// alone.
namespace BlobFile {

constexpr int BlockSize = 4096;
constexpr int DescriptorSize = 10;

class Reader
{
public:
    // Without bytes the blob file is missing; reading a value kept there is then an error.
    Reader(QString fileName, std::optional<QByteArray> bytes);

    // The value of one blob field; a null array when the field is empty. A graphic value loses its graphic
    // header, when it has one, and keeps every other byte. Every offset and size is checked against the
    // file: a damaged value throws a ParadoxError naming the file and the row.
    QByteArray read(QByteArrayView field, bool graphic, int row) const;

private:
    [[noreturn]] void fail(int row, const QString &what) const;

    QString m_fileName;
    QByteArray m_bytes;
    bool m_present = false;
};

// Writes values into a blob file that holds its header block already.
class Writer
{
public:
    explicit Writer(QFile &file);

    // Stores value and fills field (leader and descriptor). A null or empty value leaves the field empty.
    void put(const QByteArray &value, bool graphic, char *field, int fieldLength);
    // Writes the suballocated block still being filled.
    void finish();

private:
    void writeAt(qint64 offset, const QByteArray &bytes);

    QFile &m_file;
    qint64 m_end = BlockSize;
    QByteArray m_small; // the open suballocated block
    qint64 m_smallOffset = -1;
    int m_smallSlots = 0;
    int m_smallNextChunk = 0;
};

} // namespace BlobFile
