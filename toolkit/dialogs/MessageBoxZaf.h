#pragma once
// A message box built with the toolkit. Once its window has closed, every
// listener gets one posted MessageBoxEvent with the result; a listener
// destroyed before then gets nothing. The box is meant for one showing.

#include <cstdint>
#include <string>

#include "platform/core/EventMessage.h"
#include "platform/core/MessageListener.h"
#include "toolkit/dialogs/MessageBoxBase.h"
#include "toolkit/dialogs/MessageBoxZafImpl.h"

namespace tov {

class MessageBoxZaf : public MessageBoxBase, public lumo::core::MessageListener {
public:
    MessageBoxZaf(lumo::imagecompo::Component* parent, const std::u16string& text, std::int32_t flags);
    ~MessageBoxZaf() override;

    // Opens the window and gives it the focus.
    void show() override;
    using MessageBoxBase::addListener;
    void addListener(const lumo::core::MemFun1InvokerBase<MessageBoxEvent>& invoker) override;
    std::int32_t getResult() override { return frame_.getResult(); }

    MessageBoxZafImpl& getFrame() { return frame_; }

private:
    void frameClosed(const lumo::zaf::FrameEvent& event);

    MessageBoxZafImpl frame_;
    lumo::core::MemFunInvokerVector<MessageBoxEvent> listeners_;
};

}  // namespace tov
