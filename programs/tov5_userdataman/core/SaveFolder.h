#pragma once
// The game's save folder as the save-data manager sees it: where it is, and
// which of its files are save data. Extensions are compared exactly (letter
// case counts), as the game writes them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/util/UserDataDirectory.h"

namespace companion {
struct CompanionContext;
}

namespace userdata {

using FileFilter = std::function<bool(const std::u16string&)>;

// The save folder of the context's game, creating missing levels; an empty
// path when it cannot be determined. Its root is never removed. The folders
// refused on the way are logged, each once while it stays refused.
lumo::util::UserDataDirResult resolveSaveFolder(const companion::CompanionContext& context);
// resolveSaveFolder at the tool's start: where a folder was refused on the
// way, the game's log (user.log) in the folder used is opened before the
// refusal is logged, so that it keeps why, as the game's start keeps it.
// Without a refusal no log is opened: the tool has nothing else for it (its
// tasks tell their ends in their dialog), and holds no file of the folder
// open while nothing needs it. The log stays that folder's until the tool
// ends, also after a switch to another folder; a deletion removes it as it
// removes any log (an open file may go), and what is logged after that is
// lost with it.
lumo::util::UserDataDirResult resolveSaveFolderAtStart(const companion::CompanionContext& context);

// The stored choice of save folder (kind and folder text), else the
// scenario's default kind and an empty text.
lumo::util::UserDataDirChoice readSaveFolderChoice(const companion::CompanionContext& context);
// Stores the choice for the tool and the game, both kind and text as given;
// false when it could not be stored.
bool writeSaveFolderChoice(const companion::CompanionContext& context, std::int32_t kind, std::u16string_view text);

// Appends the entries of the save folder (not recursive) that pass filter.
// False when the save folder cannot be determined; a folder that cannot be
// read adds nothing.
bool listSaveFolderFiles(const companion::CompanionContext& context, std::vector<std::u16string>& list,
                         const FileFilter& filter);

// listSaveFolderFiles with isBackupTarget.
bool listBackupTargets(const companion::CompanionContext& context, std::vector<std::u16string>& list);

// The name's extension is the game's own or one of ".sdt", ".cfg", ".rep", ".sdg".
bool isSaveDataFile(const companion::CompanionContext& context, std::u16string_view path);
bool isLogFile(std::u16string_view path);
// A plain file (through a link) holding save data.
bool isBackupTarget(const companion::CompanionContext& context, const std::u16string& path);
// A plain file (through a link) holding save data or a log.
bool isDeleteTarget(const companion::CompanionContext& context, const std::u16string& path);

}  // namespace userdata
