#pragma once

#include "ProgramError.h"

// The one error type of the Paradox layer: a damaged or unreadable table, a value that cannot be written.
// The message names the file, and the row where one is known.
class ParadoxError : public LayerError
{
public:
    using LayerError::LayerError;
};
