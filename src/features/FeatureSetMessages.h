#pragma once

#include "Message.h"

// The messages of the dialogs that create a feature set; each caption is the same in both languages.
namespace FeatureSetMessages {
// The name dialog.
inline constexpr Message EmptyName{"User", "Write the user name", "User", "Escriba el nombre del usuario"};
inline constexpr Message ExistingName{"User", "Existing user", "User", "Usuario ya existente"};
inline constexpr Message NameTooLong{"User", "The name takes at most 50 characters", "User",
                                     "El nombre admite como máximo 50 caracteres"};
// The feature list dialog.
inline constexpr Message WriteFeatures{
    "Features", "Write down the list of features (pressing Enter after each feature)", "Features",
    "Escriba la lista de atributos (pulse enter despuès de cada atributo)"};
inline constexpr Message NoData{"Features", "No data", "Features", "No hay datos"};
inline constexpr Message Stored{"Features", "The register was stored", "Features",
                                "El registro fue guardado"};
// %1: the line's position, from 1.
inline constexpr Message LineTooLong{"Features", "Line %1 is longer than 60 characters", "Features",
                                     "La línea %1 tiene más de 60 caracteres"};
// Closing the feature list dialog with features typed.
inline constexpr Question DiscardFeatures{
    {"Features", "Discard the typed features?", "Features", "¿Descartar los rasgos escritos?"},
    "Discard",
    "Keep editing",
    "Descartar",
    "Seguir escribiendo"};
} // namespace FeatureSetMessages
