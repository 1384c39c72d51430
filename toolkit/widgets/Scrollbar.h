#pragma once
// A scroll bar: an arrow button, a track with a proportional thumb and a
// second arrow button, children in this order. The orientation chooses the
// children's style classes; how the track runs is its view's business. A
// held arrow scrolls by the unit step at once and then repeatedly. With
// automatic enabling (the default) the arrows and the thumb are enabled
// exactly while the visible amount is less than the range.
//
// Users set the range and the visible amount here and reach the value, the
// steps and the change listeners through the track, whose value change
// events name the scroll bar as their source.

#include <cstdint>
#include <string>

#include "platform/core/ActionListener.h"
#include "screen/compo/ComponentRef.h"
#include "toolkit/component/UIComponentWithBG.h"
#include "toolkit/widgets/ButtonRepeater.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/ScrollTrack.h"

namespace lumo::zaf {

class Scrollbar : public UIComponentWithBG, public core::ActionListener {
public:
    static constexpr const char* kTypeName = "Scrollbar";

    Scrollbar(imagecompo::Component* parent, std::string id, std::string styleClass, bool vertical);
    ~Scrollbar() override;

    void setMinimum(std::int32_t v);
    void setMaximum(std::int32_t v);
    // The track's extent, and its block step one less (at least 1).
    void setVisibleAmount(std::int32_t v);
    void setArrowsEnabled(bool enabled);
    void setArrowsAutoEnabled(bool on) { autoEnable_ = on; }

    ScrollTrack& getTrack() { return *track_; }
    PushButton& getFirstButton() { return *first_; }
    PushButton& getSecondButton() { return *second_; }

    void actionPerformed(const core::ActionEvent& event) override;

private:
    void rangeChanged();

    imagecompo::ComponentRef<PushButton> first_;
    imagecompo::ComponentRef<ScrollTrack> track_;
    imagecompo::ComponentRef<PushButton> second_;
    ButtonRepeater firstRepeater_;
    ButtonRepeater secondRepeater_;
    bool autoEnable_ = true;
};

}  // namespace lumo::zaf
