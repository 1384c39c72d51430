#pragma once
// Shows a content component larger than itself through a viewport window,
// with a vertical and a horizontal scroll bar. The layout (a
// ScrollableLayout unless the style names another) shows a bar only while
// the window needs it; the panel keeps the bars' ranges in step with the
// content at every size change and moves the content when a bar moves. The
// unit step of both bars is 10 pixels; a wheel notch scrolls three of them.
//
// The content is made by the user as a child of getWindow() and then named
// with setContent.

#include <cstdint>
#include <string>

#include "platform/core/ActionListener.h"
#include "screen/compo/ComponentRef.h"
#include "screen/compo/RoutedMouseEventListener.h"
#include "toolkit/component/UIComponentWithBG.h"
#include "toolkit/widgets/Panel.h"
#include "toolkit/widgets/Scrollbar.h"

namespace lumo::zaf {

class ScrollablePanel : public UIComponentWithBG,
                        public core::ChangeListener,
                        public imagecompo::RoutedMouseEventListener {
public:
    static constexpr const char* kTypeName = "ScrollablePanel";
    static constexpr std::int32_t kUnitStep = 10;

    ScrollablePanel(imagecompo::Component* parent, std::string id, std::string styleClass);
    ~ScrollablePanel() override;

    Panel& getWindow() { return *window_; }
    Scrollbar& getVerticalBar() { return *vertical_; }
    Scrollbar& getHorizontalBar() { return *horizontal_; }
    // The ranges follow at the next size change.
    void setContent(imagecompo::Component* content) { content_ = content; }
    imagecompo::Component* getContent() const { return content_; }
    void updateScroll();

    void onSizeChanged() override { updateScroll(); }
    void onDescendantRemoved(imagecompo::Component* descendant) override;
    void stateChanged(const core::ChangeEvent& event) override;
    void mouseWheel(imagecompo::RoutedMouseEventArgs& args) override;

private:
    void moveContent();

    imagecompo::ComponentRef<Panel> window_;
    imagecompo::ComponentRef<Scrollbar> vertical_;
    imagecompo::ComponentRef<Scrollbar> horizontal_;
    imagecompo::Component* content_ = nullptr;
};

}  // namespace lumo::zaf
