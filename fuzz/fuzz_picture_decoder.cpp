// libFuzzer target: any bytes, as a stored picture value, through the picture decoder.
#include "PictureDecoder.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray stored = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray bitmap = PictureDecoder::bitmapBytes(stored);
    if (bitmap.size() > stored.size())
        __builtin_trap();
    const QSize claimed = PictureDecoder::declaredSize(bitmap);
    const QImage image = PictureDecoder::decode(stored);
    if (!image.isNull()) {
        // Never more than the header claimed, which the decoder bounds before reading.
        if (qint64(image.width()) * image.height() > qint64(4096) * 4096 || image.width() > claimed.width() ||
            image.height() > claimed.height())
            __builtin_trap();
        // What the picture controls do with it: read pixels, scale it.
        volatile QRgb corner = image.pixel(image.width() - 1, image.height() - 1);
        (void)corner;
        const QImage small = image.scaled(32, 32, Qt::KeepAspectRatio);
        (void)small;
    }
    return 0;
}
