#pragma once
// The box that tells the player, before the main window, of the save folders
// the game passed over: which folder and why, and where the saves and the log
// go instead, or that nothing is saved. The log says the same in the folder
// used, but a player who started the game from the desktop reads no log.

#include <optional>

#include "engine/shell/UserFolder.h"
#include "game/StartUpBox.h"

namespace tov {

// None when no folder was refused.
std::optional<StartUpBox> makeRefusedSaveFolderBox(const FoundUserFolder& found);

}  // namespace tov
