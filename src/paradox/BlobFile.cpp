/*
 * Reads and writes the values that Paradox table fields keep in a separate blob file. A field ends
 * in a descriptor, preceded by a leader holding the first bytes of the value; a value that does
 * not fit there lies in a block the descriptor names. Reader works on the whole file in memory and
 * checks descriptor and block against each other before copying. Writer appends: large values go
 * out at once in blocks of their own, small ones gather in one block in memory. After the last
 * put, finish must be called, or that block is never written.
 */
#include "BlobFile.h"

#include "ParadoxError.h"
#include "PictureDecoder.h"

#include <QDir>

#include <QtEndian>

#include <cstring>

namespace BlobFile {

namespace {

constexpr int SingleHeader = 9;  // type, block count, size, modification number
constexpr int GraphicPrefix = 8; // count, type and size of the picture, before its bytes
constexpr int SlotTable = 12;    // first slot of a suballocated block
constexpr int SlotCount = 64;
constexpr int SlotSize = 5; // chunk offset, chunk count, modification number, bytes in last chunk
// The slot table ends at byte 12 + 64 * 5 = 332, which rounds up to chunk 21, byte 336. No value
// may start before it.
constexpr int FirstChunk = (SlotTable + SlotCount * SlotSize + 15) / 16;
constexpr int ChunkCount = BlockSize / 16;
constexpr int SmallLimit = 2048; // smaller values share suballocated blocks
// The block count is stored in 16 bits, and the header takes its bytes from the first block.
constexpr qsizetype MaxValue = qsizetype(0xFFFF) * BlockSize - SingleHeader;
// Offsets are stored in 32 bits; the two blocks held back leave room for rounding a value up to
// whole blocks.
constexpr qsizetype MaxFile = qsizetype(0xFFFFF000) - 2 * BlockSize;

// This and u32 take any address: fields inside a block start at odd offsets such as 1 and 3.
quint16 u16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 u32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

QByteArray graphicPrefix(qsizetype size)
{
    QByteArray prefix(GraphicPrefix, '\0');
    qToLittleEndian<quint16>(1, prefix.data());
    qToLittleEndian<quint16>(0x0100, prefix.data() + 2);
    // The picture's size without this prefix: a picture of 1000 bytes has 1000 here and 1008 in
    // its descriptor.
    qToLittleEndian<quint32>(quint32(size), prefix.data() + 4);
    return prefix;
}

} // namespace

Reader::Reader(QString fileName, std::optional<QByteArray> bytes)
    : m_fileName(std::move(fileName)), m_bytes(bytes.value_or(QByteArray())), m_present(bytes.has_value())
{
    // A missing file is no error yet, as every value may fit its field; read throws once a row
    // needs the file. A file that is present but empty is refused here.
    if (!m_present)
        return;
    if (m_bytes.size() < BlockSize || m_bytes.at(0) != 0)
        throw ParadoxError(QStringLiteral("\"%1\" is not a Paradox blob file: its header block is %2")
                               .arg(m_fileName, m_bytes.size() < BlockSize ? QStringLiteral("cut short")
                                                                           : QStringLiteral("wrong")));
}

// Always throws, so each check in read guards the lines after it.
void Reader::fail(int row, const QString &what) const
{
    throw ParadoxError(
        QStringLiteral("\"%1\" is damaged: the value of row %2 %3").arg(m_fileName).arg(row).arg(what));
}

QByteArray Reader::read(QByteArrayView field, bool graphic, int row) const
{
    const qsizetype leader = field.size() - DescriptorSize;
    if (leader < 0)
        fail(row, QStringLiteral("has a field too short for a blob descriptor"));
    const char *descriptor = field.data() + leader;
    const quint32 place = u32(descriptor);
    const quint32 size = u32(descriptor + 4);
    // An empty value, whatever the rest of the descriptor says.
    if (size == 0)
        return {};

    QByteArray stored;
    if (size <= quint32(leader)) {
        stored = field.first(size).toByteArray();
    } else {
        if (!m_present)
            throw ParadoxError(
                QStringLiteral("\"%1\" is missing, and row %2 keeps a value there").arg(m_fileName).arg(row));
        // The place packs two numbers: 0x2005 is slot 5 of the block at 0x2000. The mask only
        // guarantees multiples of 256, hence the test against the block size; an offset within the
        // first block would point into the file's header.
        const qint64 offset = place & 0xFFFFFF00u;
        const int index = int(place & 0xFF);
        if (offset < BlockSize || offset % BlockSize != 0 || offset + BlockSize > m_bytes.size())
            fail(row, QStringLiteral("points to offset %1, outside the file of %2 bytes")
                          .arg(offset)
                          .arg(m_bytes.size()));
        const char *block = m_bytes.constData() + offset;
        const int type = static_cast<unsigned char>(block[0]);
        if (type == 2) {
            if (index != 0xFF)
                fail(row, QStringLiteral("names slot %1 of a single-value block").arg(index));
            const qint64 blocks = u16(block + 1);
            if (blocks == 0 || offset + blocks * BlockSize > m_bytes.size())
                fail(row, QStringLiteral("spans %1 blocks from offset %2, past the end of the file")
                              .arg(blocks)
                              .arg(offset));
            if (u32(block + 3) != size)
                fail(row, QStringLiteral("has %1 bytes by its field and %2 by its block")
                              .arg(size)
                              .arg(u32(block + 3)));
            // With the block run known to lie inside the file, this keeps the copy inside it too.
            // The sum is made in 64 bits so that a huge size cannot wrap around.
            if (SingleHeader + qint64(size) > blocks * BlockSize)
                fail(row, QStringLiteral("of %1 bytes does not fit its %2 blocks").arg(size).arg(blocks));
            stored = QByteArray(block + SingleHeader, size);
        } else if (type == 3) {
            if (index >= SlotCount)
                fail(row, QStringLiteral("names slot %1 of a block of 64").arg(index));
            const char *slot = block + SlotTable + index * SlotSize;
            const int start = static_cast<unsigned char>(slot[0]);
            const int chunks = static_cast<unsigned char>(slot[1]);
            const int last = static_cast<unsigned char>(slot[4]);
            // The size is rebuilt from the slot: 7 chunks with 4 bytes in the last give 6 * 16 + 4
            // = 100. A start of 0 marks a slot without a value.
            if (start == 0 || chunks == 0 || quint32((chunks - 1) * 16 + last) != size)
                fail(row, QStringLiteral("has %1 bytes by its field, and its slot %2 disagrees")
                              .arg(size)
                              .arg(index));
            if (start < FirstChunk || start * 16 + qint64(size) > BlockSize)
                fail(row, QStringLiteral("lies outside its block"));
            stored = QByteArray(block + start * 16, size);
        } else {
            fail(row, QStringLiteral("points to a block of type %1, which holds no value").arg(type));
        }
    }
    if (!graphic)
        return stored;
    // The header is told from a picture's first bytes as the picture decoder tells it.
    const QByteArray picture = PictureDecoder::bitmapBytes(stored);
    // No picture found comes back as a null array, the same as an empty value.
    return picture.isEmpty() ? QByteArray() : picture;
}

Writer::Writer(QFile &file) : m_file(file) {}

void Writer::writeAt(qint64 offset, const QByteArray &bytes)
{
    if (!m_file.seek(offset) || m_file.write(bytes) != bytes.size())
        throw ParadoxError(QStringLiteral("\"%1\" cannot be written: %2")
                               .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString()));
}

