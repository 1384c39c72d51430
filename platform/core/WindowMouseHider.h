#pragma once
// Hides the cursor after four seconds without movement while the window is in
// full screen and has the focus.

#include <memory>

namespace lumo::core {

class Window;

class WindowMouseHiderImpl {
public:
    virtual ~WindowMouseHiderImpl() = default;
    virtual void setEnabled(bool on) = 0;
    virtual bool isEnabled() = 0;
};

class WindowMouseHider {
public:
    explicit WindowMouseHider(Window& window);
    ~WindowMouseHider();

    void setEnabled(bool on) { impl_->setEnabled(on); }
    bool isEnabled() { return impl_->isEnabled(); }
    WindowMouseHiderImpl* getImpl() const { return impl_.get(); }

private:
    std::unique_ptr<WindowMouseHiderImpl> impl_;
};

}  // namespace lumo::core
