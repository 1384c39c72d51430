#pragma once
// Setting items of the main window's input attachments: the joystick as keys,
// the mouse hider and the screen-saver suppressor. Without the attachment an
// item reads off and ignores writes.

#include <memory>

#include "engine/settings/SettingItemBases.h"
#include "platform/core/WindowJoyToKey.h"
#include "platform/core/WindowMouseHider.h"
#include "platform/core/WindowScreenSaverSuppressor.h"

namespace tov {

class SettingItemGameController final : public SettingItemBool {
public:
    explicit SettingItemGameController(std::shared_ptr<lumo::core::WindowJoyToKey> joyToKey);
    bool getBool() const override;
    void setBool(bool on) override;

private:
    std::shared_ptr<lumo::core::WindowJoyToKey> joyToKey_;
};

class SettingItemMouseHiding final : public SettingItemBool {
public:
    explicit SettingItemMouseHiding(std::shared_ptr<lumo::core::WindowMouseHider> hider);
    bool getBool() const override;
    void setBool(bool on) override;

private:
    std::shared_ptr<lumo::core::WindowMouseHider> hider_;
};

class SettingItemSuppressScreenSaver final : public SettingItemBool {
public:
    explicit SettingItemSuppressScreenSaver(std::shared_ptr<lumo::core::WindowScreenSaverSuppressor> suppressor);
    bool getBool() const override;
    void setBool(bool on) override;

private:
    std::shared_ptr<lumo::core::WindowScreenSaverSuppressor> suppressor_;
};

}  // namespace tov
