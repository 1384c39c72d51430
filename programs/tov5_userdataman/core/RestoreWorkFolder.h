#pragma once
// The work folder of a restore, inside the save folder: "new" holds the
// extracted entries, "old" the save files they replace, and a journal says how
// far the swap has come, so that a restore cut off at any moment (a crash, a
// kill) is finished by the next one, or by the tool's next start:
//
//   extracting  the save folder is untouched: the work folder goes
//   swapping    old files move into "old", then new ones out of "new" into
//               the save folder: both are undone, the old set comes back
//   finished    the save folder holds a whole set: the work folder goes
//
// Nothing here follows a symbolic link: links are moved and removed as links.

#include <cstdint>
#include <string>
#include <vector>

namespace companion {
struct CompanionContext;
}

namespace userdata {

class RestoreWorkFolder {
public:
    enum class State : std::uint32_t { Extracting = 1, Swapping = 2, Finished = 3 };

    // A new work folder inside saveFolder with its journal (Extracting) and its
    // two subfolders; false when any of them cannot be made.
    bool create(const std::u16string& saveFolder);
    // An existing work folder, as a recovery finds it.
    void attach(const std::u16string& saveFolder, const std::u16string& folder) {
        saveFolder_ = saveFolder;
        folder_ = folder;
    }

    const std::u16string& path() const { return folder_; }
    std::u16string newPath(const std::u16string& name) const { return folder_ + u"/new/" + name; }
    std::u16string oldPath(const std::u16string& name) const { return folder_ + u"/old/" + name; }
    std::u16string savePath(const std::u16string& name) const { return saveFolder_ + u"/" + name; }

    // Replaces the journal; newNames are the files extracted into "new".
    bool writeJournal(State state, const std::vector<std::u16string>& newNames);
    // false when the journal is missing or damaged.
    bool readJournal(State& state, std::vector<std::u16string>& newNames) const;

    // Puts the new files back into "new" and the old ones back into the save
    // folder. False (and the journal kept) when any of them cannot be moved.
    struct Undo {
        bool newFilesOut = true;
        bool oldFilesBack = true;
    };
    Undo undoSwap(const std::vector<std::u16string>& newNames);
    // Removes the old files (the save folder holds the new set). False when one stays.
    bool removeOldFiles();
    // Removes everything left inside and the folder itself. False when anything stays.
    bool remove();

    // Whether a folder name is one create() gives.
    static bool isWorkFolderName(std::u16string_view name);

private:
    std::u16string saveFolder_;
    std::u16string folder_;
};

// Brings every work folder of an earlier, cut-off restore in saveFolder to its
// end, as the journal says. False when one of them could not be finished
// (it stays, and the next try goes on with it).
bool recoverInterruptedRestores(const std::u16string& saveFolder);

// The same for the game's save folder; the tool calls it at its start, once
// it holds the game's lock, before it shows or touches any save data.
bool finishInterruptedRestores(const companion::CompanionContext& context);

}  // namespace userdata
