// Layer 11's key sender: keys, mouse buttons and the wheel on the screen
// area start user commands, with the scenario's "InitialKeyMap" as the first
// strokes of the defaults.

#include "events/keys/KeyCmdSender.h"
#include "game/AppSystem.h"
#include "layers/area/ScreenArea.h"
#include "scenario/file/SecReader.h"

namespace tov {

void AppSystem::initKeySender() {
    const auto keys = hold(keySender_, "KeyCmdSender", std::make_shared<KeyCmdSender>(*getUserCmdManager()));
    keys->listenOn(*getScreenArea());
    keys->registerKeyCommands();
    const SecOptionTuplePtr entries = reader_->getOptionTuple("InitialKeyMap");
    if (!entries) return;
    for (const SecOptionPtr& node : entries->elements) {
        const auto entry = castToOptionString(node);
        if (entry && !entry->value.empty()) KeyCmdSender::addKeyBindingSpec(entry->value);
    }
}

}  // namespace tov
