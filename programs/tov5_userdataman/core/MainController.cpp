/*
 * Turns the main window's buttons into work: each action resolves what it needs, asks through
 * MainDialogs or CompanionBoxes, and hands a task to the progress dialog. refreshFolder keeps two
 * things: the folder last resolved and the refused folders already told, so each refusal is boxed
 * once per controller. The controller holds only references, so its four collaborators must stay
 * alive.
 */
#include "programs/tov5_userdataman/core/MainController.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/core/ExternalOpener.h"
#include "programs/companion/CompanionBoxes.h"
#include "programs/tov5_userdataman/core/DeleteSaveDataTask.h"
#include "programs/tov5_userdataman/core/PackSaveDataTask.h"
#include "programs/tov5_userdataman/core/SaveFolder.h"
#include "programs/tov5_userdataman/core/ShownPath.h"
#include "programs/tov5_userdataman/core/UnpackSaveDataTask.h"
#include "programs/tov5_userdataman/core/UserDataDialogs.h"
#include "programs/tov5_userdataman/core/UserDataTexts.h"

namespace userdata {

MainController::MainController(const companion::CompanionContext& context, companion::CompanionBoxes& boxes,
                               MainDialogs& dialogs, lumo::core::ExternalOpener& opener)
    : context_(context), boxes_(boxes), dialogs_(dialogs), opener_(opener) {}

void MainController::refreshFolder() {
    const lumo::util::UserDataDirResult resolved = resolveSaveFolder(context_);
    folder_ = resolved.path;
    std::u16string text;
    for (const lumo::util::RefusedSaveFolder& refused : resolved.refused) {
        // std::find compares with RefusedSaveFolder's equality, so a refusal equal to one told
        // before adds nothing; each new one adds its own lines to text.
        if (std::find(told_.begin(), told_.end(), refused) != told_.end()) continue;
        told_.push_back(refused);
        const TextId why = refused.reason == lumo::util::FolderRefusal::kNotOwnFolder
                               ? TextId::kFolderNotOwnNotUsed
                               : TextId::kFolderOthersMayWriteNotUsed;
        text += textThenPath(why, u"\n" + shownPath(refused.folder)) + u"\n";
    }
    // With nothing new refused there is no box, though folder_ was still updated above.
    if (text.empty()) return;
    // The box ends with the folder actually used, or with the unknown-folder text when none could
    // be resolved.
    text += folder_.empty() ? std::u16string(loadText(TextId::kSaveFolderUnknown))
                            : textThenPath(TextId::kFolderUsedInstead, u"\n" + shownPath(folder_));
    boxes_.showMessage(kErrorCaption, text);
}

void MainController::openFolder() {
    // The folder as it is now, not as it was last shown.
    const std::u16string folder = resolveSaveFolder(context_).path;
    if (folder.empty() || !opener_.open(folder, u""))
        boxes_.showMessage(kErrorCaption, loadText(TextId::kFolderNotOpened));
}

void MainController::switchFolder() {
    dialogs_.runSwitchDialog();
    refreshFolder();
}

void MainController::backUp() {
    std::vector<std::u16string> files;
    // A list that could not be made and an empty list get different boxes; neither opens the
    // chooser.
    if (!listBackupTargets(context_, files)) {
        boxes_.showMessage(kErrorCaption, loadText(TextId::kBackupListNotMade));
        return;
    }
    if (files.empty()) {
        boxes_.showMessage(kErrorCaption, loadText(TextId::kNothingToBackUp));
        return;
    }
    std::u16string zipPath = dialogs_.chooseBackupZip();
    // An empty path means the chooser was cancelled.
    if (zipPath.empty()) return;
    dialogs_.runProgressDialog(std::make_unique<PackSaveDataTask>(std::move(zipPath), std::move(files)),
                               std::u16string(loadText(TextId::kBackUpTitle)));
}

void MainController::restore() {
    // The zip is chosen before the confirmation, so cancelling either one does nothing.
    std::u16string zipPath = dialogs_.chooseRestoreZip();
    if (zipPath.empty()) return;
    if (!boxes_.askOkCancel(kConfirmCaption, loadText(TextId::kConfirmRestore))) return;
    dialogs_.runProgressDialog(std::make_unique<UnpackSaveDataTask>(context_, std::move(zipPath)),
                               std::u16string(loadText(TextId::kRestoreTitle)));
}

void MainController::remove() {
    if (!boxes_.askOkCancel(kConfirmCaption, loadText(TextId::kConfirmDelete))) return;
    // The removal asks only for confirmation; the task itself decides from the context which files
    // go.
    dialogs_.runProgressDialog(std::make_unique<DeleteSaveDataTask>(context_),
                               std::u16string(loadText(TextId::kDeleteTitle)));
}

}  // namespace userdata
