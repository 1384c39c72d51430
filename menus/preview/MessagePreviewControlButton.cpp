/*
 * A push button that listens to its own model's actions. For command 0 or 1 it finds the first
 * message preview panel under its owner and restarts that preview with one or two passes.
 */
#include "menus/preview/MessagePreviewControlButton.h"

#include <utility>

#include "menus/preview/MessagePreviewPanel.h"

namespace tov {
namespace {

// Depth first, the component itself before its children.
MessagePreviewPanel* findPreview(lumo::imagecompo::Component* component) {
    // A null owner, or one not set yet, finds nothing.
    if (!component) return nullptr;
    if (auto* preview = dynamic_cast<MessagePreviewPanel*>(component)) return preview;
    for (std::size_t i = 0; i < component->getChildCount(); ++i)
        if (MessagePreviewPanel* found = findPreview(component->getChild(i))) return found;
    return nullptr;
}

}  // namespace

MessagePreviewControlButton::MessagePreviewControlButton(lumo::imagecompo::Component* parent, std::string id,
                                                         std::string styleClass)
    : PushButton(parent, std::move(id), std::move(styleClass)) {
    getModel().addActionListener(this);
}

void MessagePreviewControlButton::actionPerformed(const lumo::core::ActionEvent& event) {
    if (event.value1 != kCommandOnce && event.value1 != kCommandTwice) return;
    MessagePreviewPanel* preview = findPreview(owner_);
    if (!preview) return;
    // The repeat count counts passes after the current one, so Twice sets 1 and Once sets 0.
    preview->setRepeatCount(event.value1 == kCommandTwice ? 1 : 0);
    // Stopping first cancels any running timer before start schedules a new one; start(0) begins
    // typing with no delay.
    if (preview->isRunning()) preview->stop();
    preview->start(0);
}

}  // namespace tov
