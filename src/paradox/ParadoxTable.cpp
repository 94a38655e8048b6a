#include "ParadoxTable.h"

#include "Cp1252.h"
#include "ParadoxError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

#include <cstdio>
#include <cstring>

extern "C" {
#include <paradox.h>
}

namespace PxType {

bool isBlob(int type)
{
    return type == Memo || type == Binary || type == FormattedMemo || type == Ole || type == Graphic;
}

bool isInteger(int type)
{
    return type == Short || type == Long || type == AutoIncrement;
}

bool isText(int type)
{
    return type == Alpha || type == Memo || type == FormattedMemo;
}

QString name(int type)
{
    switch (type) {
    case Alpha:
        return QStringLiteral("alpha");
    case Short:
        return QStringLiteral("short integer");
    case Number:
        return QStringLiteral("number");
    case Long:
        return QStringLiteral("long integer");
    case AutoIncrement:
        return QStringLiteral("autoincrement");
    case Memo:
        return QStringLiteral("memo");
    case FormattedMemo:
        return QStringLiteral("formatted memo");
    case Binary:
        return QStringLiteral("binary");
    case Ole:
        return QStringLiteral("OLE");
    case Graphic:
        return QStringLiteral("graphic");
    default:
        return QStringLiteral("type 0x%1").arg(type, 2, 16, QLatin1Char('0'));
    }
}

} // namespace PxType

QString paradoxVersion(int versionByte)
{
    if (versionByte == 3)
        return QStringLiteral("3.0");
    if (versionByte == 4)
        return QStringLiteral("3.5");
    if (versionByte >= 5 && versionByte <= 9)
        return QStringLiteral("4");
    if (versionByte == 10 || versionByte == 11)
        return QStringLiteral("5");
    if (versionByte == 12)
        return QStringLiteral("7");
    return QStringLiteral("of version byte %1").arg(versionByte);
}

namespace {

constexpr int DataBlockHeader = 6; // next block, previous block, offset of the last record
constexpr int CodePageAt = 0x6A;   // in the data header of Paradox 4 and later

quint16 u16(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint16>(bytes.constData() + at);
}

void onPxlibError(pxdoc_t *, int type, const char *message, void *data)
{
    auto *text = static_cast<QString *>(data);
    if (type != PX_Warning && text->isEmpty())
        *text = QString::fromLocal8Bit(message).trimmed();
}

// The bytes a field of this type and declared size takes in a record; -1 for no valid field.
int recordLength(int type, int size)
{
    switch (type) {
    case PxType::Alpha:
    case 0x18: // bytes
        return size >= 1 ? size : -1;
    case PxType::Short:
        return size == 2 ? 2 : -1;
    case PxType::Long:
    case PxType::AutoIncrement:
    case 0x02: // date
    case 0x14: // time
        return size == 4 ? 4 : -1;
    case PxType::Number:
    case 0x05: // currency
    case 0x15: // timestamp
        return size == 8 ? 8 : -1;
    case 0x09: // logical
        return size == 1 ? 1 : -1;
    case 0x17: // BCD: the size counts decimals, the field always 17 bytes
        return size <= 32 ? 17 : -1;
    default:
        return PxType::isBlob(type) && size >= BlobFile::DescriptorSize ? size : -1;
    }
}

// Paradox for Windows keeps a formatted memo as binary runs of formatting around its text, other programs
// keep RTF; a value with neither is plain text.
bool isPlainText(QByteArrayView bytes)
{
    if (bytes.startsWith("{\\rtf"))
        return false;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r')
            return false;
    }
    return true;
}

} // namespace

struct TableReader::Pxlib
{
    QString error;
    pxdoc_t *doc = nullptr;
    FILE *file = nullptr;

    ~Pxlib()
    {
        if (doc)
            PX_delete(doc);
        if (file)
            std::fclose(file);
    }
};

