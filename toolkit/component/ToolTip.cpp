#include "toolkit/component/ToolTip.h"

#include <utility>

namespace lumo::zaf {

ToolTip::ToolTip(imagecompo::Component* parent, std::string id, std::string styleClass)
    : UIComponentWithBG(parent, std::move(id), std::move(styleClass), kTypeName) {
    setFocusable(false);
    setMouseTransparent(true);
    setVisible(false);
}

}  // namespace lumo::zaf
