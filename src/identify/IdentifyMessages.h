#pragma once

#include <QString>

// A message of the identification windows in English and in Spanish; the language of the moment picks one.
struct IdentifyMessage
{
    const char *englishCaption;
    const char *englishText;
    const char *spanishCaption;
    const char *spanishText;

    QString caption(int language) const
    {
        return QString::fromUtf8(language == 1 ? spanishCaption : englishCaption);
    }
    QString text(int language) const { return QString::fromUtf8(language == 1 ? spanishText : englishText); }
};

namespace IdentifyMessages {
inline constexpr IdentifyMessage SetNotLocated{"User", "The user is not located", "User",
                                               "El usuario no fue localizado"};
inline constexpr IdentifyMessage SelectAnyItem{"Features", "Select any item", "Features",
                                               "Seleccione un elemento"};
inline constexpr IdentifyMessage NotConsistent{"Description", "Description not consistent", "Description",
                                               "La descripción no corresponde"};
} // namespace IdentifyMessages

// Shows the message in the language of the host's moment (English without a host).
void showIdentifyMessage(const IdentifyMessage &message);