TableReader::TableReader(const QString &fileName, QByteArray table, const QString &blobName,
                         std::optional<QByteArray> blobs, int assumedCodePage)
    : m_fileName(fileName), m_table(std::move(table))
{
    // The table first: a password protects the blob file too, which then reads as damage.
    check(m_table);
    m_blobs.emplace(blobName, std::move(blobs));
    try {
        m_decoder.emplace(CodePage::isKnown(m_recordedCodePage) ? m_recordedCodePage : assumedCodePage);
    } catch (const ParadoxError &error) {
        fail(QStringLiteral("cannot be read: %1").arg(error.message()));
    }

    m_px = std::make_unique<Pxlib>();
    // Read only: constData keeps a mapped file mapped instead of copying it.
    m_px->file = fmemopen(const_cast<char *>(m_table.constData()), size_t(m_table.size()), "rb");
    if (!m_px->file)
        fail(QStringLiteral("cannot be read"));
    m_px->doc = PX_new3(onPxlibError, nullptr, nullptr, nullptr, &m_px->error);
    if (!m_px->doc)
        fail(QStringLiteral("cannot be opened as a Paradox table"));
    if (PX_open_fp(m_px->doc, m_px->file) < 0) {
        m_px->doc->px_indexdata = nullptr; // freed already on this path; PX_delete would free it again
        fail(QStringLiteral("cannot be opened as a Paradox table: %1").arg(m_px->error));
    }
    const pxhead_t *head = m_px->doc->px_head;
    if (head->px_encryption != 0)
        fail(QStringLiteral("is encrypted"));
    if (head->px_numrecords != m_records || head->px_recordsize != m_recordSize ||
        head->px_numfields != m_fields.size())
        fail(QStringLiteral("is damaged: its header is inconsistent"));
    for (int i = 0; i < m_fields.size(); ++i) {
        const pxfield_t *field = PX_get_field(m_px->doc, i);
        if (!field || static_cast<unsigned char>(field->px_ftype) != m_fields[i].type ||
            field->px_flen != m_fields[i].length)
            fail(QStringLiteral("is damaged: its list of fields is inconsistent"));
        const std::optional<QString> name =
            m_decoder->decode(QByteArrayView(field->px_fname ? field->px_fname : ""));
        if (!name)
            fail(QStringLiteral("has a name of field %1 that code page %2 cannot read")
                     .arg(i + 1)
                     .arg(m_decoder->codePage()));
        m_fields[i].name = *name;
        if (m_fields[i].name.isEmpty())
            fail(QStringLiteral("has a field without a name"));
    }
}

TableReader::~TableReader() = default;

namespace {

// The bytes of a file, mapped into memory where possible: blob files can be large.
QByteArray contentsOf(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw ParadoxError(QStringLiteral("\"%1\" cannot be read: %2")
                               .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
    if (file.size() > 0) {
        if (const uchar *mapped = file.map(0, file.size()))
            return QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), qsizetype(file.size()));
    }
    return file.readAll();
}

} // namespace

std::unique_ptr<TableReader> TableReader::open(const QString &fileName, const QString &blobFileName,
                                               int assumedCodePage)
{
    auto table = std::make_unique<QFile>(fileName);
    const QByteArray tableBytes = contentsOf(*table);
    std::unique_ptr<QFile> blobs;
    std::optional<QByteArray> blobBytes;
    if (QFileInfo::exists(blobFileName)) {
        blobs = std::make_unique<QFile>(blobFileName);
        blobBytes = contentsOf(*blobs);
    }
    auto reader = std::make_unique<TableReader>(QDir::toNativeSeparators(fileName), tableBytes,
                                                QDir::toNativeSeparators(blobFileName), std::move(blobBytes),
                                                assumedCodePage);
    reader->m_mapped.push_back(std::move(table));
    if (blobs)
        reader->m_mapped.push_back(std::move(blobs));
    return reader;
}

qint64 TableReader::announcedRecords(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = file.read(0x0A);
    return head.size() < 0x0A ? 0 : qint64(qFromLittleEndian<quint32>(head.constData() + 0x06));
}

