#include "IdentificationHost.h"

#include "Dialogs.h"
#include "IdentifyMessages.h"

namespace {
IdentificationHost *currentHost = nullptr;
}

IdentificationHost *identificationHost()
{
    return currentHost;
}

void setIdentificationHost(IdentificationHost *host)
{
    currentHost = host;
}

void showIdentifyMessage(const IdentifyMessage &message)
{
    const int language = currentHost ? currentHost->identificationLanguage() : 0;
    dialogs().message(message.caption(language), message.text(language));
}
