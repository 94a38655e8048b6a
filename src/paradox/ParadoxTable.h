#pragma once

#include "BlobFile.h"
#include "CodePage.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

// Paradox field types the dictionary tables use.
namespace PxType {
constexpr int Alpha = 0x01;
constexpr int Short = 0x03;
constexpr int Number = 0x06;
constexpr int Long = 0x04;
constexpr int Memo = 0x0C;
constexpr int Binary = 0x0D;
constexpr int FormattedMemo = 0x0E;
constexpr int Ole = 0x0F;
constexpr int Graphic = 0x10;
constexpr int AutoIncrement = 0x16;

bool isBlob(int type);
bool isInteger(int type);
bool isText(int type);
QString name(int type);
} // namespace PxType

// "3.5", "4", "7": the Paradox release a header's version byte stands for.
QString paradoxVersion(int versionByte);

struct ParadoxField
{
    QString name;
    int type = 0;
    int length = 0; // bytes in the record
};

// One Paradox table read from memory: the .DB bytes (checked against their own header before pxlib sees
// them) and those of its .MB, read by our own reader. Errors are ParadoxErrors naming the file.
class TableReader
{
public:
    // Without blobs the table's blob file is missing. Texts are read in the code page the header records,
    // or in assumedCodePage when it records none or one not known.
    TableReader(const QString &fileName, QByteArray table, const QString &blobName,
                std::optional<QByteArray> blobs, int assumedCodePage = CodePage::AssumedByDefault);
    ~TableReader();
    TableReader(const TableReader &) = delete;
    TableReader &operator=(const TableReader &) = delete;

    // Reads fileName and, when it exists, blobFileName.
    static std::unique_ptr<TableReader> open(const QString &fileName, const QString &blobFileName,
                                             int assumedCodePage = CodePage::AssumedByDefault);
    // The rows the table's header announces, read from the header alone and not checked; 0 when the file
    // has no header to read. Opening the table checks it.
    static qint64 announcedRecords(const QString &fileName);

    const QList<ParadoxField> &fields() const { return m_fields; }
    int recordCount() const { return m_records; }
    int versionByte() const { return m_version; }
    int blockSize() const { return m_blockSize; } // bytes
    // The code page the header records: 0 for none (Paradox 3.x tables, or a 0 in the header).
    int recordedCodePage() const { return m_recordedCodePage; }
    // The one the texts are read in.
    int codePage() const { return m_decoder->codePage(); }

    // The values of record index (0-based), one per field: qint32 for integers, double for numbers, QString
    // for texts, QByteArray for other blobs; a null QVariant for an empty field. Graphic values lose their
    // graphic header. A text the code page leaves undefined, or a formatted memo that holds formatting, has
    // no value: refusal, when given, then says why and the field is null; without it that is a ParadoxError.
    QVariantList record(int index, QString *refusal = nullptr);

private:
    struct Pxlib;

    void check(const QByteArray &table);
    [[noreturn]] void fail(const QString &what) const;

    std::vector<std::unique_ptr<QFile>> m_mapped; // first in, last out: the bytes below may live there
    QString m_fileName;
    QByteArray m_table;
    std::optional<BlobFile::Reader> m_blobs; // only once the table has passed its check
    QList<ParadoxField> m_fields;
    int m_recordSize = 0;
    int m_records = 0;
    int m_version = 0;
    int m_blockSize = 0;
    int m_recordedCodePage = 0;
    std::optional<CodePage::Decoder> m_decoder;
    std::unique_ptr<Pxlib> m_px;
};

// Writes a new Paradox table (an unkeyed .DB, and its .MB when a field is a blob) through pxlib, with the
// blobs stored by our own writer. Values: qint32 for integers, QByteArray in code page 1252 for texts, the
// bytes for blobs; a null QVariant for an empty field.
class TableWriter
{
public:
    TableWriter(const QString &fileName, const QList<ParadoxField> &fields);
    ~TableWriter();
    TableWriter(const TableWriter &) = delete;
    TableWriter &operator=(const TableWriter &) = delete;

    void append(const QVariantList &values);
    // Writes the table file and completes the blob file.
    void finish();

private:
    struct Pxlib;

    QString m_fileName;
    QList<ParadoxField> m_fields;
    int m_recordSize = 0;
    int m_rows = 0;
    QFile m_blobFile;
    std::unique_ptr<BlobFile::Writer> m_blobs;
    std::unique_ptr<Pxlib> m_px;
};
