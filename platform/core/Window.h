/*
 * Declares WindowPlatformImpl, the abstract set of operations a windowing backend implements, and
 * Window. Window owns one implementation through a unique_ptr, forwards each of its own virtual
 * methods to the matching pure virtual, and adds a name-keyed map of std::any attachments. Code
 * builds a Window from makePlatformWindow() or another implementation, then configures and shows
 * it through Window; a subclass can override a single forwarder to intercept one call. WindowSize
 * and WindowPoint are plain value pairs returned by the size and position queries.
 */
#pragma once
// A program's main window: a platform-neutral object forwarding every
// operation to its implementation, plus named attachments (the input objects)
// that other parts of the program look up.

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace lumo::core {

// Only named here, never defined, since addRawListener takes it by pointer.
class WindowSdlRawListener;
// Forward-declared so that WindowPlatformImpl::setOwner can take a Window by reference before its
// definition.
class Window;

struct WindowSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    // The defaulted comparison is member-wise, so {640, 480} equals only a size with width 640 and
    // height 480.
    bool operator==(const WindowSize&) const = default;
};

struct WindowPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const WindowPoint&) const = default;
};

class WindowPlatformImpl {
public:
    // Virtual, so Window's unique_ptr can destroy a backend through this base.
    virtual ~WindowPlatformImpl() = default;
    virtual void setTitle(const std::u16string& title) = 0;
    virtual void setOverlappedStyle() = 0;
    virtual void setFixedFrameStyle() = 0;
    virtual void setResizable(bool on) = 0;
    virtual void setPopupStyle() = 0;
    virtual void setMinimizeBox(bool on) = 0;
    virtual void setMaximizeBox(bool on) = 0;
    virtual void setDefaultPosition() = 0;
    virtual void setCenteredPosition() = 0;
    virtual void setPosition(std::int32_t x, std::int32_t y) = 0;
    virtual void setDefaultSize() = 0;
    virtual void setClientSize(std::int32_t width, std::int32_t height) = 0;
    virtual void setWindowSize(std::int32_t width, std::int32_t height) = 0;
    virtual void setOwner(const Window& owner) = 0;
    virtual void setWhiteBackground() = 0;
    virtual void setIcon(const std::u16string& resourceName) = 0;
    virtual bool hasFixedClientSize() = 0;
    virtual void setFixedClientSize(std::int32_t width, std::int32_t height) = 0;
    virtual WindowSize getClientSize() = 0;
    virtual WindowSize getNormalClientSize() = 0;
    virtual WindowSize getCurrentClientSize() = 0;
    virtual void restoreClientSize() = 0;
    virtual WindowPoint getNormalPosition() = 0;
    virtual WindowPoint getWindowPosition() = 0;
    virtual bool isResizable() = 0;
    virtual bool isMaximized() = 0;
    virtual bool isMinimized() = 0;
    virtual bool setFullscreen(bool on) = 0;
    virtual bool isFullscreen() = 0;
    virtual bool getFullscreen() = 0;
    virtual void setClassName(const std::u16string& name) = 0;
    virtual bool create() = 0;
    virtual void setMaximizeOnShow() = 0;
    virtual void show() = 0;
    virtual void showDefault() = 0;
    virtual void maximize() = 0;
    virtual void restore() = 0;
    virtual void destroy() = 0;
    virtual void activate() = 0;
    virtual bool hasFocus() = 0;

    // Adds a listener of the platform window's raw messages; false when this
    // implementation is not a platform window.
    virtual bool addRawListener(WindowSdlRawListener* listener) = 0;
    // Unlike the rest, this has a default body, so an implementation that refuses listeners in
    // addRawListener need not override it.
    virtual void removeRawListener(WindowSdlRawListener*) {}
};

class Window {
public:
    // Takes ownership of impl. Each forwarder below dereferences impl_ without a check, so impl
    // must not be null.
    explicit Window(std::unique_ptr<WindowPlatformImpl> impl) : impl_(std::move(impl)) {}
    // Not copyable, since a copy would need a second owner for the one implementation object.
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    virtual ~Window() = default;

