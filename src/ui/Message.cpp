#include "Message.h"

namespace {
std::function<Language()> &languageSource()
{
    static std::function<Language()> source;
    return source;
}
} // namespace

Language messageLanguage()
{
    const auto &source = languageSource();
    return source ? source() : Language::English;
}

void setMessageLanguage(std::function<Language()> source)
{
    languageSource() = std::move(source);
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
