#pragma once
// The save-data manager's string table: the texts of its windows, its boxes
// and its tasks, by their ids, untranslated.

#include <string>
#include <string_view>

#include "programs/companion/CompanionTexts.h"

namespace userdata {

// The texts, by their ids in the string table.
enum class TextId {
    kFolderNotOpened = 129,
    kBackupListNotMade = 130,
    kNothingToBackUp = 131,
    kConfirmRestore = 132,
    kConfirmDelete = 133,
    kBackUpTitle = 134,
    kRestoreTitle = 135,
    kDeleteTitle = 136,
    kSucceeded = 137,
    kFailed = 138,
    kNotAFolder = 139,
    kSaveFolderNotChanged = 140,
    kChooseSaveFolder = 141,
    kScenarioNotFound = 142,
    kScenarioNotOpened = 143,
    kZipNotCreated = 144,
    kPacking = 145,
    kZipNotClosed = 146,
    kZipNotDeleted = 147,
    kFileInfoNotRead = 148,
    kFileTimeNotConverted = 149,
    kFileTimeNotConvertedAgain = 150,
    kFileNotOpened = 151,
    kZipEntryNotCreated = 152,
    kZipEntryNotClosed = 153,
    kCancelled = 154,
    kZipEntryNotWritten = 155,
    kFileNotRead = 156,
    kUndoing = 157,
    kUndone = 158,
    kUndoFailed = 159,
    kTargetSaveFolderUnknown = 160,
    kWorkFolderNotMade = 161,
    kOldSaveDataNotListed = 162,
    kOldSaveDataNotSetAside = 163,
    kOldSaveDataNotPutBack = 164,
    kWorkFolderNotRemoved = 165,
    kOldSaveDataLeft = 166,
    kWorkFolderLeft = 167,
    kZipNotOpened = 168,
    kZipListNotRead = 169,
    kUnpacking = 170,
    kForeignFileInZip = 171,
    kZipEntryNotExtracted = 172,
    kZipNextEntryNotReached = 173,
    kCloseTheGame = 174,
    kZipEntryNotOpened = 175,
    kZipEntryNotRead = 176,
    kFileNotWritten = 177,
    kNewSaveDataNotRemoved = 178,
    kSaveDataNotListed = 179,
    kDeletingFile = 180,
    kFileNotDeleted = 181,
    kSomeFilesNotDeleted = 182,
    kSaveFolderUnknown = 183,
    kDeletingFolder = 184,
    kFolderNotDeleted = 185,
    kCloseTheGameCaption = 186,
    kFolderOfOthers = 187,
    kNotAPlainFile = 188,
    kFolderNotOwnNotUsed = 189,
    kFolderOthersMayWriteNotUsed = 190,
    kFolderUsedInstead = 191,
};

// The captions of the tool's boxes.
inline constexpr char16_t kErrorCaption[] = u"Error Report";
inline constexpr char16_t kConfirmCaption[] = u"Confirm";

// The texts of the shared start-up, from the table.
const companion::CompanionTexts& userDataManagerTexts();

// The text of id; empty for an id the table does not hold.
std::u16string_view loadText(TextId id);
// The text of id, then "[", path and "]", as the tasks name a file in a message.
std::u16string textWithPath(TextId id, std::u16string_view path);
// The text of id directly followed by path.
std::u16string textThenPath(TextId id, std::u16string_view path);

}  // namespace userdata
