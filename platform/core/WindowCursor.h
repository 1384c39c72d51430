#pragma once
// The mouse cursor shown over a window: the system's standard shapes, colour
// cursors from the program's embedded "CURSOR" resources, and the choice of
// the one shown.
//
// A cursor resource is a 32-bit BMP whose alpha channel is its coverage; the
// two reserved words of its file header hold the hot spot's x and y.

#include <cstdint>
#include <memory>
#include <string_view>

namespace lumo::core {

class Window;

// One loaded cursor; it lives as long as the implementation that loaded it.
class Cursor {
public:
    virtual ~Cursor() = default;
};

// The standard shapes, numbered as the scenario numbers its cursors 0 to 10.
enum class SystemCursor : std::int32_t {
    kArrow = 0,
    kCross = 1,
    kHand = 2,
    kIBeam = 3,
    kWait = 4,
    kHelp = 5,
    kSizeAll = 6,
    kSizeNeSw = 7,
    kSizeNS = 8,
    kSizeNwSe = 9,
    kSizeWE = 10,
};

class WindowCursorImpl {
public:
    virtual ~WindowCursorImpl() = default;
    // Null when the system has no such shape.
    virtual const Cursor* loadSystemCursor(SystemCursor shape) = 0;
    // Null when there is no such resource or it is not a usable cursor.
    virtual const Cursor* loadResourceCursor(std::string_view name) = 0;
    // Null shows the system's default arrow.
    virtual void setCursor(const Cursor* cursor) = 0;
};

class WindowCursor {
public:
    // Cursors of the platform's windowing system.
    explicit WindowCursor(Window& window);
    explicit WindowCursor(std::unique_ptr<WindowCursorImpl> impl) : impl_(std::move(impl)) {}
    ~WindowCursor();

    const Cursor* loadSystemCursor(SystemCursor shape) { return impl_->loadSystemCursor(shape); }
    const Cursor* loadResourceCursor(std::string_view name) { return impl_->loadResourceCursor(name); }
    void setCursor(const Cursor* cursor) { impl_->setCursor(cursor); }
    WindowCursorImpl* getImpl() const { return impl_.get(); }

private:
    std::unique_ptr<WindowCursorImpl> impl_;
};

}  // namespace lumo::core
