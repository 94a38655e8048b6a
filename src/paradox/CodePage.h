#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <array>
#include <optional>

// The 8-bit code pages Paradox tables hold their texts in: the DOS and Windows code pages of the language
// drivers for Western and Central European, Cyrillic and Greek text. Each is read through the C library's
// converter (iconv); code page 1252 through Cp1252, so that what the export writes comes back unchanged.
namespace CodePage {

// Texts of a table that records no code page (Paradox 3.x) or one not known here are read in this one
// unless another is asked for.
constexpr int AssumedByDefault = 437;

// The code pages known, in ascending order.
const QList<int> &known();
bool isKnown(int codePage);
// The message that code page is not one of those known, naming them.
QString notKnownText(int codePage);

class Decoder
{
public:
    // A ParadoxError when the code page is not known, or when the system's converter lacks it (a system
    // without glibc's gconv modules).
    explicit Decoder(int codePage);

    int codePage() const { return m_codePage; }
    // The text of bytes; nothing when a byte is one the code page leaves undefined, its position then in
    // badByte.
    std::optional<QString> decode(QByteArrayView bytes, qsizetype *badByte = nullptr) const;

private:
    static constexpr char16_t Undefined = 0xFFFF; // a noncharacter, never the value of a byte

    int m_codePage = 0;
    std::array<char16_t, 256> m_units{};
};

} // namespace CodePage
