#pragma once
// The track of a scroll bar: a slider whose extent is the visible amount,
// 10 until its owner sets one.

#include <string>
#include <utility>

#include "toolkit/widgets/SliderBase.h"

namespace lumo::zaf {

class ScrollTrack : public SliderBase {
public:
    static constexpr const char* kTypeName = "ScrollTrack";
    ScrollTrack(imagecompo::Component* parent, std::string id, std::string styleClass)
        : SliderBase(parent, std::move(id), std::move(styleClass), kTypeName) {
        setExtent(10);
    }
};

}  // namespace lumo::zaf
