#pragma once
// Setting items of the main window and its screen: window or full screen,
// the full-screen display flags and whether the window may be resized.
// Without the screen (a screen of another kind) the display items report the
// defaults and ignore writes.

#include <memory>

#include "engine/settings/SettingItemBases.h"
#include "platform/core/Window.h"
#include "screen/screen2d/Screen2DByWindow.h"

namespace tov {

class SettingItemScreenMode final : public SettingItemChoice {
public:
    explicit SettingItemScreenMode(std::shared_ptr<lumo::core::Window> window);
    std::int32_t getValue() const override;
    void setValue(std::int32_t value) override;

private:
    std::shared_ptr<lumo::core::Window> window_;
};

// A switch whose stored value the settings tool edits too: both read it as
// lumo::util::displaySwitchOn does.
class SettingItemDisplaySwitch : public SettingItemBool {
public:
    std::int32_t valueOfStored(std::int32_t stored) const override;

protected:
    using SettingItemBool::SettingItemBool;
};

class SettingItemNoChangeDisplayMode final : public SettingItemDisplaySwitch {
public:
    explicit SettingItemNoChangeDisplayMode(std::shared_ptr<lumo::screen2d::Screen2DByWindow> screen);
    bool getBool() const override;
    // Takes effect at the next switch to full screen.
    void setBool(bool on) override;

private:
    std::shared_ptr<lumo::screen2d::Screen2DByWindow> screen_;
};

class SettingItemFitScreenInFullscreenMode final : public SettingItemDisplaySwitch {
public:
    explicit SettingItemFitScreenInFullscreenMode(std::shared_ptr<lumo::screen2d::Screen2DByWindow> screen);
    bool getBool() const override;
    void setBool(bool on) override;

private:
    std::shared_ptr<lumo::screen2d::Screen2DByWindow> screen_;
};

// Keeps the last value written through it (off at first).
class SettingItemWindowResizable final : public SettingItemDisplaySwitch {
public:
    SettingItemWindowResizable(std::shared_ptr<lumo::core::Window> window,
                               std::shared_ptr<lumo::screen2d::Screen2DByWindow> screen);
    bool getBool() const override { return resizable_; }
    void setBool(bool on) override;

private:
    std::shared_ptr<lumo::core::Window> window_;
    std::shared_ptr<lumo::screen2d::Screen2DByWindow> screen_;
    bool resizable_ = false;
};

}  // namespace tov
