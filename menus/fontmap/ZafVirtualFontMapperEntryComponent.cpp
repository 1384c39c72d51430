/*
 * Builds an unparented component of the entry type and reads its "text-renderer" style once, at
 * construction.
 */
#include "menus/fontmap/ZafVirtualFontMapperEntryComponent.h"

#include <utility>

#include "toolkit/style/StyleGetters.h"

namespace tov {

ZafVirtualFontMapperEntryComponent::ZafVirtualFontMapperEntryComponent(std::string id)
    : UIComponent(nullptr, std::move(id), "", kTypeName),
      textRenderer_(lumo::zaf::getStyleTextRenderer(this, "text-renderer")) {}

}  // namespace tov
