#pragma once
// Where the game keeps what outlives a run: its saves, the persistent data,
// the resume file and the user log. The folder follows the player's stored
// choice, else the scenario's default kind (see UserDataDirectory).

#include <string>
#include <string_view>

namespace tov {

class SecReader;

// "ContextFileDotExtension" (default ".sdt"); empty without a reader.
std::u16string getContextFileExtension(const SecReader* reader);

// The user folder of a game named by the three names, ending with a
// separator. Its default kind is 2, or "ContextDirTypeDefault" when that lies
// in 1 to 3; kind 3 lies under the scenario's folder. With create, missing
// folders are made. When no folder can be had, the scenario's folder, when it
// passes the save folder's check (isUnsharedSaveFolder); else empty, and the
// log says that nothing is saved.
std::u16string getUserFolderFor(const SecReader* reader, std::u16string_view manufacturer,
                                std::u16string_view application, std::u16string_view category, bool create);

// getUserFolderFor with the scenario's "Registry" names, creating nothing.
std::u16string getUserFolder(const SecReader* reader);

}  // namespace tov