void TableReader::fail(const QString &what) const
{
    throw ParadoxError(QStringLiteral("\"%1\" %2").arg(m_fileName, what));
}

void TableReader::check(const QByteArray &table)
{
    // pxlib trusts every count in the header; nothing reaches it that the file cannot back.
    if (table.size() < 0x58)
        fail(QStringLiteral("is not a Paradox table: it is too short for a header"));
    m_recordSize = u16(table, 0x00);
    const int headerSize = u16(table, 0x02);
    const int fileType = static_cast<unsigned char>(table.at(0x04));
    const int blockKb = static_cast<unsigned char>(table.at(0x05));
    const quint32 records = qFromLittleEndian<quint32>(table.constData() + 0x06);
    const int fileBlocks = u16(table, 0x0C);
    const int firstBlock = u16(table, 0x0E);
    const int fieldCount = u16(table, 0x21);
    const int version = static_cast<unsigned char>(table.at(0x39));
    if (fileType != 0 && fileType != 2)
        fail(QStringLiteral("is not a Paradox table (file type %1)").arg(fileType));
    if (version < 3 || version > 12 || blockKb < 1 || blockKb > 32 || m_recordSize == 0 || fieldCount == 0 ||
        fieldCount > 255)
        fail(QStringLiteral("is not a Paradox table: its header is wrong"));
    // pxlib would decrypt the blocks with a key taken from the file, or from bytes it never read.
    const quint32 encryption = qFromLittleEndian<quint32>(table.constData() + 0x25);
    if (encryption == 0xFF00FF00u && version < 5)
        fail(QStringLiteral("is not a Paradox table: its header is wrong"));
    if (encryption != 0 && (encryption != 0xFF00FF00u || table.size() < 0x60 ||
                            qFromLittleEndian<quint32>(table.constData() + 0x5C) != 0))
        fail(QStringLiteral("is protected by a password; remove the password with Paradox first"));
    const int fieldInfo = version >= 5 ? 0x78 : 0x58;
    if (headerSize < fieldInfo + 2 * fieldCount || headerSize > table.size())
        fail(QStringLiteral("is damaged: its header of %1 bytes does not fit the file of %2 bytes")
                 .arg(headerSize)
                 .arg(table.size()));
    m_version = version;
    m_blockSize = blockKb * 1024;
    m_recordedCodePage = version >= 5 ? u16(table, CodePageAt) : 0;
    int recordSize = 0;
    for (int i = 0; i < fieldCount; ++i) {
        const int type = static_cast<unsigned char>(table.at(fieldInfo + 2 * i));
        const int length = recordLength(type, static_cast<unsigned char>(table.at(fieldInfo + 2 * i + 1)));
        if (length < 0)
            fail(QStringLiteral("is damaged: field %1 has an unknown type or size").arg(i + 1));
        recordSize += length;
        m_fields.append({QString(), type, length});
    }
    if (recordSize != m_recordSize)
        fail(QStringLiteral("is damaged: its fields take %1 bytes, its records %2")
                 .arg(recordSize)
                 .arg(m_recordSize));

    const qint64 blockSize = m_blockSize;
    const qint64 perBlock = (blockSize - DataBlockHeader) / m_recordSize;
    qint64 counted = 0;
    QSet<int> seen;
    for (int block = firstBlock; block != 0;) {
        if (block > fileBlocks || seen.contains(block) || seen.size() >= fileBlocks)
            fail(QStringLiteral("is damaged: its chain of data blocks is broken at block %1").arg(block));
        seen.insert(block);
        // Some programs end the file with the last record, short of the block's full size: what the records
        // take is all that has to be there.
        const qint64 at = headerSize + (block - 1) * blockSize;
        if (at + DataBlockHeader > table.size())
            fail(QStringLiteral("is truncated: data block %1 begins at byte %2, the file has %3 bytes")
                     .arg(block)
                     .arg(at)
                     .arg(table.size()));
        const auto last = qint16(u16(table, at + 4));
        if (last < -m_recordSize || (last + m_recordSize) % m_recordSize != 0 ||
            (last + m_recordSize) / m_recordSize > perBlock)
            fail(QStringLiteral("is damaged: data block %1 counts its records wrongly").arg(block));
        const qint64 count = (last + m_recordSize) / m_recordSize;
        const qint64 end = at + DataBlockHeader + count * m_recordSize;
        if (end > table.size())
            fail(QStringLiteral("is truncated: the records of data block %1 end at byte %2, the file has %3 "
                                "bytes")
                     .arg(block)
                     .arg(end)
                     .arg(table.size()));
        counted += count;
        block = u16(table, at);
    }
    if (counted != records)
        fail(QStringLiteral("is damaged: its header counts %1 rows, its blocks hold %2")
                 .arg(records)
                 .arg(counted));
    m_records = int(records);
}

