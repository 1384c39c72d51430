/*
 * Restores a save-data zip into the game's save folder in stages. run resolves the folder,
 * finishes any earlier cut-off restore, and checks the whole zip directory before anything is
 * written. extractAll then puts every entry into the work folder's "new". swapIn moves the old
 * save files into "old" and the new ones into the save folder, with the journal set to Swapping
 * before and Finished after. Success goes to finish, which clears the leftovers; any failure goes
 * to rollBack, which undoes the swap only if swapping_ was set and keeps the work folder while the
 * old set is not back.
 */
#include "programs/tov5_userdataman/core/UnpackSaveDataTask.h"

#include <memory>

#include "platform/io/File.h"
#include "platform/io/FileSystem.h"
#include "platform/io/IOException.h"
#include "programs/companion/ScenarioSearch.h"
#include "programs/tov5_userdataman/core/SaveFolder.h"
#include "programs/tov5_userdataman/core/SaveZipReader.h"
#include "programs/tov5_userdataman/core/UserDataTexts.h"

namespace userdata {
namespace {

namespace fs = lumo::io::fs;

// Each readEntry call asks for up to this many bytes, and a cancel is noticed between blocks, so
// it acts within 64 KiB.
constexpr unsigned kBlockSize = 65536;

// Maps a directory refusal to its message; Ok has none and yields a value-initialized TextId.
TextId messageOf(SaveZipReader::Result result) {
    switch (result) {
    case SaveZipReader::Result::CannotOpen: return TextId::kZipNotOpened;
    case SaveZipReader::Result::BadDirectory: return TextId::kZipListNotRead;
    case SaveZipReader::Result::NotSaveData: return TextId::kForeignFileInZip;
    case SaveZipReader::Result::CannotOpenEntry: return TextId::kZipEntryNotOpened;
    case SaveZipReader::Result::Ok: break;
    }
    return TextId{};  // no text: Ok is no refusal
}

}  // namespace

UnpackSaveDataTask::UnpackSaveDataTask(const companion::CompanionContext& context, std::u16string zipPath)
    : context_(context), zipPath_(std::move(zipPath)) {}

void UnpackSaveDataTask::run() {
    saveFolder_ = resolveSaveFolder(context_).path;
    if (saveFolder_.empty()) {
        addError(std::u16string(loadText(TextId::kTargetSaveFolderUnknown)));
        return;
    }
    // A restore cut off earlier is finished first, so this one starts from a whole set.
    recoverInterruptedRestores(saveFolder_);

    SaveZipReader zip(zipPath_);
    // A zip of no entries also counts as open here; readDirectory then refuses it as BadDirectory.
    if (!zip.isOpen()) {
        addError(std::u16string(loadText(TextId::kZipNotOpened)));
        return;
    }
    std::vector<ZipEntry> entries;
    const SaveZipReader::Result checked =
        zip.readDirectory([this](const std::u16string& name) { return isSaveDataFile(context_, name); }, entries);
    if (checked != SaveZipReader::Result::Ok) {
        // Refused before anything changed: there is nothing to put back.
        addError(std::u16string(loadText(messageOf(checked))));
        return;
    }
    // The progress total; a zip of three entries reports 0, 3333 and 6666 before each entry.
    entryCount_ = entries.size();

    bool ok = extractAll(zip, entries);
    // The zip is closed before any swap. Its failure is reported only when extraction succeeded,
    // so an earlier error is not followed by a second one.
    if (!zip.close() && ok) {
        addError(std::u16string(loadText(TextId::kZipNotClosed)));
        ok = false;
    }
    if (ok && swapIn()) {
        finish();
        // current equal to total, so the progress reads 10000.
        setProgress(entryCount_, entryCount_);
        return;
    }
    rollBack();
}

bool UnpackSaveDataTask::extractAll(SaveZipReader& zip, const std::vector<ZipEntry>& entries) {
    if (!work_.create(saveFolder_)) {
        // create may fail after the folder got its path; workCreated_ then lets rollBack remove
        // what was made.
        workCreated_ = !work_.path().empty();
        addError(std::u16string(loadText(TextId::kWorkFolderNotMade)));
        return false;
    }
    workCreated_ = true;
    for (const ZipEntry& entry : entries) {
        setProgress(newNames_.size(), entryCount_);
        // Shows where the entry will land in the save folder, not its place in "new".
        addMessage(textThenPath(TextId::kUnpacking, work_.savePath(entry.name)));
        if (!extractEntry(zip, entry)) {
            addError(std::u16string(loadText(TextId::kZipEntryNotExtracted)));
            return false;
        }
    }
    // The names in "new" are synced before the journal can say Swapping and point at them.
    if (!fs::syncFolder(work_.path() + u"/new")) {
        addError(std::u16string(loadText(TextId::kFileNotWritten)));
        return false;
    }
    return true;
}

bool UnpackSaveDataTask::extractEntry(SaveZipReader& zip, const ZipEntry& entry) {
    // Created new, never through a link, in a folder only this user can enter.
    lumo::io::File out(work_.newPath(entry.name), lumo::io::kFileWrite | lumo::io::kFileCreateNew, 0);
    if (!out.isOpen()) {
        addError(textWithPath(TextId::kFileNotOpened, work_.savePath(entry.name)));
        return false;
    }
    // Recorded as soon as the file exists, before any data, so newNames_ also names a partly
    // written file.
    newNames_.push_back(entry.name);
    if (!zip.openEntry(entry)) {
        addError(std::u16string(loadText(TextId::kZipEntryNotOpened)));
        return false;
    }
    const auto buffer = std::make_unique<std::uint8_t[]>(kBlockSize);
    bool ok = true;
    for (;;) {
        if (isAbortRequested()) {
            addError(std::u16string(loadText(TextId::kCancelled)));
            ok = false;
            break;
        }
        const int n = zip.readEntry(buffer.get(), kBlockSize);
        if (n < 0) {
            addError(std::u16string(loadText(TextId::kZipEntryNotRead)));
            ok = false;
            break;
        }
        if (n == 0) break;
        try {
            out.write(buffer.get(), static_cast<std::size_t>(n));
        } catch (const lumo::io::IOException&) {
            addError(std::u16string(loadText(TextId::kFileNotWritten)));
            ok = false;
            break;
        }
    }
    // closeEntry runs even after a failure, to end the entry; it also refuses an entry that ended
    // short of its stated size.
    if (!zip.closeEntry() && ok) {
        addError(std::u16string(loadText(TextId::kZipEntryNotClosed)));
        ok = false;
    }
    if (ok) {
        try {
            out.sync();
        } catch (const lumo::io::IOException&) {
            addError(std::u16string(loadText(TextId::kFileNotWritten)));
            ok = false;
        }
    }
    return ok;
}

bool UnpackSaveDataTask::swapIn() {
    // The journal says Swapping before the first old file moves; swapping_ is set only after that
    // write, so a failure here leaves nothing to undo.
    if (!work_.writeJournal(RestoreWorkFolder::State::Swapping, newNames_)) {
        addError(std::u16string(loadText(TextId::kOldSaveDataNotSetAside)));
        return false;
    }
    swapping_ = true;
    std::vector<std::u16string> oldFiles;
    if (!companion::listFolderEntries(oldFiles, saveFolder_,
                                      [this](const std::u16string& path) { return isBackupTarget(context_, path); })) {
        addError(std::u16string(loadText(TextId::kOldSaveDataNotListed)));
        return false;
    }
    for (const std::u16string& path : oldFiles) {
        // Old files keep their names in "old", which is where undoSwap puts them back from.
        if (!fs::rename(path, work_.oldPath(fs::getFileName(path)))) {
            addError(std::u16string(loadText(TextId::kOldSaveDataNotSetAside)));
            return false;
        }
    }
    fs::syncFolder(work_.path() + u"/old");
    for (const std::u16string& name : newNames_) {
        // A failure part way leaves a mixed set in the save folder; rollBack's undoSwap puts back
        // both kinds.
        if (!fs::rename(work_.newPath(name), work_.savePath(name))) {
            addError(std::u16string(loadText(TextId::kZipEntryNotExtracted)));
            return false;
        }
    }
    // The new set counts from here on, also for a restore cut off later.
    if (!fs::syncFolder(saveFolder_) || !work_.writeJournal(RestoreWorkFolder::State::Finished, {})) {
        addError(std::u16string(loadText(TextId::kFileNotWritten)));
        return false;
    }
    return true;
}

void UnpackSaveDataTask::finish() {
    // Leftovers are messages, not errors: the new set is in place, so the task still succeeds.
    if (!work_.removeOldFiles()) addMessage(std::u16string(loadText(TextId::kOldSaveDataLeft)));
    if (!work_.remove()) addMessage(std::u16string(loadText(TextId::kWorkFolderLeft)));
}

void UnpackSaveDataTask::rollBack() {
    // Nothing was made, so nothing is put back or removed.
    if (!workCreated_) return;
    addMessage(std::u16string(loadText(TextId::kUndoing)));
    bool restored = true;
    if (swapping_) {
        const RestoreWorkFolder::Undo undo = work_.undoSwap(newNames_);
        if (!undo.newFilesOut) addError(std::u16string(loadText(TextId::kNewSaveDataNotRemoved)));
        if (!undo.oldFilesBack) addError(std::u16string(loadText(TextId::kOldSaveDataNotPutBack)));
        // The old set counts as back only with both moves done and the journal Finished, so a
        // later recovery just removes the folder.
        restored = undo.newFilesOut && undo.oldFilesBack &&
                   work_.writeJournal(RestoreWorkFolder::State::Finished, {});
    }
    // Unless the old set is back, the work folder and its journal stay for the next try.
    if (restored && !work_.remove()) {
        addError(std::u16string(loadText(TextId::kWorkFolderNotRemoved)));
        restored = false;
    }
    // The progress goes back to 0 of the entry count, as nothing was restored.
    setProgress(0, entryCount_);
    addMessage(std::u16string(loadText(restored ? TextId::kUndone : TextId::kUndoFailed)));
}

}  // namespace userdata
