#pragma once
// A component made only to ask the style sheet which text renderer it gives
// one of the mapper's toolkit ids: type "ZafVirtualFontMapperEntry", the id
// as given, no style class and no parent, so only rules written for it match.

#include <memory>
#include <string>

#include "toolkit/component/UIComponent.h"
#include "toolkit/text/TextRenderer.h"

namespace tov {

class ZafVirtualFontMapperEntryComponent : public lumo::zaf::UIComponent {
public:
    static constexpr const char* kTypeName = "ZafVirtualFontMapperEntry";

    explicit ZafVirtualFontMapperEntryComponent(std::string id);

    // The sheet's "text-renderer" for the id, or null.
    const std::shared_ptr<lumo::zaf::TextRenderer>& getTextRenderer() const { return textRenderer_; }

    lumo::zaf::Size getPreferredSize() override { return {}; }
    lumo::zaf::Insets getViewInsets() override { return {}; }

private:
    std::shared_ptr<lumo::zaf::TextRenderer> textRenderer_;
};

}  // namespace tov
