#pragma once

#include <QString>

// Creates the program's seven objects in their order: the main window, the data module (which opens the
// dictionary in folder), then the other windows. An error leaves nothing half-created behind.
void createInstances(const QString &folder);
void destroyInstances();

// Shows the main window, which runs its start sequence, and runs the event loop until the program ends.
// Given a file, renders the window to it as a PNG once the start sequence and any message it showed are
// over, then closes the window. Returns the exit code.
int runMainWindow(const QString &screenshotFile);

// Tells why the start stopped; call it inside a catch block. The error goes to standard error and, when a
// box can be shown, to the error box; a conversion the user cancelled is no fault and is told in an
// information box.
void tellStartFailure(bool showBox);

// The start once the command line is read: the dictionary folder (startFolder of start), its conversion, the
// objects and the main window (see runMainWindow; without a screen only to a screenshot). Without a screen
// messages go to standard error. Returns the exit code.
int startOn(const QString &start, bool given, bool screen, const QString &screenshotFile);

// The whole program: command line, objects, event loop. Returns the exit code.
int runOrvanel(int argc, char *argv[]);
