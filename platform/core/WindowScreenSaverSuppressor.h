#pragma once
// Keeps the screen saver and monitor power-off away while enabled.

#include <memory>

namespace lumo::core {

class Window;

class WindowScreenSaverSuppressorImpl {
public:
    virtual ~WindowScreenSaverSuppressorImpl() = default;
    virtual void setEnabled(bool on) = 0;
    virtual bool isEnabled() = 0;
};

class WindowScreenSaverSuppressor {
public:
    explicit WindowScreenSaverSuppressor(Window& window);
    ~WindowScreenSaverSuppressor();

    void setEnabled(bool on) { impl_->setEnabled(on); }
    bool isEnabled() { return impl_->isEnabled(); }

private:
    std::unique_ptr<WindowScreenSaverSuppressorImpl> impl_;
};

}  // namespace lumo::core