    virtual void setTitle(const std::u16string& title) { impl_->setTitle(title); }
    virtual void setOverlappedStyle() { impl_->setOverlappedStyle(); }
    virtual void setFixedFrameStyle() { impl_->setFixedFrameStyle(); }
    virtual void setResizable(bool on) { impl_->setResizable(on); }
    virtual void setPopupStyle() { impl_->setPopupStyle(); }
    virtual void setMinimizeBox(bool on) { impl_->setMinimizeBox(on); }
    virtual void setMaximizeBox(bool on) { impl_->setMaximizeBox(on); }
    virtual void setDefaultPosition() { impl_->setDefaultPosition(); }
    virtual void setCenteredPosition() { impl_->setCenteredPosition(); }
    virtual void setPosition(std::int32_t x, std::int32_t y) { impl_->setPosition(x, y); }
    virtual void setDefaultSize() { impl_->setDefaultSize(); }
    virtual void setClientSize(std::int32_t w, std::int32_t h) { impl_->setClientSize(w, h); }
    virtual void setWindowSize(std::int32_t w, std::int32_t h) { impl_->setWindowSize(w, h); }
    // Passes the owner Window itself, not its implementation; an implementation can reach the
    // other window's backend through getImpl.
    virtual void setOwner(const Window& owner) { impl_->setOwner(owner); }
    virtual void setWhiteBackground() { impl_->setWhiteBackground(); }
    virtual void setIcon(const std::u16string& resourceName) { impl_->setIcon(resourceName); }
    virtual bool hasFixedClientSize() { return impl_->hasFixedClientSize(); }
    virtual void setFixedClientSize(std::int32_t w, std::int32_t h) { impl_->setFixedClientSize(w, h); }
    virtual WindowSize getClientSize() { return impl_->getClientSize(); }
    virtual WindowSize getNormalClientSize() { return impl_->getNormalClientSize(); }
    virtual WindowSize getCurrentClientSize() { return impl_->getCurrentClientSize(); }
    virtual void restoreClientSize() { impl_->restoreClientSize(); }
    virtual WindowPoint getNormalPosition() { return impl_->getNormalPosition(); }
    virtual WindowPoint getWindowPosition() { return impl_->getWindowPosition(); }
    virtual bool isResizable() { return impl_->isResizable(); }
    virtual bool isMaximized() { return impl_->isMaximized(); }
    virtual bool isMinimized() { return impl_->isMinimized(); }
    virtual bool setFullscreen(bool on) { return impl_->setFullscreen(on); }
    virtual bool isFullscreen() { return impl_->isFullscreen(); }
    virtual bool getFullscreen() { return impl_->getFullscreen(); }
    virtual void setClassName(const std::u16string& name) { impl_->setClassName(name); }
    // Returns the implementation's result unchanged; the Window keeps no record of whether
    // creation succeeded.
    virtual bool create() { return impl_->create(); }
    virtual void setMaximizeOnShow() { impl_->setMaximizeOnShow(); }
    virtual void show() { impl_->show(); }
    virtual void showDefault() { impl_->showDefault(); }
    virtual void maximize() { impl_->maximize(); }
    virtual void restore() { impl_->restore(); }
    virtual void destroy() { impl_->destroy(); }
    virtual void activate() { impl_->activate(); }
    virtual bool hasFocus() { return impl_->hasFocus(); }

    // A non-owning pointer, valid only while this Window lives, because impl_ destroys the
    // implementation with the Window.
    WindowPlatformImpl* getImpl() const { return impl_.get(); }

    // The input objects of the window by name ("WindowKeyboard", "WindowMouse"
    // ...), each value a shared pointer to the attachment.
    std::map<std::string, std::any>& attachments() { return attachments_; }

    // Stores the object under the name, replacing (and releasing) an earlier
    // one. Lookups by type see it as a std::shared_ptr<T>.
    template <class T>
    void setAttachment(const std::string& name, std::shared_ptr<T> object) {
        // std::any keeps the exact type shared_ptr<T>, so the entry is found later only by
        // findAttachment<T> with the same T. A shared_ptr to a base or derived class does not
        // match.
        attachments_[name] = std::move(object);
    }

    // The first attachment (in name order) held as a std::shared_ptr<T>; empty
    // when there is none.
    template <class T>
    std::shared_ptr<T> findAttachment() const {
        for (const auto& [name, value] : attachments_)
            if (const auto* held = std::any_cast<std::shared_ptr<T>>(&value)) return *held;
        return {};
    }

private:
    // Declared before attachments_, so it is destroyed after them: the attachments are released
    // while the backend still exists.
    std::unique_ptr<WindowPlatformImpl> impl_;
    std::map<std::string, std::any> attachments_;
};

// A window of the platform's windowing system (the SDL backend's WindowSdl).
std::unique_ptr<WindowPlatformImpl> makePlatformWindow();

}  // namespace lumo::core
