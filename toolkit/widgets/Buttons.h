#pragma once
// The concrete buttons. A push button only acts; a toggle button flips its
// selection on the press and acts on the release; a radio button becomes
// selected on a completed click or on Enter, and never clears itself.

#include <string>
#include <utility>

#include "toolkit/widgets/AbstractButton.h"

namespace lumo::zaf {

class PushButton : public AbstractButton {
public:
    static constexpr const char* kTypeName = "PushButton";
    PushButton(imagecompo::Component* parent, std::string id, std::string styleClass)
        : AbstractButton(parent, std::move(id), std::move(styleClass), kTypeName) {}
};

class ToggleButton : public AbstractButton {
public:
    static constexpr const char* kTypeName = "ToggleButton";
    ToggleButton(imagecompo::Component* parent, std::string id, std::string styleClass)
        : AbstractButton(parent, std::move(id), std::move(styleClass), kTypeName) {}

    void mouseLeftButtonDown(imagecompo::RoutedMouseEventArgs& args) override;
    void keyPressed(const imagecompo::KeyEvent& event) override;
};

class RadioButton : public AbstractButton {
public:
    static constexpr const char* kTypeName = "RadioButton";
    RadioButton(imagecompo::Component* parent, std::string id, std::string styleClass)
        : AbstractButton(parent, std::move(id), std::move(styleClass), kTypeName) {}

    void mouseLeftButtonUp(imagecompo::RoutedMouseEventArgs& args) override;
    void keyPressed(const imagecompo::KeyEvent& event) override;
};

}  // namespace lumo::zaf
