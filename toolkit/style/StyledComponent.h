#pragma once
// What the style sheet sees of a toolkit component: the type name of its class
// ("Panel", "PushButton" ...), the id and the one style class it was built
// with, and its place in the component tree. Every toolkit widget derives from
// it; components of any other kind are invisible to selectors, and a parent
// that is not a toolkit component ends every walk upwards.

#include <string>

#include "screen/compo/InputableComponent.h"

namespace lumo::zaf {

class StyledComponent : public imagecompo::InputableComponent {
public:
    StyledComponent(std::string id, std::string styleClass, std::string typeName);

    const std::string& getId() const { return id_; }
    const std::string& getStyleClass() const { return styleClass_; }
    const std::string& getTypeName() const { return typeName_; }

    // The parent when it is a toolkit component, else null.
    const StyledComponent* getStyledParent() const;

private:
    std::string id_;
    std::string styleClass_;
    std::string typeName_;
};

}  // namespace lumo::zaf
