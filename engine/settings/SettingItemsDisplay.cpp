/*
 * Binds the display settings to the window and to the 2D screen's fullscreen settings. The screen
 * mode is a two-entry choice, and the switches are stored under the display setting keys. Each
 * switch reads the whole FullscreenSettings record, changes one flag and writes it back, so the
 * other flags keep their values. Without a window or screen, reads give windowed mode or the
 * record's defaults, and writes are dropped.
 */
#include "engine/settings/SettingItemsDisplay.h"

#include "platform/i18n/TextDomain.h"
#include "platform/text/Utf8.h"
#include "platform/util/DisplaySettings.h"

namespace tov {
namespace {

std::u16string translated(const char16_t* id) { return lumo::i18n::translateW(id); }

// The items of the stored display switches are named as their values.
std::u16string keyName(const char* key) { return lumo::text::utf8ToUtf16(key); }

}  // namespace

std::int32_t SettingItemDisplaySwitch::valueOfStored(std::int32_t stored) const {
    // A stored value is mapped to 0 or 1 through displaySwitchOn before the 0..1 range check, so
    // the stored form need not be a plain 0 or 1.
    return lumo::util::displaySwitchOn(stored) ? 1 : 0;
}

SettingItemScreenMode::SettingItemScreenMode(std::shared_ptr<lumo::core::Window> window)
    : SettingItemChoice(u"ScreenMode", {}, {translated(u"ScreenMode:Window"), translated(u"ScreenMode:Fullscreen")}),
      window_(std::move(window)) {}

std::int32_t SettingItemScreenMode::getValue() const { return window_ && window_->isFullscreen() ? 1 : 0; }

void SettingItemScreenMode::setValue(std::int32_t value) {
    // Index 0 is the window text and index 1 the fullscreen text; any other value is ignored.
    if (!window_ || (value != 0 && value != 1)) return;
    window_->setFullscreen(value == 1);
}

SettingItemNoChangeDisplayMode::SettingItemNoChangeDisplayMode(
    std::shared_ptr<lumo::screen2d::Screen2DByWindow> screen)
    : SettingItemDisplaySwitch(keyName(lumo::util::kNoChangeDisplayModeKey), {}), screen_(std::move(screen)) {}

bool SettingItemNoChangeDisplayMode::getBool() const {
    const lumo::screen2d::FullscreenSettings settings =
        screen_ ? screen_->getFullscreenSettings() : lumo::screen2d::FullscreenSettings{};
    // The switch is the inverse of changeDisplayMode: on means the display mode is left unchanged
    // in fullscreen.
    return !settings.changeDisplayMode;
}

void SettingItemNoChangeDisplayMode::setBool(bool on) {
    if (!screen_) return;
    lumo::screen2d::FullscreenSettings settings = screen_->getFullscreenSettings();
    settings.changeDisplayMode = !on;
    screen_->setFullscreenSettings(settings);  // no repaint: the fit flags stay
}

SettingItemFitScreenInFullscreenMode::SettingItemFitScreenInFullscreenMode(
    std::shared_ptr<lumo::screen2d::Screen2DByWindow> screen)
    : SettingItemDisplaySwitch(keyName(lumo::util::kFitScreenInFullscreenModeKey), {}), screen_(std::move(screen)) {}

bool SettingItemFitScreenInFullscreenMode::getBool() const {
    return screen_ ? screen_->getFullscreenSettings().fitInFullscreen
                   : lumo::screen2d::FullscreenSettings{}.fitInFullscreen;
}

void SettingItemFitScreenInFullscreenMode::setBool(bool on) {
    if (!screen_) return;
    lumo::screen2d::FullscreenSettings settings = screen_->getFullscreenSettings();
    settings.fitInFullscreen = on;
    screen_->setFullscreenSettings(settings);
}

SettingItemWindowResizable::SettingItemWindowResizable(std::shared_ptr<lumo::core::Window> window,
                                                       std::shared_ptr<lumo::screen2d::Screen2DByWindow> screen)
    : SettingItemDisplaySwitch(keyName(lumo::util::kWindowResizableKey), {}),
      window_(std::move(window)),
      screen_(std::move(screen)) {}

void SettingItemWindowResizable::setBool(bool on) {
    if (!screen_ || !window_) return;
    lumo::screen2d::FullscreenSettings settings = screen_->getFullscreenSettings();
    settings.fitInWindow = on;
    screen_->setFullscreenSettings(settings);
    if (on) {
        // The normal client size is read before the window becomes resizable and applied again
        // afterwards.
        const lumo::core::WindowSize size = window_->getNormalClientSize();
        window_->setResizable(true);
        window_->setClientSize(size.width, size.height);
    } else {
        // A maximized window is restored before it stops being resizable, then its client size is
        // restored.
        if (window_->isMaximized()) window_->restore();
        window_->setResizable(false);
        window_->restoreClientSize();
    }
    // Written last, after both the screen and the window have changed; a missing screen or window
    // leaves it as it was.
    resizable_ = on;
}

}  // namespace tov
