#pragma once
// A page with nothing to change: every panel operation does nothing.

#include <string>

#include "menus/config/ConfigPanel.h"
#include "toolkit/widgets/Panel.h"

namespace tov {

class EmptyConfigPage : public lumo::zaf::Panel, public ConfigPanel {
public:
    EmptyConfigPage(lumo::imagecompo::Component* parent, std::string id, std::string styleClass)
        : Panel(parent, std::move(id), std::move(styleClass)) {}

    void revert() override {}
    void resetToDefault() override {}
    void reload() override {}
};

}  // namespace tov
