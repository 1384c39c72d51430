/*
 * Lists a folder's entries as full paths, skipping "." and "..". The constructor opens the folder
 * and reads the first entry into a shared State, and operator++ reads each following one. A null
 * state_ marks the end. That happens for an empty or NUL-holding name, a folder that cannot be
 * opened, or a finished listing.
 */
#include <dirent.h>

#include <cstring>

#include "platform/io/DirectoryIterator.h"
#include "platform/io/FileSystem.h"
#include "platform/text/Utf8.h"

namespace lumo::io::fs {

struct directory_iterator::State {
    std::u16string folder;
    DIR* dir = nullptr;
    std::u16string current;

    ~State() {
        if (dir) closedir(dir);
    }

    // Moves to the next entry other than "." and ".."; false at the end, with the listing closed.
    bool next() {
        while (dir) {
            const dirent* entry = readdir(dir);
            if (!entry) {
                closedir(dir);
                dir = nullptr;
                break;
            }
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
            current = joinPath(folder, text::decodeFileName(entry->d_name));
            return true;
        }
        return false;
    }
};

directory_iterator::directory_iterator(const std::u16string& folder) {
    if (folder.empty() || folder.find(u'\0') != std::u16string::npos) return;
    auto state = std::make_shared<State>();
    state->folder = folder;
    state->dir = opendir(text::encodeFileName(folder).c_str());
    // When opendir fails, dir stays null, so next() returns false and the iterator starts at the
    // end.
    if (state->next()) state_ = std::move(state);
}

// Valid only before the end, since state_ is null there.
const std::u16string& directory_iterator::operator*() const { return state_->current; }

directory_iterator& directory_iterator::operator++() {
    if (state_ && !state_->next()) state_.reset();
    return *this;
}

}  // namespace lumo::io::fs
