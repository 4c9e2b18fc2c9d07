#include "catalogue/property_catalogue.h"

// Placeholder bodies: the reader is being written.
namespace relicsmith {

PropertyDef ParsePropertyLine(std::string_view) { return {}; }

PropertyCatalogue PropertyCatalogue::Open(const std::filesystem::path&) {
    PropertyCatalogue catalogue;
    catalogue.m_error = std::string(kMsgPropertiesMissing);
    return catalogue;
}

std::optional<PropertyDef> PropertyCatalogue::ReadPropertyRow(int32_t) const { return std::nullopt; }

}  // namespace relicsmith
