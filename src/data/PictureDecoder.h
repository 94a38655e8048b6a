#pragma once

#include <QByteArray>
#include <QImage>

// Stored pictures are the bytes of a BMP file, possibly behind an 8-byte header: a 16-bit count, a 16-bit
// type and a 32-bit size, little-endian. The header is skipped only when the value is longer than 7 bytes,
// the count is 1, the type is 0x0100 and the size equals the stored length minus 8.
namespace PictureDecoder {

QByteArray bitmapBytes(const QByteArray &stored);
// The width and height a bitmap's header claims, as magnitudes; empty when it has no BMP header.
QSize declaredSize(const QByteArray &bitmap);
// Whether a bitmap claims no more pixels than a picture may have; a claim beyond it is never allocated.
bool withinLimits(const QByteArray &bitmap);
// The longest stored value that can hold a picture within the limits: its pixels at 32 bits with the
// headers and a palette. A longer value is no picture the decoder shows, and need not be read.
qint64 largestStored();
// A null image when the bytes are no readable bitmap, or one larger than a picture may be.
QImage decode(const QByteArray &stored);
// The header that bitmapBytes skips, for writers of pictures.
QByteArray withHeader(const QByteArray &bitmap);

} // namespace PictureDecoder
