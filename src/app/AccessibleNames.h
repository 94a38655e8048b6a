#pragma once

#include "AccessibleLanguage.h"

// The names, descriptions and tips the program's forms and code give their controls, in both languages.
QList<AccessibleText> accessibleNames();
