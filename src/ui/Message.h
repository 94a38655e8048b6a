#pragma once

#include "Dialogs.h"

#include <QString>

// The interface language, in the order of the main window's language selector.
enum class Language {
    English,
    Spanish,
};

// A message box's text and caption in English and in Spanish; the language of the moment picks one.
// An empty caption leaves the toolkit's default title.
struct Message
{
    const char *englishCaption;
    const char *englishText;
    const char *spanishCaption;
    const char *spanishText;

    QString caption(Language language) const
    {
        return QString::fromUtf8(language == Language::Spanish ? spanishCaption : englishCaption);
    }
    QString text(Language language) const
    {
        return QString::fromUtf8(language == Language::Spanish ? spanishText : englishText);
    }
};

// A question answered by two buttons that say what they do, in English and in Spanish: yes acts, no leaves
// everything as it is.
struct Question
{
    Message message;
    const char *englishYes;
    const char *englishNo;
    const char *spanishYes;
    const char *spanishNo;

    QString yes(Language language) const
    {
        return QString::fromUtf8(language == Language::Spanish ? spanishYes : englishYes);
    }
    QString no(Language language) const
    {
        return QString::fromUtf8(language == Language::Spanish ? spanishNo : englishNo);
    }
};

// Whatever shows the interface language of the moment: the main window, with its language selector.
class MessageLanguage
{
public:
    virtual ~MessageLanguage() = default;
    virtual Language language() const = 0;
};

// The interface language of the moment, read from the source installed when the windows are created;
// English while none is installed.
Language messageLanguage();
void setMessageLanguage(const MessageLanguage *source);

// Shows the message in the language of the moment.
Dialogs::Answer showMessage(const Message &message, Dialogs::Buttons buttons = Dialogs::Buttons::Ok,
                            Dialogs::Icon icon = Dialogs::Icon::None);
// The same, with %1 of its text replaced by argument.
void showMessage(const Message &message, const QString &argument);
// Asks the question in the language of the moment; Yes or No.
Dialogs::Answer ask(const Question &question);
