#pragma once
// The settings window's strip of tab buttons: radio buttons "tab0", "tab1"
// ... in one group; selecting one shows the page at the same position in the
// page container and hides the others. The buttons count only the tabs that
// were made, whatever ids their pages carry.

#include <cstdint>
#include <string>

#include "platform/core/ActionListener.h"
#include "toolkit/component/UIComponentWithBG.h"
#include "toolkit/widgets/ButtonGroup.h"

namespace tov {

class TabHeader : public lumo::zaf::UIComponentWithBG, public lumo::core::ChangeListener {
public:
    static constexpr const char* kTypeName = "TabHeader";

    TabHeader(lumo::imagecompo::Component* parent, std::string id, std::string styleClass);

    void addTab(const std::u16string& title);
    // The component whose children are the pages; null shows nothing.
    void setPageContainer(lumo::imagecompo::Component* container) { pageContainer_ = container; }
    lumo::imagecompo::Component* getPageContainer() const { return pageContainer_; }
    // Shows the page at index and hides every other one.
    void showPage(std::int32_t index);

    lumo::zaf::ButtonGroup& getGroup() { return group_; }

    bool key(const lumo::imagecompo::KeyEvent&) override { return false; }
    void stateChanged(const lumo::core::ChangeEvent& event) override;

private:
    lumo::zaf::ButtonGroup group_;
    lumo::imagecompo::Component* pageContainer_ = nullptr;
};

}  // namespace tov
