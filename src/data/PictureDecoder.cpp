#include "PictureDecoder.h"

#include <QtEndian>

namespace PictureDecoder {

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

QImage decode(const QByteArray &stored)
{
    if (stored.isEmpty())
        return QImage();
    return QImage::fromData(bitmapBytes(stored), "BMP");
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
