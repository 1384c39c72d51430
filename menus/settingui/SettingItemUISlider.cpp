/*
 * Shows a linear setting as a slider added to a panel between two captions: first the minimum
 * caption, then the slider, then the maximum caption. The constructor copies the item's range and
 * value into the slider and derives the step sizes. A value change on the slider is written to the
 * item, reload writes the item's value back into the slider, and the destructor unhooks the
 * listener.
 */
#include "menus/settingui/SettingItemUISlider.h"

#include <utility>

#include "engine/settings/SettingItem.h"
#include "image/Rect.h"
#include "platform/i18n/TextDomain.h"
#include "toolkit/widgets/Slider.h"
#include "toolkit/widgets/TextLabel.h"

namespace tov {
namespace {

// The caption is translated before use. A null caption or a null translation shows an empty label
// instead of failing.
void addCaption(lumo::imagecompo::Component* parent, const char* styleClass, const char16_t* caption) {
    auto* label = new lumo::zaf::TextLabel(parent, "", styleClass);
    label->release();  // the parent holds it
    const char16_t* text = caption ? lumo::i18n::translateW(caption) : nullptr;
    label->setText(text ? text : u"");
    label->setVisible(true);
}

}  // namespace

std::int32_t SettingItemUISlider::unitStepOf(std::int32_t minimum, std::int32_t maximum) {
    // The subtraction is done in 64 bits so that even the full 32-bit range cannot overflow.
    const std::int64_t range = std::int64_t{maximum} - minimum;
    // Integer division drops the remainder before scaling. Example: a range of 1500 gives 1 * 10 =
    // 10, and a range of 999 gives 1.
    return range >= 1000 ? lumo::saturateToInt32(range / 1000 * 10) : 1;
}

SettingItemUISlider::SettingItemUISlider(lumo::imagecompo::Component* parent, std::string id,
                                         std::string styleClass, SettingItem& item,
                                         SettingItemValueChangedCallback* callback)
    : SettingItemUI(parent, std::move(id), std::move(styleClass), item, callback) {
    addNameLabel();
    auto* panel = new lumo::zaf::Panel(this, "", "tov-config-setting-item-slider-panel");
    panel->release();  // the widget holds it
    panel->setVisible(true);
    addCaption(panel, "tov-config-setting-item-slider-dec-text", item.getMinCaption());
    slider_ = new lumo::zaf::Slider(panel, "slider_" + item.getKey(), "tov-config-setting-item-slider");
    slider_->release();  // the panel holds it
    slider_->setVisible(true);
    slider_->setMinimum(item.getMin());
    slider_->setMaximum(item.getMax());
    // The listener is attached only after this, so setting the initial value never reports a
    // change back to the item.
    slider_->setValue(item.getValue(), true);
    const std::int32_t unit = unitStepOf(item.getMin(), item.getMax());
    slider_->setUnitStep(unit);
    // The page step is twice the unit step. It is computed in 64 bits and clamped to int32 so that
    // doubling cannot overflow.
    slider_->setBlockStep(lumo::saturateToInt32(std::int64_t{unit} * 2));
    slider_->addChangeListener(this);
    addCaption(panel, "tov-config-setting-item-slider-inc-text", item.getMaxCaption());
}

// slider_ is set in every constructed object, so the listener can be removed without a null check.
SettingItemUISlider::~SettingItemUISlider() { slider_->removeChangeListener(this); }

void SettingItemUISlider::stateChanged(const lumo::core::ChangeEvent& event) {
    // Only value changes from this slider are written to the item; other kinds of slider change
    // and other sources are ignored.
    if (event.source != static_cast<const lumo::zaf::SliderBase*>(slider_) ||
        event.changed != lumo::zaf::SliderBase::kValueChanged)
        return;
    setIntValue(slider_->getValue());
}

void SettingItemUISlider::reload() { slider_->setValue(getItem().getValue(), true); }

}  // namespace tov
