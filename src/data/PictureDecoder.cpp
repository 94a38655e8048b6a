#include "PictureDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

#include <cstdlib>

namespace PictureDecoder {

namespace {

// Enough for any picture of a glyph; more is refused before the toolkit allocates memory for it.
constexpr qint64 MaxPixels = qint64(4096) * 4096;

} // namespace

QByteArray bitmapBytes(const QByteArray &stored)
{
    if (stored.size() > 7) {
        const auto *bytes = reinterpret_cast<const uchar *>(stored.constData());
        const quint16 count = qFromLittleEndian<quint16>(bytes);
        const quint16 type = qFromLittleEndian<quint16>(bytes + 2);
        const quint32 size = qFromLittleEndian<quint32>(bytes + 4);
        if (count == 1 && type == 0x0100 && qint64(size) == qint64(stored.size()) - 8)
            return stored.mid(8);
    }
    return stored;
}

QSize declaredSize(const QByteArray &bitmap)
{
    // File header: "BM", file size, two reserved words, offset of the pixels (14 bytes); then the size of
    // the info header, and the picture's width and height: 16-bit in the old 12-byte header, 32-bit and
    // signed (a negative height is a top-down picture) in every later one.
    if (bitmap.size() < 26 || !bitmap.startsWith("BM"))
        return {};
    const auto *bytes = reinterpret_cast<const uchar *>(bitmap.constData());
    const quint32 infoSize = qFromLittleEndian<quint32>(bytes + 14);
    if (infoSize == 12)
        return QSize(qFromLittleEndian<quint16>(bytes + 18), qFromLittleEndian<quint16>(bytes + 20));
    const qint32 width = qFromLittleEndian<qint32>(bytes + 18);
    const qint32 height = qFromLittleEndian<qint32>(bytes + 22);
    // The magnitude of the most negative height does not fit; it is as enormous as the largest.
    const auto magnitude = [](qint32 v) {
        return v == std::numeric_limits<qint32>::min() ? INT_MAX : std::abs(v);
    };
    return QSize(magnitude(width), magnitude(height));
}

bool withinLimits(const QByteArray &bitmap)
{
    const QSize size = declaredSize(bitmap);
    return qint64(size.width()) * qint64(size.height()) <= MaxPixels;
}

qint64 largestStored()
{
    constexpr qint64 headersAndPalette = 8 + 14 + 124 + 256 * 4;
    return MaxPixels * 4 + headersAndPalette;
}

QImage decode(const QByteArray &stored)
{
    if (stored.isEmpty())
        return QImage();
    QByteArray bitmap = bitmapBytes(stored);
    if (!withinLimits(bitmap))
        return QImage();
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    reader.setAllocationLimit(int(MaxPixels * 4 / (1024 * 1024)));
    return reader.read();
}

QByteArray withHeader(const QByteArray &bitmap)
{
    QByteArray header(8, '\0');
    auto *bytes = reinterpret_cast<uchar *>(header.data());
    qToLittleEndian<quint16>(1, bytes);
    qToLittleEndian<quint16>(0x0100, bytes + 2);
    qToLittleEndian<quint32>(quint32(bitmap.size()), bytes + 4);
    return header + bitmap;
}

} // namespace PictureDecoder
