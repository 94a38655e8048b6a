/*
 * Turns bytes of an 8-bit code page into text by way of a table of 256 UTF-16 units. The Decoder
 * constructor fills that table once, from Cp1252 for page 1252 and from iconv for the others;
 * decode afterwards only looks units up. The list in known() decides which numbers are accepted,
 * and both isKnown and the error message draw on it.
 */
#include "CodePage.h"

#include "Cp1252.h"
#include "ParadoxError.h"

#include <QStringList>

#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace CodePage {

const QList<int> &known()
{
    static const QList<int> pages = {437, 737, 850, 852,  855,  857,  860,  861, 863,
                                     865, 866, 869, 1250, 1251, 1252, 1253, 1254};
    return pages;
}

bool isKnown(int codePage)
{
    return known().contains(codePage);
}

QString notKnownText(int codePage)
{
    QStringList names;
    for (int page : known())
        names.append(QString::number(page));
    return QStringLiteral("Code page %1 is not one the conversion reads (%2)")
        .arg(codePage)
        .arg(names.join(QStringLiteral(", ")));
}

Decoder::Decoder(int codePage) : m_codePage(codePage)
{
    // Checked first, so that a number off the list gets the message naming the choices and never
    // reaches iconv.
    if (!isKnown(codePage))
        throw ParadoxError(notKnownText(codePage));
    if (codePage == 1252) {
        // Its five undefined bytes stay control characters, as the export writes them.
        for (int byte = 0; byte < 256; ++byte) {
            const char c = char(byte);
            m_units[byte] = Cp1252::decode(QByteArrayView(&c, 1)).at(0).unicode();
        }
        return;
    }
    const QByteArray name = "CP" + QByteArray::number(codePage);
    iconv_t converter = iconv_open("UTF-16LE", name.constData());
    if (converter == iconv_t(-1))
        throw ParadoxError(QStringLiteral("the system's converter (iconv) lacks code page %1: %2")
                               .arg(codePage)
                               .arg(QString::fromLocal8Bit(std::strerror(errno))));
    // Byte by byte: every one of these code pages gives each byte a character of its own, or none.
    for (int byte = 0; byte < 256; ++byte) {
        char in = char(byte);
        char out[8] = {};
        char *from = &in;
        char *to = out;
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        // Puts the converter back into its initial state, so that a byte that failed cannot affect
        // the next one.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        const size_t done = iconv(converter, &from, &inLeft, &to, &outLeft);
        const size_t written = sizeof out - outLeft;
        // Joins a little-endian pair: E9 00 gives 0x00E9. The casts keep bytes from 0x80 up from
        // being sign-extended.
        const auto unit =
            char16_t(static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8);
        m_units[byte] =
            done != size_t(-1) && inLeft == 0 && written == 2 && unit != Undefined ? unit : Undefined;
    }
    iconv_close(converter);
}

std::optional<QString> Decoder::decode(QByteArrayView bytes, qsizetype *badByte) const
{
    // One byte gives exactly one unit, so the length is known beforehand and each position is
    // written before text is returned.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char16_t unit = m_units[static_cast<unsigned char>(bytes[i])];
        if (unit == Undefined) {
            if (badByte)
                *badByte = i;
            return std::nullopt;
        }
        out[i] = QChar(unit);
    }
    return text;
}

} // namespace CodePage
