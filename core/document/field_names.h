#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "encoding/record_layout.h"

namespace relicsmith {

/// The German name the windows give a field of the record ("Ätherisch" for
/// "ethereal", "Typen ID" for "type code"), in UTF-8. A name the record
/// does not declare is given back as it is.
std::string_view GermanFieldName(std::string_view szName);

/// The German name with the field's index, as "Typen ID[2]" or
/// "Attribut[0]"; no index when `nIndex` is negative.
std::string GermanFieldLabel(std::string_view szName, int32_t nIndex);

/// The role the record declares for a field named `szName` with `nIndex`
/// (the declared index where the declaration has one, any index otherwise);
/// nullopt for a name the record does not declare.
std::optional<FieldRole> DeclaredRole(std::string_view szName, int32_t nIndex);

/// True for what every record of the same layout holds: constant fields,
/// the end of the personal name, the end marker and the padding. They say
/// nothing about this item.
bool IsFrameField(std::string_view szName, int32_t nIndex);

}  // namespace relicsmith