void Writer::finish()
{
    // The block's place was reserved when it was opened, so larger values may already have been
    // written behind it. Calling this again without a new small value does nothing.
    if (m_smallOffset >= 0)
        writeAt(m_smallOffset, m_small);
    m_smallOffset = -1;
}

void Writer::put(const QByteArray &value, bool graphic, char *field, int fieldLength)
{
    const int leader = fieldLength - DescriptorSize;
    // Zeros are the whole encoding of an empty value, and they leave the place at 0 for a value
    // held in the field alone. The field must be at least DescriptorSize long, or the descriptor
    // would start before it.
    std::memset(field, 0, fieldLength);
    if (value.isEmpty())
        return;
    const QByteArray stored = graphic ? graphicPrefix(value.size()) + value : value;
    if (stored.size() > MaxValue || m_end + stored.size() > MaxFile)
        throw ParadoxError(QStringLiteral("A value of %1 bytes does not fit a blob file").arg(value.size()));
    const auto size = quint32(stored.size());
    if (leader > 0)
        std::memcpy(field, stored.constData(), std::min<qsizetype>(leader, stored.size()));
    char *descriptor = field + leader;
    qToLittleEndian<quint32>(size, descriptor + 4);
    qToLittleEndian<quint16>(1, descriptor + 8);
    // A picture goes to a block even when it fits the leader; the leader then holds all its bytes
    // as well, so Reader gets the same value from there.
    if (!graphic && size <= quint32(leader))
        return;

    if (stored.size() < SmallLimit) {
        const int chunks = int((size + 15) / 16);
        // A new block is started when none is open, all 64 slots are taken or the chunks left are
        // too few. The old one is written first, since its buffer is replaced.
        if (m_smallOffset < 0 || m_smallSlots == SlotCount || m_smallNextChunk + chunks > ChunkCount) {
            finish();
            m_smallOffset = m_end;
            m_end += BlockSize;
            m_small = QByteArray(BlockSize, '\0');
            m_small[0] = 3;
            qToLittleEndian<quint16>(1, m_small.data() + 1);
            m_smallSlots = 0;
            m_smallNextChunk = FirstChunk;
        }
        char *block = m_small.data();
        char *slot = block + SlotTable + m_smallSlots * SlotSize;
        slot[0] = char(m_smallNextChunk);
        slot[1] = char(chunks);
        qToLittleEndian<quint16>(1, slot + 2);
        // Between 1 and 16, never 0: 100 bytes take 7 chunks with 4 in the last, 32 bytes take 2
        // with 16 in the last.
        slot[4] = char(size - (chunks - 1) * 16);
        std::memcpy(block + m_smallNextChunk * 16, stored.constData(), size);
        // The slot number goes into the low byte, which is free because blocks start at multiples
        // of the block size. It is taken before the count moves on.
        qToLittleEndian<quint32>(quint32(m_smallOffset) | quint32(m_smallSlots), descriptor);
        ++m_smallSlots;
        m_smallNextChunk += chunks;
        return;
    }

    // Rounded up with the header included: a value 9 bytes short of a block's end fills that block
    // exactly, and one byte more takes another.
    const qsizetype blocks = (SingleHeader + stored.size() + BlockSize - 1) / BlockSize;
    QByteArray block(blocks * BlockSize, '\0');
    block[0] = 2;
    qToLittleEndian<quint16>(quint16(blocks), block.data() + 1);
    qToLittleEndian<quint32>(size, block.data() + 3);
    qToLittleEndian<quint16>(1, block.data() + 7);
    std::memcpy(block.data() + SingleHeader, stored.constData(), size);
    // 0xFF in the low byte marks a block with a single value; Reader refuses any other number
    // there.
    qToLittleEndian<quint32>(quint32(m_end) | 0xFFu, descriptor);
    writeAt(m_end, block);
    m_end += block.size();
}

} // namespace BlobFile
