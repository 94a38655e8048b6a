/*
 * Picks the wording of messages and questions by the current interface language and passes it to
 * the dialog service. Each call reads the language once, so caption, text and buttons agree.
 */
#include "Message.h"

namespace {
const MessageLanguage *languageSource = nullptr;
} // namespace

Language messageLanguage()
{
    return languageSource ? languageSource->language() : Language::English;
}

// The pointer is kept, not owned: the source must outlive its use here, or be replaced by null,
// which brings back English.
void setMessageLanguage(const MessageLanguage *source)
{
    languageSource = source;
}

Dialogs::Answer showMessage(const Message &message, Dialogs::Buttons buttons, Dialogs::Icon icon)
{
    const Language language = messageLanguage();
    return dialogs().message(message.caption(language), message.text(language), buttons, icon);
}

void showMessage(const Message &message, const QString &argument)
{
    const Language language = messageLanguage();
    dialogs().message(message.caption(language), message.text(language).arg(argument));
}

Dialogs::Answer ask(const Question &question)
{
    const Language language = messageLanguage();
    return dialogs().ask(question.message.caption(language), question.message.text(language),
                         question.yes(language), question.no(language));
}
