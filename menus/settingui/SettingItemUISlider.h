#pragma once
// A linear setting as a slider "slider_" + key between the translated
// captions of the two ends. A range of 1000 or more steps by a hundredth of
// it, rounded down to tens (0..10000: 100), a smaller range by 1; a page is
// two steps.

#include <cstdint>

#include "menus/settingui/SettingItemUI.h"
#include "platform/core/ActionListener.h"

namespace lumo::zaf {
class Slider;
}

namespace tov {

class SettingItemUISlider : public SettingItemUI, public lumo::core::ChangeListener {
public:
    SettingItemUISlider(lumo::imagecompo::Component* parent, std::string id, std::string styleClass,
                        SettingItem& item, SettingItemValueChangedCallback* callback);
    ~SettingItemUISlider() override;

    void reload() override;
    void stateChanged(const lumo::core::ChangeEvent& event) override;

    lumo::zaf::Slider& getSlider() const { return *slider_; }

    // The unit step of a range.
    static std::int32_t unitStepOf(std::int32_t minimum, std::int32_t maximum);

private:
    lumo::zaf::Slider* slider_ = nullptr;
};

}  // namespace tov
