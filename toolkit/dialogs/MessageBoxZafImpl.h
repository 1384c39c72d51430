#pragma once
// The window of a toolkit message box: the text over a panel of buttons, an
// OK button or Yes and No. While open it holds a mouse capture that lets its
// children have their presses, so a press anywhere else reaches the box.
// A button, the "Basic.Enter" and "Basic.Escape" actions of the current key
// bindings and a right press decide the result and close the box.

#include <cstdint>
#include <string>

#include "platform/core/ActionListener.h"
#include "screen/compo/KeyListener.h"
#include "screen/compo/RoutedMouseEventListener.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/Frame.h"
#include "toolkit/widgets/Panel.h"
#include "toolkit/widgets/TextLabel.h"

namespace tov {

class MessageBoxZafImpl : public lumo::zaf::Frame,
                          public lumo::core::ActionListener,
                          public lumo::imagecompo::KeyListener,
                          public lumo::imagecompo::RoutedMouseEventListener {
public:
    MessageBoxZafImpl(lumo::imagecompo::Component* parent, const std::u16string& text, std::int32_t flags);

    void open(bool takeFocus) override;
    void close() override;

    std::int32_t getResult() const { return result_; }
    lumo::zaf::TextLabel* getTextLabel() const { return label_; }
    lumo::zaf::PushButton* getButton(const std::string& id) const;

    void actionPerformed(const lumo::core::ActionEvent& event) override;
    bool keyEvent(const lumo::imagecompo::KeyEvent& event) override;
    void keyPressed(const lumo::imagecompo::KeyEvent& event) override;
    void mouseRightButtonDown(lumo::imagecompo::RoutedMouseEventArgs& args) override;

private:
    bool isOpen() { return isVisible() && isClosable(); }
    lumo::zaf::PushButton* addButton(const char* id, const char* caption, std::int32_t code);
    // Takes the button's code as the result and closes; nothing without button.
    void decide(lumo::zaf::PushButton* button);
    std::int32_t codeOf(const lumo::zaf::PushButton* button) const;

    lumo::zaf::TextLabel* label_ = nullptr;
    lumo::zaf::Panel* panel_ = nullptr;
    lumo::zaf::PushButton* okButton_ = nullptr;
    lumo::zaf::PushButton* yesButton_ = nullptr;
    lumo::zaf::PushButton* noButton_ = nullptr;
    lumo::zaf::PushButton* enterButton_ = nullptr;
    lumo::zaf::PushButton* escapeButton_ = nullptr;
    std::int32_t result_ = 0;
};

}  // namespace tov
