#pragma once

#include "Message.h"

// The messages of the identification windows.
namespace IdentifyMessages {
inline constexpr Message SetNotLocated{"User", "The user is not located", "User",
                                       "El usuario no fue localizado"};
inline constexpr Message SelectAnyItem{"Features", "Select any item", "Features", "Seleccione un elemento"};
inline constexpr Message NotConsistent{"Description", "Description not consistent", "Description",
                                       "La descripción no corresponde"};
// Beside Initial facts while the features of the set are read for the identification; no caption.
inline constexpr Message PreparingFeatures{"", "preparing the features...", "", "preparando los rasgos..."};
} // namespace IdentifyMessages
