// The game's built-in look, painted at 640 x 480 and compared with committed
// pictures (VELMARIN_UPDATE_GOLDEN=1 rewrites them after a deliberate change).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/SimdSwitch.h"
#include "tests/toolkit/BuiltInSheetFixture.h"
#include "toolkit/dialogs/InputStringWindowZaf.h"
#include "toolkit/dialogs/MessageBoxBase.h"
#include "toolkit/dialogs/MessageBoxFactoryZaf.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/DropDownList.h"
#include "toolkit/widgets/EditBox.h"
#include "toolkit/widgets/Frame.h"
#include "toolkit/widgets/ListBox.h"
#include "toolkit/widgets/Panel.h"
#include "toolkit/widgets/Slider.h"
#include "toolkit/widgets/TextLabel.h"

namespace lumo::zaf {
namespace {

using velmarin::test::expectGoldenCanvas;

// A widget made under parent, held by the tree alone.
template <class T, class... Args>
T* make(imagecompo::Component* parent, Args&&... args) {
    auto* widget = new T(parent, std::forward<Args>(args)...);
    widget->release();
    // Made visible at once, so paint() draws it without each test switching it on.
    widget->setVisible(true);
    return widget;
}

class BuiltInSheetRenderTest : public velmarin::test::BuiltInSheetFixture {
protected:
    // The factory builds the box under root_, and the caller keeps the returned box alive until
    // after the picture is compared.
    std::unique_ptr<tov::MessageBoxBase> showBox(const std::u16string& text, std::int32_t flags) {
        tov::MessageBoxFactoryZaf factory(&root_);
        auto box = factory.create(text, flags);
        box->show();
        return box;
    }

    // Drawn with the portable paths: the same pictures on every processor.
    velmarin::test::SimdSwitch portable_{false};
};

TEST_F(BuiltInSheetRenderTest, OkBox) {
    const auto box = showBox(u"The game was saved.", tov::MessageBoxBase::kOk);
    // paint() applies pending changes and pumps before drawing, so the box is captured at its
    // settled layout.
    expectGoldenCanvas("builtin_msgbox_ok.png", *paint());
}

TEST_F(BuiltInSheetRenderTest, YesNoBox) {
    // The newline gives the box a two-line message.
    const auto box = showBox(u"Return to the title screen?\nProgress since the last save will be lost.",
                             tov::MessageBoxBase::kYesNo);
    expectGoldenCanvas("builtin_msgbox_yesno.png", *paint());
}

TEST_F(BuiltInSheetRenderTest, TextInputWindow) {
    auto* window = new tov::InputStringWindowZaf(&root_, u"Enter the heroine's name:", 20);
    window->getEditBox()->setText(u"Kaede Mizuhara");
    // The name set above shows in the edit box when the window is painted.
    window->open(false);
    expectGoldenCanvas("builtin_text_input.png", *paint());
    // Released only after the picture is compared, so the window stays in the tree while it is
    // painted.
    window->release();
}

// A frame with every control of the sheet: a drop-down, a slider, check
// boxes and radio buttons in each state, and a list box with its bar.
TEST_F(BuiltInSheetRenderTest, Controls) {
    auto* frame = new Frame(&root_, "", "");
    make<TextLabel>(frame, "", "")->setText(u"Settings");

    auto* top = make<Panel>(frame, "", "");
    auto* drop = make<DropDownList>(top, "", "");
    for (const char16_t* item : {u"Windowed", u"Full screen", u"Borderless"}) drop->addItem(item);
    // Index 1 makes the second item the shown choice.
    drop->setSelectedIndex(1);
    auto* slider = make<Slider>(top, "", "");
    slider->setMaximum(100);
    // 65 of a maximum of 100.
    slider->setValue(65, true);

    auto* checks = make<Panel>(frame, "", "");
    auto* on = make<ToggleButton>(checks, "", "");
    on->setText(u"Skip read text");
    // The three toggles cover selected, plain and disabled, and the radio buttons below repeat
    // those three states.
    on->getModel().setSelected(true);
    make<ToggleButton>(checks, "", "")->setText(u"Auto mode");
    auto* off = make<ToggleButton>(checks, "", "");
    off->setText(u"Voice");
    off->getModel().setEnabled(false);

    auto* radios = make<Panel>(frame, "", "");
    make<RadioButton>(radios, "", "")->setText(u"Slow");
    auto* chosen = make<RadioButton>(radios, "", "");
    chosen->setText(u"Normal");
    chosen->getModel().setSelected(true);
    auto* fast = make<RadioButton>(radios, "", "");
    fast->setText(u"Fast");
    fast->getModel().setEnabled(false);

    auto* list = make<ListBox>(frame, "", "");
    for (const char16_t* item : {u"Chapter 1: Arrival", u"Chapter 2: The Lighthouse", u"Chapter 3: Letters",
                                 u"Chapter 4: Low Tide", u"Chapter 5: The Festival", u"Chapter 6: Fog",
                                 u"Chapter 7: Departure", u"Chapter 8: Return", u"Epilogue"})
        list->addItem(item);
    // The third chapter is selected.
    list->setSelectedIndex(2);

    frame->open(false);
    // Pack sizes the frame to its children; centring afterwards uses that packed size within the
    // 640 x 480 root.
    frame->pack();
    frame->centerInParent();
    expectGoldenCanvas("builtin_controls.png", *paint());
    // Released only after painting, as in the text-input test.
    frame->release();
}

}  // namespace
}  // namespace lumo::zaf
