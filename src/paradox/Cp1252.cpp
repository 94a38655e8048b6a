/*
 * Converts between bytes of code page 1252 and UTF-16 text, one byte to one unit. Both directions
 * use the same table for 0x80-0x9F and pass the other values through, which is what makes a round
 * trip exact.
 */
#include "Cp1252.h"

#include <array>

namespace Cp1252 {

namespace {

// 0x80-0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> high = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int byteOf(char16_t unit)
{
    // Outside 0x80-0x9F byte and unit are equal: 0xE9 gives 0xE9.
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    // The position in the table gives the byte: 0x20AC stands at 0, so it becomes 0x80.
    for (int i = 0; i < int(high.size()); ++i) {
        if (high[i] == unit)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

QString decode(QByteArrayView bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text.append(QChar(byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : char16_t(byte)));
    }
    return text;
}

bool encode(const QString &text, QByteArray &bytes, qsizetype *badCharacter)
{
    bytes.clear();
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int byte = byteOf(text.at(i).unicode());
        if (byte < 0) {
            if (badCharacter)
                *badCharacter = i;
            // A failed call leaves no half-converted text behind.
            bytes.clear();
            return false;
        }
        bytes.append(char(byte));
    }
    return true;
}

} // namespace Cp1252
