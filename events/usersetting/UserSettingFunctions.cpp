// The two natives that read a setting inside expressions; each reads both of
// its arguments before it looks the setting up.

#include "engine/settings/UserSettingManager.h"
#include "events/usersetting/UserSettingCmdExecutor.h"
#include "scenario/NativeArgs.h"
#include "scenario/vars/VariableManager.h"
#include "scenario/vm/VmString.h"

namespace tov {

// Each native's result comes from the shared read helpers. Those helpers give back the script's
// default when the id names no setting, or names a setting of the other group, so an expression
// never fails on a missing id.
void initUserSettingFunctions(NativeFunctionManager& natives, UserSettingManager& userSettings,
                              VariableManager& variableManager) {
    UserSettingManager* settings = &userSettings;
    VariableManager* variables = &variableManager;
    // GetInt (id, default) -> int
    registerNative(natives, "{47C1EE86-2DE8-4A7A-AC19-049207153FAF}",
                   [settings, variables](ystvm::ExecutionContext& context) {
                       // Two arguments are read: the id at index 0 and the default at index 1.
                       NativeArgs args(context, 2, true);
                       // The script's string is turned into a UTF-16 id through the variables'
                       // string code page, the form the settings are looked up by.
                       const std::u16string id = vmStringToWString(args.objectAt(0), variables->stringCodePage());
                       const std::int32_t fallback = args.intAt(1);
                       args.setInt(readUserSettingInt(*settings, id, fallback));
                   });
    // GetString (id, default) -> string
    registerNative(natives, "{9A271DE2-9C84-4D99-9A17-10F73CAAFBF0}",
                   [settings, variables](ystvm::ExecutionContext& context) {
                       NativeArgs args(context, 2, true);
                       // The code page is fetched once and serves both the id and the default.
                       const std::int32_t codePage = variables->stringCodePage();
                       const std::u16string id = vmStringToWString(args.objectAt(0), codePage);
                       const std::u16string fallback = vmStringToWString(args.objectAt(1), codePage);
                       // The result is made as a new scenario string, and the named pointer keeps
                       // it alive through setObject.
                       const ystvm::ObjectPtr result = variables->newString(readUserSettingString(*settings, id, fallback));
                       args.setObject(result.get());
                   });
}

}  // namespace tov
