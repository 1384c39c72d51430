/*
 * Typed getters for style properties, each returning what styleValueOr makes of the found
 * StyleValue and the given fallback. The getCollected functions search a list of style maps that
 * the caller has gathered. The getStyle functions ask the style sheet singleton for the property
 * as it applies to one component.
 */
#include "toolkit/style/StyleGetters.h"

#include <utility>

namespace lumo::zaf {
namespace {

const StyleValue& direct(const StyledComponent* component, std::string_view name) {
    // The returned reference is passed straight to styleValueOr by each getter and never stored.
    return StyleSheet::getInstance().findProperty(component, name);
}

}  // namespace

std::shared_ptr<Layout> getCollectedLayout(const StyleMapList& maps, std::string_view name,
                                           std::shared_ptr<Layout> fallback) {
    // Fallbacks are moved into styleValueOr rather than copied here; the small LayoutProperty is
    // passed plainly.
    return styleValueOr(StyleSheet::findInMaps(maps, name), std::move(fallback));
}

LayoutProperty getCollectedLayoutProperty(const StyleMapList& maps, std::string_view name, LayoutProperty fallback) {
    return styleValueOr(StyleSheet::findInMaps(maps, name), fallback);
}

std::string getCollectedString(const StyleMapList& maps, std::string_view name, std::string fallback) {
    return styleValueOr(StyleSheet::findInMaps(maps, name), std::move(fallback));
}

LayoutProperty getStyleLayoutProperty(const StyledComponent* component, std::string_view name,
                                      LayoutProperty fallback) {
    return styleValueOr(direct(component, name), fallback);
}

std::shared_ptr<Shape> getStyleShape(const StyledComponent* component, std::string_view name,
                                     std::shared_ptr<Shape> fallback) {
    return styleValueOr(direct(component, name), std::move(fallback));
}

std::shared_ptr<TextRenderer> getStyleTextRenderer(const StyledComponent* component, std::string_view name,
                                                   std::shared_ptr<TextRenderer> fallback) {
    return styleValueOr(direct(component, name), std::move(fallback));
}

}  // namespace lumo::zaf
