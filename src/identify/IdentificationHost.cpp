/*
 * Holds one current host pointer, null until set and never deleted here.
 */
#include "IdentificationHost.h"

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
