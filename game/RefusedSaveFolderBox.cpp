/*
 * Builds the start-up notice about refused save folders. It adds one translated line per refused
 * folder, naming the folder and why it was refused, then a closing line that says where the saves
 * and the log go instead or that nothing is kept. Each message is translated before the folder
 * path is put into it.
 */
#include "game/RefusedSaveFolderBox.h"

#include <cstddef>

#include "platform/i18n/MessageId.h"
#include "platform/i18n/TextDomain.h"
#include "platform/io/FileSystem.h"
#include "platform/log/WideFormat.h"

namespace tov {
namespace {

constexpr std::size_t kMaxLineUnits = 4096;
constexpr const char* kNotOwnFolder = lumo::i18n::messageId(
    "This folder is not used as the save folder, as it is not the current user's own folder:\n%s");
constexpr const char* kOthersMayWrite =
    lumo::i18n::messageId("This folder is not used as the save folder, as other users may write to it:\n%s");
constexpr const char* kKeptInstead =
    lumo::i18n::messageId("The save data and the log are kept in this folder instead:\n%s");
constexpr const char* kNothingKept =
    lumo::i18n::messageId("No folder can be used: nothing is saved, no log is written.");

// The message is translated first, so the %s that formatWide fills with the path is the one in the
// translated text.
std::u16string withPath(const char* id, const std::u16string& path) {
    const lumo::log::FormatArg args[] = {path};
    return lumo::log::formatWide(lumo::i18n::translate(id), args, kMaxLineUnits);
}

}  // namespace

std::optional<StartUpBox> makeRefusedSaveFolderBox(const FoundUserFolder& found) {
    if (found.refused.empty()) return std::nullopt;
    StartUpBox box;
    box.caption = lumo::i18n::translate("Save Folder");
    for (const lumo::util::RefusedSaveFolder& refused : found.refused) {
        // Any reason other than kNotOwnFolder gets the message saying that other users may write
        // to the folder.
        const bool notOwn = refused.reason == lumo::util::FolderRefusal::kNotOwnFolder;
        box.text += withPath(notOwn ? kNotOwnFolder : kOthersMayWrite, refused.folder) + u"\n";
    }
    box.text += found.folder.empty() ? std::u16string(lumo::i18n::translate(kNothingKept))
                                     : withPath(kKeptInstead, lumo::io::fs::removeTrailingSeparator(found.folder));
    return box;
}

}  // namespace tov
