#pragma once

#include <QString>

// What the dialogs of a new feature set reach on the window they are opened from. The main window is the
// host; it is handed to the dialogs when they are created.
class FeatureSetHost
{
public:
    virtual ~FeatureSetHost() = default;
    // Adds a stored feature set's name to the host's list of feature sets.
    virtual void appendFeatureSetName(const QString &name) = 0;
};
