#pragma once
// The window in which the player types a line of text (a name, say): a
// prompt, an edit box of limited length and an OK button. While open it holds
// the focus and a mouse capture that lets its children have their presses.
// OK, "Basic.Enter" and "Basic.Escape" close it alike; its owner hears of the
// closing through the frame's close event and reads the text then.

#include <cstdint>
#include <string>

#include "platform/core/ActionListener.h"
#include "screen/compo/KeyListener.h"
#include "toolkit/widgets/Buttons.h"
#include "toolkit/widgets/EditBox.h"
#include "toolkit/widgets/Frame.h"
#include "toolkit/widgets/Panel.h"
#include "toolkit/widgets/TextLabel.h"

namespace tov {

class InputStringWindowZaf : public lumo::zaf::Frame,
                             public lumo::core::ActionListener,
                             public lumo::imagecompo::KeyListener {
public:
    InputStringWindowZaf(lumo::imagecompo::Component* parent, const std::u16string& prompt,
                         std::int32_t maxLength);

    // Sizes and centres the window, shows it and puts the focus into the edit
    // box with the caret at the end.
    void open(bool takeFocus) override;
    void close() override;

    std::u16string getText() const { return editBox_ ? editBox_->getText() : std::u16string{}; }
    lumo::zaf::TextLabel* getPromptLabel() const { return promptLabel_; }
    lumo::zaf::EditBox* getEditBox() const { return editBox_; }
    lumo::zaf::PushButton* getOkButton() const { return okButton_; }

    void actionPerformed(const lumo::core::ActionEvent& event) override;
    bool keyEvent(const lumo::imagecompo::KeyEvent& event) override;
    void keyPressed(const lumo::imagecompo::KeyEvent& event) override;

private:
    bool isOpen() { return isVisible() && isClosable(); }
    bool isCloseKey(const lumo::imagecompo::KeyEvent& event) const;

    std::u16string prompt_;
    std::int32_t maxLength_;
    lumo::zaf::TextLabel* promptLabel_ = nullptr;
    lumo::zaf::Panel* body_ = nullptr;
    lumo::zaf::EditBox* editBox_ = nullptr;
    lumo::zaf::PushButton* okButton_ = nullptr;
};

}  // namespace tov