QVariantList TableReader::record(int index, QString *refusal)
{
    QByteArray raw(m_recordSize, '\0');
    m_px->error.clear();
    if (index < 0 || index >= m_records || !PX_get_record(m_px->doc, index, raw.data()))
        fail(QStringLiteral("row %1 cannot be read: %2").arg(index + 1).arg(m_px->error));
    QString problem;
    const auto textOf = [&](const ParadoxField &field, QByteArrayView bytes) {
        if (field.type == PxType::FormattedMemo && !isPlainText(bytes)) {
            if (problem.isEmpty())
                problem =
                    QStringLiteral("the formatted memo %1 holds formatting with its text; the conversion "
                                   "reads plain text only")
                        .arg(field.name);
            return QVariant();
        }
        qsizetype bad = 0;
        const std::optional<QString> text = m_decoder->decode(bytes, &bad);
        if (!text) {
            if (problem.isEmpty())
                problem =
                    QStringLiteral("the text of %1 holds the byte 0x%2, which code page %3 leaves undefined")
                        .arg(field.name)
                        .arg(QStringLiteral("%1")
                                 .arg(int(static_cast<unsigned char>(bytes[bad])), 2, 16, QLatin1Char('0'))
                                 .toUpper())
                        .arg(m_decoder->codePage());
            return QVariant();
        }
        return QVariant(*text);
    };
    QVariantList values;
    values.reserve(m_fields.size());
    int at = 0;
    for (const ParadoxField &field : std::as_const(m_fields)) {
        const QByteArrayView bytes(raw.constData() + at, field.length);
        at += field.length;
        if (field.type == PxType::Alpha) {
            const qsizetype end = bytes.indexOf('\0');
            const QByteArrayView text = end < 0 ? bytes : bytes.first(end);
            values.append(text.isEmpty() ? QVariant() : textOf(field, text));
        } else if (field.type == PxType::Short) {
            const auto stored = qFromBigEndian<quint16>(bytes.data());
            values.append(stored == 0 ? QVariant() : QVariant(qint32(qint16(stored ^ 0x8000))));
        } else if (field.type == PxType::Long || field.type == PxType::AutoIncrement) {
            const auto stored = qFromBigEndian<quint32>(bytes.data());
            values.append(stored == 0 ? QVariant() : QVariant(qint32(stored ^ 0x80000000u)));
        } else if (field.type == PxType::Number) {
            // Big-endian IEEE double with the sign bit flipped; negative values have every bit flipped.
            auto stored = qFromBigEndian<quint64>(bytes.data());
            if (stored == 0) {
                values.append(QVariant());
                continue;
            }
            stored = (stored & 0x8000000000000000ull) ? stored & 0x7FFFFFFFFFFFFFFFull : ~stored;
            double number = 0;
            std::memcpy(&number, &stored, sizeof number);
            values.append(number);
        } else if (PxType::isBlob(field.type)) {
            QByteArray value;
            try {
                value = m_blobs->read(bytes, field.type == PxType::Graphic, index + 1);
            } catch (const ParadoxError &error) {
                throw ParadoxError(error.message() + QStringLiteral(" (table \"%1\")").arg(m_fileName));
            }
            if (value.isNull())
                values.append(QVariant());
            else if (PxType::isText(field.type))
                values.append(textOf(field, value));
            else
                values.append(value);
        } else {
            values.append(QVariant());
        }
    }
    if (refusal)
        *refusal = problem;
    else if (!problem.isEmpty())
        fail(QStringLiteral("row %1: %2").arg(index + 1).arg(problem));
    return values;
}

