#pragma once
// The toolkit's window. A frame is created hidden under its parent, opened
// (shown and, on request, focused) any number of times and closed once:
// closing gives up the focus and the mouse capture, hides the frame, takes it
// out of the tree and queues one closed event to every frame listener.
//
// While the frame itself holds the focus and none of its widgets does, a
// focus key brings the focus onto its first widget, or its last for up, left
// and End.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/EventMessage.h"
#include "screen/compo/KeyListener.h"
#include "toolkit/component/UIComponentWithBG.h"
#include "toolkit/widgets/FrameView.h"

namespace lumo::zaf {

class Frame;

struct FrameEvent {
    enum Kind : int { kClosed = 0 };

    Frame* source = nullptr;
    int kind = kClosed;
};

class Frame : public UIComponentWithBG {
public:
    static constexpr const char* kTypeName = "Frame";

    Frame(imagecompo::Component* parent, std::string id, std::string styleClass);
    ~Frame() override;

    void paintSelf(screen2d::Canvas& canvas) override;
    // Draws through text renderers, shapes or state of its own that are not made
    // for several threads at once: its areas are painted on one thread.
    bool paintsInBands() const override { return false; }
    Size getPreferredSize() override;

    virtual void open(bool takeFocus);
    virtual void close();

    void setView(std::shared_ptr<FrameView> view);
    const std::shared_ptr<FrameView>& getView() const { return view_; }
    bool isClosable() const { return closable_; }

    // The receiver must be a message listener, so its queued events die with
    // it. A second registration of the same receiver and function is ignored.
    template <class Receiver>
    void addFrameListener(Receiver* receiver, void (Receiver::*function)(const FrameEvent&)) {
        addFrameListener(std::make_unique<core::MemFun1InvokerImpl<Receiver, FrameEvent>>(receiver, function));
    }

private:
    class FrameKeyListener : public imagecompo::KeyListener {
    public:
        explicit FrameKeyListener(Frame& frame) : frame_(frame) {}
        void keyPressed(const imagecompo::KeyEvent& event) override;
        bool keyEvent(const imagecompo::KeyEvent& event) override { return frame_.isFocusKey(event); }

    private:
        Frame& frame_;
    };

    void addFrameListener(std::unique_ptr<core::MemFun1InvokerBase<FrameEvent>> invoker);
    void releaseView();

    std::shared_ptr<FrameView> view_;
    bool closable_ = true;
    std::vector<std::unique_ptr<core::MemFun1InvokerBase<FrameEvent>>> frameListeners_;
    FrameKeyListener keyListener_{*this};
};

}  // namespace lumo::zaf
