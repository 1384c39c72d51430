#pragma once
// The small text that a component shows for its "tooltip-text". The tool
// tip lives at the root of its owner's tree, hidden, never focused and
// transparent to the mouse; it knows its text and its owner. Showing it
// near the resting pointer comes with the pointer tracking.

#include <string>

#include "toolkit/component/UIComponentWithBG.h"

namespace lumo::zaf {

class ToolTip : public UIComponentWithBG {
public:
    static constexpr const char* kTypeName = "ToolTip";

    ToolTip(imagecompo::Component* parent, std::string id, std::string styleClass);

    void setText(std::u16string text) { text_ = std::move(text); }
    const std::u16string& getText() const { return text_; }
    // The component whose tool tip this is; null detaches it.
    void setOwner(UIComponent* owner) { owner_ = owner; }
    UIComponent* getOwner() const { return owner_; }

private:
    std::u16string text_;
    UIComponent* owner_ = nullptr;
};

}  // namespace lumo::zaf
