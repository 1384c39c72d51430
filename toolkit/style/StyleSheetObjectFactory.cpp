/*
 * Builds layout, insets and image-id values and assembles the full creator table. The constructor
 * fills one map from type name to creator with every family. create looks up the type name, runs
 * the creator on a reader over the given properties, and writes the caller's value only on
 * success.
 */
#include "toolkit/style/StyleSheetObjectFactory.h"

#include <cstdint>
#include <memory>

#include "toolkit/layout/FlowLayout.h"
#include "toolkit/layout/GridLayout.h"
#include "toolkit/layout/OverLayout.h"

namespace lumo::zaf {
namespace {

bool createFlowLayout(const StylePropertyReader& read, StyleValue& value) {
    FlowLayout::Settings s;
    s.gapCol = read.length("gap-col", 5);
    s.gapLine = read.length("gap-line", 10);
    s.direction = read.integer("flow-dir", 0);
    s.alignCol = read.integer("align-col", 0);
    s.alignLine = read.integer("align-line", 0);
    // single-line is the one flag here that defaults to true.
    s.singleLine = read.flag("single-line", true);
    s.maximizeLineHeight = read.flag("maximize-line-height", false);
    s.excludeAbsoluteChildren = read.flag("exclude-abs-children", false);
    value = std::shared_ptr<Layout>(std::make_shared<FlowLayout>(s));
    return true;
}

bool createGridLayout(const StylePropertyReader& read, StyleValue& value) {
    GridLayout::Settings s;
    s.rows = read.integer("rows", 0);
    s.cols = read.integer("cols", 0);
    s.gapRow = read.length("gap-row", 10);
    s.gapCol = read.length("gap-col", 5);
    s.vertical = read.flag("vertical", false);
    s.alignHorizontal = read.integer("align-hor", 0);
    s.alignVertical = read.integer("align-ver", 0);
    value = std::shared_ptr<Layout>(std::make_shared<GridLayout>(s));
    return true;
}

bool createOverLayout(const StylePropertyReader& read, StyleValue& value) {
    value = std::shared_ptr<Layout>(
        std::make_shared<OverLayout>(read.integer("align-hor", 0), read.integer("align-ver", 0)));
    return true;
}

bool createInsets(const StylePropertyReader& read, StyleValue& value) {
    // "size" is the default for every side: size 3 with only "l" 5 gives {5, 3, 3, 3}.
    const std::int32_t size = read.length("size", 0);
    value = Insets{read.length("l", size), read.length("t", size), read.length("r", size), read.length("b", size)};
    return true;
}

bool createImageId(const StylePropertyReader& read, StyleValue& value) {
    // An ImageId is stored as a plain int32, -1 when "name" is missing or cannot be translated.
    value = read.image("name");
    return true;
}

}  // namespace

void addLayoutCreators(StyleSheetObjectFactory::CreatorMap& creators) {
    creators.emplace("FlowLayout", &createFlowLayout);
    creators.emplace("GridLayout", &createGridLayout);
    creators.emplace("OverLayout", &createOverLayout);
}

StyleSheetObjectFactory::StyleSheetObjectFactory(StringImageIdTranslator* translator) : translator_(translator) {
    // emplace does not replace an existing key, so the first family to register a name keeps it;
    // Insets and ImageId are added last.
    addLayoutCreators(creators_);
    addShapeCreators(creators_);
    addViewCreators(creators_);
    creators_.emplace("Insets", &createInsets);
    creators_.emplace("ImageId", &createImageId);
}

bool StyleSheetObjectFactory::create(const std::string& typeName, const StylePropertyMap& properties,
                                     StyleValue& value) {
    const auto found = creators_.find(typeName);
    if (found == creators_.end()) return false;
    // Building into a temporary leaves the caller's value untouched when the creator fails.
    StyleValue made;
    if (!found->second(StylePropertyReader(properties, translator_), made)) return false;
    value = std::move(made);
    return true;
}

}  // namespace lumo::zaf
