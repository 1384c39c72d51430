#pragma once
// The plain container: a background holding other widgets, arranged by its
// layout. Its synchronous key handling never takes a key, so keys reach the
// widgets above it in the focus chain; its listeners still hear previews.

#include <string>

#include "toolkit/component/UIComponentWithBG.h"

namespace lumo::zaf {

class Panel : public UIComponentWithBG {
public:
    static constexpr const char* kTypeName = "Panel";

    Panel(imagecompo::Component* parent, std::string id, std::string styleClass);

    bool key(const imagecompo::KeyEvent&) override { return false; }
};

}  // namespace lumo::zaf
