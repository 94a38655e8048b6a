#pragma once

#include "Message.h"

// The messages of the identification windows.
namespace IdentifyMessages {
inline constexpr Message SetNotLocated{"User", "The user is not located", "User",
                                       "El usuario no fue localizado"};
inline constexpr Message SelectAnyItem{"Features", "Select any item", "Features", "Seleccione un elemento"};
inline constexpr Message NotConsistent{"Description", "Description not consistent", "Description",
                                       "La descripción no corresponde"};
} // namespace IdentifyMessages
