// Layer 12, step 2: the player's save and load commands. Each is entered in
// the gate's save or load set, so the scenario switches it off with saving
// or loading.

#include "game/AppSystem.h"
#include "save/gate/UserSaveLoadProxy.h"
#include "save/usercmd/UserCmdQuickLoad.h"
#include "save/usercmd/UserCmdQuickSave.h"
#include "save/usercmd/UserCmdSaveLoad.h"
#include "screen/compo/ScreenInputComponent.h"

namespace tov {

void AppSystem::initSaveLoadCommands() {
    const auto gate = getSaveLoadGate();
    const auto pause = getPauseState();
    if (!gate || !pause) return;
    const std::u16string onExitName = isSaveOnExitEnabled() ? getSaveOnExitFileName() : std::u16string();
    lumo::imagecompo::InputableComponent* parent = getScreenInputComponent().get();
    for (const bool saveMode : {true, false}) {
        auto command = std::make_shared<pwlsys::UserCmdSaveLoad>(saveMode, gate, parent, *pause,
                                                                 getMessageBoxFactory(), reader_, getFeatureMap(),
                                                                 onExitName);
        addUserCmd("UserCmdSaveLoad", command);
        if (saveMode)
            gate->addSaveCmd(command);
        else
            gate->addLoadCmd(command);
    }
    auto quickSave = std::make_shared<pwlsys::UserCmdQuickSave>(gate, parent, *pause, getMessageBoxFactory());
    addUserCmd("UserCmdQuickSave", quickSave);
    gate->addSaveCmd(quickSave);
    auto quickLoad = std::make_shared<pwlsys::UserCmdQuickLoad>(gate, parent, *pause, getMessageBoxFactory());
    addUserCmd("UserCmdQuickLoad", quickLoad);
    gate->addLoadCmd(quickLoad);
}

}  // namespace tov
