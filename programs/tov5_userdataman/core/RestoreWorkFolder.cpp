/*
 * Keeps a restore recoverable across an interruption. A hidden work folder in the save folder
 * holds a journal plus the "new" and "old" subfolders. The journal records a state and the names
 * of the new files. recoverInterruptedRestores walks the save folder for work folders, undoes any
 * caught while swapping, marks it finished and removes it. A folder it cannot recover stays for
 * the next attempt. A folder sync follows each change that must last.
 */
#include "programs/tov5_userdataman/core/RestoreWorkFolder.h"

#include <algorithm>
#include <optional>

#include "platform/io/DirectoryIterator.h"
#include "platform/io/FileSystem.h"
#include "platform/io/LittleEndian.h"
#include "platform/io/ReplacingFileOutputStream.h"
#include "platform/text/Utf8.h"
#include "programs/tov5_userdataman/core/SaveFolder.h"
#include "programs/tov5_userdataman/core/ZipEntryName.h"

namespace userdata {
namespace {

namespace fs = lumo::io::fs;

constexpr char16_t kPrefix[] = u".tmp";
constexpr std::size_t kUniqueLength = 6;
constexpr std::uint8_t kMagic[4] = {'V', 'R', 'J', '1'};
// 16 << 20 is 16 MiB, the largest journal read back.
constexpr std::uint64_t kMaxJournalBytes = 16 << 20;

// A dangling link counts as present, so nothing is renamed onto it.
bool isPresent(const std::u16string& path) { return fs::isSymbolicLink(path) || fs::exists(path); }

// A name must be one path component and no longer than a zip entry name may be.
bool isPlainName(const std::u16string& name) {
    return fs::isSingleName(name) && lumo::text::encodeFileName(name).size() <= kMaxEntryNameBytes;
}

std::u16string journalPath(const std::u16string& folder) { return folder + u"/journal"; }

// The names of the entries of folder.
std::vector<std::u16string> entriesOf(const std::u16string& folder) {
    std::vector<std::u16string> names;
    for (const std::u16string& path : fs::directory_iterator(folder)) names.push_back(fs::getFileName(path));
    return names;
}

}  // namespace

bool RestoreWorkFolder::create(const std::u16string& saveFolder) {
    saveFolder_ = saveFolder;
    folder_ = fs::createUniqueFolder(saveFolder, kPrefix);
    if (folder_.empty()) return false;
    // The journal comes first: a folder without one is empty, or all but.
    return writeJournal(State::Extracting, {}) && fs::createDirectory(folder_ + u"/new") &&
           fs::createDirectory(folder_ + u"/old") && fs::syncFolder(saveFolder_);
}

bool RestoreWorkFolder::writeJournal(State state, const std::vector<std::u16string>& newNames) {
    // Layout: the four-byte mark, the state as u32 LE, the name count as u32 LE, then for each
    // name its byte length as u32 LE and its bytes. One 1-byte name gives 4+4+4+4+1 = 17 bytes.
    std::string bytes(reinterpret_cast<const char*>(kMagic), sizeof kMagic);
    lumo::io::appendU32Le(bytes, static_cast<std::uint32_t>(state));
    lumo::io::appendU32Le(bytes, static_cast<std::uint32_t>(newNames.size()));
    for (const std::u16string& name : newNames) {
        const std::string native = lumo::text::encodeFileName(name);
        lumo::io::appendU32Le(bytes, static_cast<std::uint32_t>(native.size()));
        bytes += native;
    }
    return fs::writeFileAtomically(journalPath(folder_), bytes.data(), bytes.size());
}

bool RestoreWorkFolder::readJournal(State& state, std::vector<std::u16string>& newNames) const {
    const auto bytes = fs::readFile(journalPath(folder_), kMaxJournalBytes);
    // 12 bytes cover the mark, state and count; anything shorter or with another mark is not taken
    // as a journal.
    if (!bytes || bytes->size() < 12 || !std::equal(kMagic, kMagic + 4, bytes->begin())) return false;
    const std::uint8_t* p = bytes->data() + 4;
    const std::uint8_t* end = bytes->data() + bytes->size();
    const std::uint32_t stored = lumo::io::readU32Le(p);
    const std::uint32_t count = lumo::io::readU32Le(p + 4);
    p += 8;
    if (stored < 1 || stored > 3) return false;
    std::vector<std::u16string> names;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Each length and each name is checked against the bytes read, so a cut-off journal is
        // refused rather than read past its end.
        if (end - p < 4) return false;
        const std::uint32_t length = lumo::io::readU32Le(p);
        p += 4;
        if (length > static_cast<std::uint64_t>(end - p)) return false;
        std::u16string name = lumo::text::decodeFileName(std::string_view(reinterpret_cast<const char*>(p), length));
        p += length;
        // A name with a separator would make renames reach outside the work folder's subfolders,
        // so the whole journal is refused.
        if (!isPlainName(name)) return false;
        names.push_back(std::move(name));
    }
    // The outputs change only after the whole journal has parsed.
    state = static_cast<State>(stored);
    newNames = std::move(names);
    return true;
}

