#pragma once
// The toolkit's builder of a style sheet's object values: layouts, shapes,
// the views of buttons, edit boxes, frames, scroll tracks and sliders, text
// renderers, insets and image ids, each known by its exact (case-sensitive)
// type name. Properties that are missing or of another type give defaults;
// only an image shape without its images and a composite shape without both
// of its shapes fail. The loader makes one factory per parse.
//
// Held types: layouts as shared_ptr<Layout>, shapes as shared_ptr<Shape>,
// shared pointers to ButtonView, EditBoxView, FrameView and TextRenderer,
// scroll-track and slider views as shared_ptr<SliderViewBase>, Insets by
// value and image ids as std::int32_t.

#include <functional>
#include <map>
#include <string>

#include "toolkit/style/StylePropertyReaders.h"
#include "toolkit/zssl/ParserObjectFactory.h"

namespace lumo::zaf {

class StyleSheetObjectFactory : public zssl::ParserObjectFactory {
public:
    // Fills value and returns true, or returns false when the object cannot be made.
    using Creator = bool (*)(const StylePropertyReader& read, StyleValue& value);
    using CreatorMap = std::map<std::string, Creator, std::less<>>;

    // translator turns image names into ids; it may be null (every name is
    // then -1) and must outlive the factory.
    explicit StyleSheetObjectFactory(StringImageIdTranslator* translator);

    bool create(const std::string& typeName, const StylePropertyMap& properties, StyleValue& value) override;

private:
    CreatorMap creators_;
    StringImageIdTranslator* translator_;
};

// The creators of each family, registered by the factory.
void addLayoutCreators(StyleSheetObjectFactory::CreatorMap& creators);
void addShapeCreators(StyleSheetObjectFactory::CreatorMap& creators);
void addViewCreators(StyleSheetObjectFactory::CreatorMap& creators);

}  // namespace lumo::zaf
