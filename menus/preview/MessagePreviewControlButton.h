#pragma once
// The Test button of a manual-mode message preview: command 0 plays the
// sample once, command 1 twice, each press restarting the pass.

#include <cstdint>
#include <string>

#include "platform/core/ActionListener.h"
#include "toolkit/widgets/Buttons.h"

namespace tov {

class MessagePreviewControlButton : public lumo::zaf::PushButton, public lumo::core::ActionListener {
public:
    static constexpr std::int32_t kCommandOnce = 0;
    static constexpr std::int32_t kCommandTwice = 1;

    // Listens to its own actions; owner (not owned) is searched for the
    // preview it drives.
    MessagePreviewControlButton(lumo::imagecompo::Component* parent, std::string id, std::string styleClass);

    void setOwner(lumo::imagecompo::Component* owner) { owner_ = owner; }
    void actionPerformed(const lumo::core::ActionEvent& event) override;

private:
    lumo::imagecompo::Component* owner_ = nullptr;
};

}  // namespace tov