// pxlib writes the table through this file in memory: it seeks and writes a byte at a time, far too slow
// on a real file.
struct TableWriter::Pxlib
{
    QString error;
    pxdoc_t *doc = nullptr;
    FILE *file = nullptr;
    QByteArray bytes;
    qint64 position = 0;

    static ssize_t read(void *cookie, char *buffer, size_t size)
    {
        auto *self = static_cast<Pxlib *>(cookie);
        const qint64 count = std::clamp<qint64>(self->bytes.size() - self->position, 0, qint64(size));
        std::memcpy(buffer, self->bytes.constData() + self->position, size_t(count));
        self->position += count;
        return ssize_t(count);
    }

    static ssize_t write(void *cookie, const char *buffer, size_t size)
    {
        auto *self = static_cast<Pxlib *>(cookie);
        if (self->position + qint64(size) > self->bytes.size())
            self->bytes.resize(self->position + qint64(size), '\0');
        std::memcpy(self->bytes.data() + self->position, buffer, size);
        self->position += qint64(size);
        return ssize_t(size);
    }

    static int seek(void *cookie, off64_t *offset, int whence)
    {
        auto *self = static_cast<Pxlib *>(cookie);
        const qint64 base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? self->position : self->bytes.size();
        if (base + *offset < 0)
            return -1;
        self->position = base + *offset;
        *offset = self->position;
        return 0;
    }

    static int close(void *) { return 0; }

    ~Pxlib()
    {
        if (doc)
            PX_delete(doc);
        if (file)
            std::fclose(file);
    }
};

TableWriter::TableWriter(const QString &fileName, const QList<ParadoxField> &fields)
    : m_fileName(fileName), m_fields(fields), m_px(std::make_unique<Pxlib>())
{
    bool blobs = false;
    for (const ParadoxField &field : fields) {
        m_recordSize += field.length;
        blobs = blobs || PxType::isBlob(field.type);
    }
    const QString native = QDir::toNativeSeparators(fileName);
    m_px->doc = PX_new3(onPxlibError, nullptr, nullptr, nullptr, &m_px->error);
    if (!m_px->doc)
        throw ParadoxError(QStringLiteral("\"%1\" cannot be created").arg(native));
    auto *list = static_cast<pxfield_t *>(
        m_px->doc->malloc(m_px->doc, sizeof(pxfield_t) * size_t(fields.size()), "fields"));
    for (int i = 0; i < fields.size(); ++i) {
        QByteArray name;
        Cp1252::encode(fields[i].name, name);
        list[i].px_fname = PX_strdup(m_px->doc, name.constData());
        list[i].px_ftype = char(fields[i].type);
        list[i].px_flen = fields[i].length;
        list[i].px_fdc = 0;
    }
    m_px->file = fopencookie(m_px.get(), "w+", {Pxlib::read, Pxlib::write, Pxlib::seek, Pxlib::close});
    if (!m_px->file ||
        PX_create_fp(m_px->doc, list, int(fields.size()), m_px->file, pxfFileTypNonIndexDB) < 0)
        throw ParadoxError(QStringLiteral("\"%1\" cannot be created: %2").arg(native, m_px->error));
    PX_set_value(m_px->doc, "codepage", 1252);
    if (blobs) {
        // pxlib writes the header block; our writer adds every block after it.
        const QString blobName = QFileInfo(fileName).dir().filePath(QFileInfo(fileName).completeBaseName() +
                                                                    QStringLiteral(".MB"));
        m_blobFile.setFileName(blobName);
        if (PX_set_blob_file(m_px->doc, QFile::encodeName(blobName).constData()) < 0 || !m_px->doc->px_blob ||
            !m_px->doc->px_blob->mb_stream || std::fflush(m_px->doc->px_blob->mb_stream->s.fp) != 0 ||
            !m_blobFile.open(QIODevice::ReadWrite) || m_blobFile.size() != BlobFile::BlockSize)
            throw ParadoxError(QStringLiteral("\"%1\" cannot be created: %2")
                                   .arg(QDir::toNativeSeparators(blobName), m_px->error));
        m_blobs = std::make_unique<BlobFile::Writer>(m_blobFile);
    }
}

