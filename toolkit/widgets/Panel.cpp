#include "toolkit/widgets/Panel.h"

#include <utility>

namespace lumo::zaf {

Panel::Panel(imagecompo::Component* parent, std::string id, std::string styleClass)
    : UIComponentWithBG(parent, std::move(id), std::move(styleClass), kTypeName) {
    // Focusable so the focus search descends into the panel's widgets.
    setFocusable(true);
    setVisible(true);
}

}  // namespace lumo::zaf