RestoreWorkFolder::Undo RestoreWorkFolder::undoSwap(const std::vector<std::u16string>& newNames) {
    Undo undo;
    // Every old file moved into "old" before the first new one came out of
    // "new", so a new name missing from "new" but present in the save folder
    // is the new file.
    for (auto it = newNames.rbegin(); it != newNames.rend(); ++it) {
        // Works in reverse order; a name still in "new", or absent from the save folder, is left
        // alone.
        if (isPresent(newPath(*it)) || !isPresent(savePath(*it))) continue;
        if (!fs::rename(savePath(*it), newPath(*it))) undo.newFilesOut = false;
    }
    // Old files go back only once every new file is out, so no old file meets a new one of the
    // same name.
    if (undo.newFilesOut) {
        for (const std::u16string& name : entriesOf(folder_ + u"/old")) {
            if (!isPlainName(name) || !fs::rename(oldPath(name), savePath(name))) undo.oldFilesBack = false;
        }
    } else {
        undo.oldFilesBack = false;
    }
    fs::syncFolder(saveFolder_);
    return undo;
}

bool RestoreWorkFolder::removeOldFiles() {
    bool removed = true;
    // remove is called before the &&, so every file is tried even after a failure.
    for (const std::u16string& name : entriesOf(folder_ + u"/old")) removed = fs::remove(oldPath(name)) && removed;
    return removed;
}

bool RestoreWorkFolder::remove() {
    bool removed = true;
    for (const char16_t* sub : {u"/new", u"/old"}) {
        const std::u16string folder = folder_ + sub;
        // A subfolder may be missing when create stopped part way.
        if (!isPresent(folder)) continue;
        for (const std::u16string& name : entriesOf(folder)) removed = fs::remove(folder + u"/" + name) && removed;
        removed = fs::remove(folder) && removed;
    }
    // The journal's unfinished writer files go first, then the journal, then the work folder.
    lumo::io::ReplacingFileOutputStream::removeLeftoversOfEndedWriters(journalPath(folder_));
    if (isPresent(journalPath(folder_))) removed = fs::remove(journalPath(folder_)) && removed;
    removed = fs::remove(folder_) && removed;
    fs::syncFolder(saveFolder_);
    return removed;
}

bool RestoreWorkFolder::isWorkFolderName(std::u16string_view name) {
    const std::u16string_view prefix(kPrefix);
    // Checks only the prefix and a length of prefix plus six, not the six characters themselves.
    return name.size() == prefix.size() + kUniqueLength && name.substr(0, prefix.size()) == prefix;
}

bool recoverInterruptedRestores(const std::u16string& saveFolder) {
    bool recovered = true;
    for (const std::u16string& name : entriesOf(saveFolder)) {
        const std::u16string path = saveFolder + u"/" + name;
        // Links and non-folders are skipped even when the name matches.
        if (!RestoreWorkFolder::isWorkFolderName(name) || fs::isSymbolicLink(path) || !fs::isDirectory(path)) continue;
        RestoreWorkFolder work;
        work.attach(saveFolder, path);
        RestoreWorkFolder::State state;
        std::vector<std::u16string> newNames;
        if (!work.readJournal(state, newNames)) {
            // Cut off before its journal was written: nothing is in it but
            // perhaps the journal's own unfinished file.
            lumo::io::ReplacingFileOutputStream::removeLeftoversOfEndedWriters(path + u"/journal");
            recovered = fs::remove(path) && recovered;
            continue;
        }
        if (state == RestoreWorkFolder::State::Swapping) {
            const RestoreWorkFolder::Undo undo = work.undoSwap(newNames);
            // Finished is written before removal, so an interruption during remove() does not undo
            // the swap again on the next run; any failure keeps the folder and its journal for
            // that run.
            if (!undo.newFilesOut || !undo.oldFilesBack || !work.writeJournal(RestoreWorkFolder::State::Finished, {})) {
                recovered = false;
                continue;
            }
        }
        // Extracting and Finished folders, and swaps just undone, are removed here.
        recovered = work.remove() && recovered;
    }
    return recovered;
}

bool finishInterruptedRestores(const companion::CompanionContext& context) {
    const std::u16string folder = resolveSaveFolder(context).path;
    // When no save folder can be resolved there is nothing to recover, which counts as success.
    return folder.empty() || recoverInterruptedRestores(folder);
}

}  // namespace userdata