TableWriter::~TableWriter() = default;

void TableWriter::append(const QVariantList &values)
{
    ++m_rows;
    const QString native = QDir::toNativeSeparators(m_fileName);
    if (values.size() != m_fields.size())
        throw ParadoxError(QStringLiteral("\"%1\", row %2: %3 values for %4 fields")
                               .arg(native)
                               .arg(m_rows)
                               .arg(values.size())
                               .arg(m_fields.size()));
    QByteArray raw(m_recordSize, '\0');
    int at = 0;
    for (int i = 0; i < m_fields.size(); ++i) {
        const ParadoxField &field = m_fields[i];
        char *bytes = raw.data() + at;
        at += field.length;
        const QVariant &value = values[i];
        if (field.type == PxType::Alpha) {
            const QByteArray text = value.toByteArray();
            if (text.size() > field.length)
                throw ParadoxError(QStringLiteral("\"%1\", row %2: the text of %3 is %4 characters wide, the "
                                                  "field holds %5")
                                       .arg(native)
                                       .arg(m_rows)
                                       .arg(field.name)
                                       .arg(text.size())
                                       .arg(field.length));
            std::memcpy(bytes, text.constData(), size_t(text.size()));
        } else if (PxType::isInteger(field.type)) {
            if (value.isNull())
                continue;
            if (field.type == PxType::Short)
                qToBigEndian<quint16>(quint16(value.toInt()) ^ 0x8000, bytes);
            else
                qToBigEndian<quint32>(quint32(value.toInt()) ^ 0x80000000u, bytes);
        } else if (field.type == PxType::Number) {
            if (value.isNull())
                continue;
            const double number = value.toDouble();
            quint64 stored = 0;
            std::memcpy(&stored, &number, sizeof stored);
            stored = (stored & 0x8000000000000000ull) ? ~stored : stored | 0x8000000000000000ull;
            qToBigEndian<quint64>(stored, bytes);
        } else if (PxType::isBlob(field.type)) {
            try {
                m_blobs->put(value.toByteArray(), field.type == PxType::Graphic, bytes, field.length);
            } catch (const ParadoxError &error) {
                throw ParadoxError(
                    QStringLiteral("\"%1\", row %2: %3").arg(native).arg(m_rows).arg(error.message()));
            }
        }
    }
    m_px->error.clear();
    if (PX_put_record(m_px->doc, raw.data()) < 0)
        throw ParadoxError(
            QStringLiteral("\"%1\", row %2 cannot be written: %3").arg(native).arg(m_rows).arg(m_px->error));
}

void TableWriter::finish()
{
    PX_delete(m_px->doc);
    m_px->doc = nullptr;
    std::fclose(m_px->file);
    m_px->file = nullptr;
    QFile table(m_fileName);
    if (!table.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        table.write(m_px->bytes) != m_px->bytes.size() || !table.flush())
        throw ParadoxError(QStringLiteral("\"%1\" cannot be written: %2")
                               .arg(QDir::toNativeSeparators(m_fileName), table.errorString()));
    if (m_blobs) {
        m_blobs->finish();
        if (!m_blobFile.flush())
            throw ParadoxError(
                QStringLiteral("\"%1\" cannot be written: %2")
                    .arg(QDir::toNativeSeparators(m_blobFile.fileName()), m_blobFile.errorString()));
        m_blobFile.close();
    }
}
