#pragma once
// The plain slider of a linear setting: a SliderBase with no extent.

#include <string>
#include <utility>

#include "toolkit/widgets/SliderBase.h"

namespace lumo::zaf {

class Slider : public SliderBase {
public:
    static constexpr const char* kTypeName = "Slider";
    Slider(imagecompo::Component* parent, std::string id, std::string styleClass)
        : SliderBase(parent, std::move(id), std::move(styleClass), kTypeName) {}
};

}  // namespace lumo::zaf
