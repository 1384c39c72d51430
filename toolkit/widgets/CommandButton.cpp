/*
 * Builds a shown push button captioned with the translated message id, whose model reports
 * command, with zeros for the other two values, to listener.
 */
#include "toolkit/widgets/CommandButton.h"

#include <utility>

#include "platform/i18n/TextDomain.h"
#include "toolkit/widgets/ShownChild.h"

namespace lumo::zaf {

PushButton* makeCommandButton(imagecompo::Component* parent, std::string id, std::string styleClass,
                              const char* caption, std::int32_t command, core::ActionListener* listener) {
    auto* button = makeShown<PushButton>(parent, std::move(id), std::move(styleClass));
    button->setText(i18n::translate(caption));
    button->getModel().setActionCommand(command, 0, 0);
    button->getModel().addActionListener(listener);
    return button;
}

}  // namespace lumo::zaf
