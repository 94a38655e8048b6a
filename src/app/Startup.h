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

// The whole program: command line, objects, event loop. Returns the exit code.
int runOrvanel(int argc, char *argv[]);
