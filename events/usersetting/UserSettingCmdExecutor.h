#pragma once
// The scenario's view of the player's settings, by id: command 0xb8 reads
// whether a setting exists, its kind and its value into variables, 0xb9
// writes a value through the setting (which applies its own range). Integer
// settings (choice, linear, on/off) and string settings (string list, font
// name) are kept apart: a value of the wrong group is never read or written.
// Every command completes at once and never fails.
//
// initUserSettingFunctions registers two natives that read an integer or a
// string setting inside expressions, with the same fallbacks.

#include <cstdint>
#include <memory>
#include <string>

#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class NativeFunctionManager;
class SettingItem;
class UserSettingManager;
class VariableManager;

// The kind as the scenario sees it: -1 no setting, 0 an integer setting,
// 1 a string setting, -2 a setting of any other kind.
std::int32_t userSettingKindCode(const SettingItem* item);
// The value of an integer setting of that id, else the fallback.
std::int32_t readUserSettingInt(const UserSettingManager& settings, const std::u16string& id, std::int32_t fallback);
// The value of a string setting of that id, else the fallback.
std::u16string readUserSettingString(const UserSettingManager& settings, const std::u16string& id,
                                     const std::u16string& fallback);

class UserSettingCmdExecutor final : public NoBlockCodeCmdExecutorImpl<UserSettingCmdExecutor> {
public:
    static constexpr std::int32_t kGetSetting = 0xb8;
    static constexpr std::int32_t kSetSetting = 0xb9;

    UserSettingCmdExecutor(std::shared_ptr<UserSettingManager> settings, std::shared_ptr<VariableManager> variables)
        : NoBlockCodeCmdExecutorImpl(kCommands), settings_(std::move(settings)), variables_(std::move(variables)) {}

private:
    bool getSetting(CodeReader& reader, Decoder& decoder);
    bool setSetting(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[2];

    std::shared_ptr<UserSettingManager> settings_;
    std::shared_ptr<VariableManager> variables_;
};

// Both managers must outlive the natives' use: the natives keep plain
// pointers, so that they hold no service past its own release.
void initUserSettingFunctions(NativeFunctionManager& natives, UserSettingManager& settings,
                              VariableManager& variables);

}  // namespace tov
