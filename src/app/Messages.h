#pragma once

#include "Message.h"

#include <QString>

// The main window's messages.
namespace MainMessages {
// Start-up: English only, no caption of its own.
inline constexpr Message DefaultSetNotFound{"", "The user is not located", "", "The user is not located"};
// Choosing a feature set.
inline constexpr Message SetNotLocated{"User", "The user is not located", "User",
                                       "El usuario no fue localizado"};
inline constexpr Message ElementExists{"Features", "The element already exists", "Features",
                                       "El elemento ya existe"};
inline constexpr Message NothingMarked{"Features", "There are not marked elements", "Features",
                                       "No hay elementos marcados"};
// Storing a glyph's features.
inline constexpr Message StoreSetNotFound{"User", "The user is not located", "User",
                                          "El usuario no fue encontrado"};
inline constexpr Message Stored{"Save", "The register was stored", "Save", "El registro fue guardado"};
inline constexpr Message NoData{"Features", "No data", "Features", "No hay datos"};
inline constexpr Message SaveChanges{"??????", "Save changes?", "??????", "Save changes?"}; // Yes, No, Cancel
inline constexpr Message NoRecords{"", " There are no records", "", " No hay registros"};
} // namespace MainMessages
