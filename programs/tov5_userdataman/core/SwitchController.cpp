#include "programs/tov5_userdataman/core/SwitchController.h"

#include "platform/io/FileSystem.h"
#include "platform/util/UserDataDirectory.h"
#include "programs/companion/CompanionBoxes.h"
#include "programs/companion/CompanionContext.h"
#include "programs/tov5_userdataman/core/SaveFolder.h"
#include "programs/tov5_userdataman/core/ShownPath.h"
#include "programs/tov5_userdataman/core/UserDataDialogs.h"
#include "programs/tov5_userdataman/core/UserDataTexts.h"

namespace userdata {
namespace {

constexpr std::int32_t kChosenFolder = 1;
constexpr std::int32_t kUserDataFolder = 2;
constexpr std::int32_t kProgramFolder = 3;

}  // namespace

SwitchController::SwitchController(const companion::CompanionContext& context, companion::CompanionBoxes& boxes,
                                   FolderChooser& folders)
    : context_(context), boxes_(boxes), folders_(folders) {}

SwitchControls SwitchController::open() {
    const lumo::util::UserDataDirChoice choice = readSaveFolderChoice(context_);
    SwitchControls controls;
    showPath(controls, choice.folder);
    // A kind the tool does not know checks no radio.
    if (choice.kind >= kChosenFolder && choice.kind <= kProgramFolder) controls.kind = choice.kind;
    updateEnables(controls);
    return controls;
}

void SwitchController::updateEnables(SwitchControls& controls) {
    controls.folderEnabled = controls.kind == kChosenFolder;
}

void SwitchController::browse(SwitchControls& controls) {
    std::u16string folder = folders_.chooseFolder(loadText(TextId::kChooseSaveFolder));
    if (!folder.empty()) showPath(controls, std::move(folder));
}

bool SwitchController::ok(const SwitchControls& controls) {
    const std::int32_t kind = controls.kind == kChosenFolder || controls.kind == kProgramFolder ? controls.kind
                                                                                                : kUserDataFolder;
    // Not cut to the Windows path size: a shorter text would name another folder.
    std::u16string text = pathOf(controls.folderText);
    if (kind == kChosenFolder) {
        // Stored absolute, as the game finds it too: a relative text lies
        // beside the scenario, whatever folder this tool was started from.
        text = lumo::util::chosenFolderPath(text, context_.baseFolder);
        if (!lumo::io::fs::isDirectory(text)) {
            boxes_.showMessage(kErrorCaption, loadText(TextId::kNotAFolder));
            return false;
        }
        // The game would not use it, nor this tool.
        if (!lumo::util::isUnsharedSaveFolder(text)) {
            boxes_.showMessage(kErrorCaption, loadText(TextId::kFolderOfOthers));
            return false;
        }
    }
    // The other kinds store the text as the edit holds it.
    if (!writeSaveFolderChoice(context_, kind, text))
        boxes_.showMessage(kErrorCaption, loadText(TextId::kSaveFolderNotChanged));
    return true;
}

std::u16string SwitchController::userDataFolderLabel() {
    return u"ユーザーデータフォルダ (" + shownPath(lumo::util::getAppDataFolder()) + u")";
}

void SwitchController::showPath(SwitchControls& controls, std::u16string path) {
    path_ = std::move(path);
    shownPath_ = shownPath(path_);
    controls.folderText = shownPath_;
}

std::u16string SwitchController::pathOf(const std::u16string& folderText) const {
    return folderText == shownPath_ ? path_ : folderText;
}

}  // namespace userdata
