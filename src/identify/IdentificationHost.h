#pragma once

#include <QString>

// What the identification windows need of the window they are opened from. The main window installs
// itself; the identification never reaches it otherwise.
class IdentificationHost
{
public:
    virtual ~IdentificationHost() = default;
    // The name of the feature set the identification works with.
    virtual QString identificationSetName() const = 0;
    // The order of the glyph list: 0 Thompson number, 1 translation, 2 transcription.
    virtual int identificationOrder() const = 0;
    // Shows the features an identification used.
    virtual void showIdentificationText(const QString &text) = 0;
};

// The host in use, or none.
IdentificationHost *identificationHost();
void setIdentificationHost(IdentificationHost *host);
