#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The blob file (.MB) of a Paradox table: 4 KB blocks after a header block. A blob field ends in a 10-byte
// descriptor (offset with the slot index in its low byte, size, modification number); the bytes before it
// (the leader) hold the start of the value, all of it when it fits. A single-blob block (type 2) holds one
// value; a suballocated block (type 3) holds up to 64 small ones in 16-byte chunks. Graphic values carry 8
// bytes of their own before the data, counted in the size.
namespace BlobFile {

constexpr int BlockSize = 4096;
constexpr int DescriptorSize = 10;

class Reader
{
public:
    // Without bytes the blob file is missing; reading a value kept there is then an error.
    Reader(QString fileName, std::optional<QByteArray> bytes);

    // The value of one blob field; a null array when the field is empty. Every offset and size is checked
    // against the file: a damaged value throws a ParadoxError naming the file and the row.
    QByteArray read(QByteArrayView field, bool graphic, int row) const;

private:
    [[noreturn]] void fail(int row, const QString &what) const;

    QString m_fileName;
    QByteArray m_bytes;
    bool m_present = false;
};

class Writer
{
public:
    // Stores value and fills field (leader and descriptor). A null or empty value leaves the field empty.
    void put(const QByteArray &value, bool graphic, char *field, int fieldLength);
    // The blocks that follow the header block, in file order.
    const QByteArray &blocks() const { return m_blocks; }

private:
    QByteArray m_blocks;
    qsizetype m_smallBlock = -1; // offset in m_blocks of the open suballocated block
    int m_smallSlots = 0;
    int m_smallNextChunk = 0;
};

} // namespace BlobFile
