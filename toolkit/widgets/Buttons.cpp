/*
 * Each button type runs the base input handler and then changes its model's selection. Toggle
 * flips it on press or Enter; radio only ever sets it, on Enter or on a release that happens while
 * armed.
 */
#include "toolkit/widgets/Buttons.h"

#include "screen/compo/RoutedMouseEvent.h"

namespace lumo::zaf {

void ToggleButton::mouseLeftButtonDown(imagecompo::RoutedMouseEventArgs& args) {
    AbstractButton::mouseLeftButtonDown(args);
    ButtonModel& model = getModel();
    if (model.isEnabled()) model.setSelected(!model.isSelected());
}

void ToggleButton::keyPressed(const imagecompo::KeyEvent& event) {
    AbstractButton::keyPressed(event);
    ButtonModel& model = getModel();
    if (isEnterKey(event) && model.isEnabled()) model.setSelected(!model.isSelected());
}

void RadioButton::mouseLeftButtonUp(imagecompo::RoutedMouseEventArgs& args) {
    args.handled = true;
    ButtonModel& model = getModel();
    // Read before setPressed(false), so the check sees the armed state as it was at the release.
    const bool wasArmed = model.isArmed();
    model.setPressed(false);
    if (model.isEnabled() && wasArmed) model.setSelected(true);
}

void RadioButton::keyPressed(const imagecompo::KeyEvent& event) {
    AbstractButton::keyPressed(event);
    ButtonModel& model = getModel();
    if (isEnterKey(event) && model.isEnabled()) model.setSelected(true);
}

}  // namespace lumo::zaf
