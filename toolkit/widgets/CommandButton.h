#pragma once
// A shown push button that the tree alone holds, captioned with the
// translation of a message id, which tells listener its command when pressed.

#include <cstdint>
#include <string>

#include "toolkit/widgets/Buttons.h"

namespace lumo::core {
class ActionListener;
}

namespace lumo::zaf {

PushButton* makeCommandButton(imagecompo::Component* parent, std::string id, std::string styleClass,
                              const char* caption, std::int32_t command, core::ActionListener* listener);

}  // namespace lumo::zaf
