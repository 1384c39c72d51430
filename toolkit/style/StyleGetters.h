#pragma once
// Typed reads of style properties. Each gives the value found for the
// component when it holds exactly the requested type, else the fallback: the
// decision is taken on the one value found, so a value of another type in the
// winning rule is not passed over for a less specific rule.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "toolkit/style/LayoutProperty.h"
#include "toolkit/style/StyleSheet.h"

namespace lumo::zaf {

class Layout;
class Shape;
class TextRenderer;

// From the rules collected once for a component.
std::shared_ptr<Layout> getCollectedLayout(const StyleMapList& maps, std::string_view name,
                                           std::shared_ptr<Layout> fallback = nullptr);
LayoutProperty getCollectedLayoutProperty(const StyleMapList& maps, std::string_view name, LayoutProperty fallback);
std::string getCollectedString(const StyleMapList& maps, std::string_view name, std::string fallback = {});

// Straight from the global sheet.
LayoutProperty getStyleLayoutProperty(const StyledComponent* component, std::string_view name,
                                      LayoutProperty fallback);
std::shared_ptr<Shape> getStyleShape(const StyledComponent* component, std::string_view name,
                                     std::shared_ptr<Shape> fallback = nullptr);
std::shared_ptr<TextRenderer> getStyleTextRenderer(const StyledComponent* component, std::string_view name,
                                                   std::shared_ptr<TextRenderer> fallback = nullptr);
// Any other held type, such as the 32-bit image ids or a widget's view.
template <class T>
T findStyleValueOfType(const StyledComponent* component, std::string_view name, T fallback) {
    return styleValueOr(StyleSheet::getInstance().findProperty(component, name), std::move(fallback));
}

}  // namespace lumo::zaf
