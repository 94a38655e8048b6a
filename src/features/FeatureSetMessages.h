#pragma once

#include <QString>

// A message of the dialogs that create a feature set: one caption in both languages, the text in English
// and in Spanish; the language of the moment picks the text.
struct FeatureSetMessage
{
    const char *caption;
    const char *englishText;
    const char *spanishText;

    QString text(int language) const { return QString::fromUtf8(language == 1 ? spanishText : englishText); }
};

namespace FeatureSetMessages {
// The name dialog.
inline constexpr FeatureSetMessage EmptyName{"User", "Write the user name", "Escriba el nombre del usuario"};
inline constexpr FeatureSetMessage ExistingName{"User", "Existing user", "Usuario ya existente"};
inline constexpr FeatureSetMessage NameTooLong{"User", "The name takes at most 50 characters",
                                               "El nombre admite como máximo 50 caracteres"};
// The feature list dialog.
inline constexpr FeatureSetMessage WriteFeatures{
    "Features", "Write down the list of features (pressing Enter after each feature)",
    "Escriba la lista de atributos (pulse enter despuès de cada atributo)"};
inline constexpr FeatureSetMessage NoData{"Features", "No data", "No hay datos"};
inline constexpr FeatureSetMessage Stored{"Features", "The register was stored", "El registro fue guardado"};
// %1: the line's position, from 1.
inline constexpr FeatureSetMessage LineTooLong{"Features", "Line %1 is longer than 60 characters",
                                               "La línea %1 tiene más de 60 caracteres"};
} // namespace FeatureSetMessages
