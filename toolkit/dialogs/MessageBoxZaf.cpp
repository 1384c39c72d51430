#include "toolkit/dialogs/MessageBoxZaf.h"

namespace tov {

MessageBoxZaf::MessageBoxZaf(lumo::imagecompo::Component* parent, const std::u16string& text, std::int32_t flags)
    : frame_(parent, text, flags) {
    frame_.addFrameListener(this, &MessageBoxZaf::frameClosed);
}

// The frame, a member, leaves its parent as it is destroyed; the messages
// still queued for this box die with its listener base.
MessageBoxZaf::~MessageBoxZaf() { listeners_.clear(); }

void MessageBoxZaf::show() { frame_.open(true); }

void MessageBoxZaf::addListener(const lumo::core::MemFun1InvokerBase<MessageBoxEvent>& invoker) {
    listeners_.add(invoker);
}

void MessageBoxZaf::frameClosed(const lumo::zaf::FrameEvent& event) {
    if (event.source != &frame_) return;
    listeners_.post(MessageBoxEvent{0, frame_.getResult()});
}

}  // namespace tov
