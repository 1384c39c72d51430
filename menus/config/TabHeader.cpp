/*
 * Builds the tab strip as radio buttons in one group that the header listens to. Each addTab names
 * its button after the group's count at that moment, so the n-th tab made is "tab<n>" and sits at
 * position n. A selection change from that group calls showPage with the selected index, which
 * shows or hides the container's children by their position alone.
 */
#include "menus/config/TabHeader.h"

#include <utility>

#include "toolkit/widgets/Buttons.h"

namespace tov {

TabHeader::TabHeader(lumo::imagecompo::Component* parent, std::string id, std::string styleClass)
    : UIComponentWithBG(parent, std::move(id), std::move(styleClass), kTypeName) {
    setFocusable(true);
    setVisible(true);
    group_.addChangeListener(this);
}

void TabHeader::addTab(const std::u16string& title) {
    auto* button = new lumo::zaf::RadioButton(this, "tab" + std::to_string(group_.getButtonCount()),
                                              "tab-header-button");
    button->release();  // the header holds it, and the group next
    button->setText(title);
    button->setVisible(true);
    group_.insertButton(group_.getButtonCount(), button);
}

void TabHeader::stateChanged(const lumo::core::ChangeEvent& event) {
    if (event.source == &group_) showPage(group_.getSelectedIndex());
}

void TabHeader::showPage(std::int32_t index) {
    if (!pageContainer_) return;
    for (std::size_t k = 0; k < pageContainer_->getChildCount(); ++k) {
        lumo::imagecompo::Component* page = pageContainer_->getChild(k);
        // A negative index hides every page; an index past the last child hides them all as well.
        const bool shown = index >= 0 && k == static_cast<std::size_t>(index);
        // Pages already in the wanted state are left untouched, so their extents are not
        // invalidated again.
        if (page->isVisible() == shown) continue;
        if (shown) {
            page->setVisible(true);
            page->invalidateExtent();
        } else {
            page->invalidateExtent();
            page->setVisible(false);
        }
    }
}

}  // namespace tov
