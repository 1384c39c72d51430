#pragma once
// A program's main window: a platform-neutral object forwarding to its
// implementation.

#include <memory>

namespace lumo::core {

class WindowSdlRawListener;

class WindowPlatformImpl {
public:
    virtual ~WindowPlatformImpl() = default;
    virtual void show() = 0;
    virtual void destroy() = 0;
    // Adds a listener of the platform window's raw messages; false when this
    // implementation is not a platform window.
    virtual bool addRawListener(WindowSdlRawListener* listener) = 0;
};

class Window {
public:
    explicit Window(std::unique_ptr<WindowPlatformImpl> impl) : impl_(std::move(impl)) {}
    virtual ~Window() = default;

    virtual void show() { impl_->show(); }
    virtual void destroy() { impl_->destroy(); }

    WindowPlatformImpl* getImpl() const { return impl_.get(); }

private:
    std::unique_ptr<WindowPlatformImpl> impl_;
};

}  // namespace lumo::core
