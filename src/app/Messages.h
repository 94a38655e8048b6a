#pragma once

#include <QString>

// A message box's text and caption in English and in Spanish; the language of the moment picks one.
// An empty caption leaves the toolkit's default title.
struct Message
{
    const char *englishCaption;
    const char *englishText;
    const char *spanishCaption;
    const char *spanishText;

    QString caption(int language) const { return QString::fromUtf8(language == 1 ? spanishCaption : englishCaption); }
    QString text(int language) const { return QString::fromUtf8(language == 1 ? spanishText : englishText); }
};

// The main window's messages.
namespace MainMessages {
// Start-up: English only, no caption of its own.
inline constexpr Message DefaultSetNotFound{"", "The user is not located", "", "The user is not located"};
} // namespace MainMessages
