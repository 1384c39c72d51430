#pragma once
// Where the game keeps what outlives a run: its saves, the persistent data,
// the resume file and the user log. The folder follows the player's stored
// choice, else the scenario's default kind (see UserDataDirectory).

#include <string>
#include <string_view>
#include <vector>

#include "platform/util/UserDataDirectory.h"

namespace tov {

class SecReader;

// "ContextFileDotExtension" (default ".sdt"); empty without a reader.
std::u16string getContextFileExtension(const SecReader* reader);

// A user folder, and the save folders refused on the way to it.
struct FoundUserFolder {
    std::u16string folder;  // ending with a separator; empty: nothing can be saved
    std::vector<lumo::util::RefusedSaveFolder> refused;
};

// The user folder of a game named by the three names. Its default kind is 2,
// or "ContextDirTypeDefault" when that lies in 1 to 3; kind 3 lies under the
// scenario's folder. With create, missing folders are made. When no folder
// can be had, the scenario's folder, when it passes the save folder's check
// (isUnsharedSaveFolder); else none. Says nothing: the caller tells of the
// refused folders (warnOfRefusedUserFolders).
FoundUserFolder findUserFolderFor(const SecReader* reader, std::u16string_view manufacturer,
                                  std::u16string_view application, std::u16string_view category, bool create);
// findUserFolderFor with the scenario's "Registry" names, creating nothing.
FoundUserFolder findUserFolder(const SecReader* reader);
// findUserFolder at the start of a run, before the log is opened in the
// folder: where a folder was refused on the way, the folder used is made
// when missing, as a save makes it (closed to others, 0700), so that its log
// keeps why from that first start on. Without a refusal nothing is made: the
// folder waits for the first thing kept in it.
FoundUserFolder findUserFolderToLogIn(const SecReader* reader);

// The log's warnings of the refused folders, each once while it stays
// refused: every folder passed over, and when none can be used, that nothing
// is saved.
void warnOfRefusedUserFolders(const FoundUserFolder& found);

// The folder of findUserFolderFor, after its warnings.
std::u16string getUserFolderFor(const SecReader* reader, std::u16string_view manufacturer,
                                std::u16string_view application, std::u16string_view category, bool create);
// getUserFolderFor with the scenario's "Registry" names, creating nothing.
std::u16string getUserFolder(const SecReader* reader);

}  // namespace tov
