#pragma once

#include <QString>

// Creates the program's seven objects in their order: the main window, the data module (which opens the
// dictionary in folder), then the other windows. An error leaves nothing half-created behind.
void createInstances(const QString &folder);
void destroyInstances();

// The whole program: command line, objects, event loop. Returns the exit code.
int runOrvanel(int argc, char *argv[]);
