/*
 * Implements the three input switches by forwarding to the window attachment each item holds. A
 * null attachment reads as off, and writes to it are dropped.
 */
#include "engine/settings/SettingItemsInput.h"

namespace tov {

SettingItemGameController::SettingItemGameController(std::shared_ptr<lumo::core::WindowJoyToKey> joyToKey)
    : SettingItemBool(u"UseGameController", {}), joyToKey_(std::move(joyToKey)) {}

bool SettingItemGameController::getBool() const { return joyToKey_ && joyToKey_->isEnabled(); }

void SettingItemGameController::setBool(bool on) {
    // Leaves the attachment alone when it is null or already in the requested state, so setEnabled
    // runs only on a real change. The other two items always forward the write.
    if (!joyToKey_ || joyToKey_->isEnabled() == on) return;
    joyToKey_->setEnabled(on);
}

SettingItemMouseHiding::SettingItemMouseHiding(std::shared_ptr<lumo::core::WindowMouseHider> hider)
    : SettingItemBool(u"HideMouseCursor", {}), hider_(std::move(hider)) {}

bool SettingItemMouseHiding::getBool() const { return hider_ && hider_->isEnabled(); }

void SettingItemMouseHiding::setBool(bool on) {
    if (hider_) hider_->setEnabled(on);
}

SettingItemSuppressScreenSaver::SettingItemSuppressScreenSaver(
    std::shared_ptr<lumo::core::WindowScreenSaverSuppressor> suppressor)
    : SettingItemBool(u"SuppressScreenSaver", {}), suppressor_(std::move(suppressor)) {}

bool SettingItemSuppressScreenSaver::getBool() const { return suppressor_ && suppressor_->isEnabled(); }

void SettingItemSuppressScreenSaver::setBool(bool on) {
    if (suppressor_) suppressor_->setEnabled(on);
}

}  // namespace tov
