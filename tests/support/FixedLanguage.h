#pragma once

#include "Message.h"

// A window that shows one language, for messages shown without the main window.
class FixedLanguage : public MessageLanguage
{
public:
    explicit FixedLanguage(Language chosen) : m_chosen(chosen) {}
    Language language() const override { return m_chosen; }

private:
    Language m_chosen;
};
