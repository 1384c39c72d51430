#pragma once
// The save-data manager's main window without its widgets: the current save
// folder, opening it on the desktop, the switch to another folder, and the
// back-up, restore and deletion, each of which runs as a task in the progress
// dialog. Every step runs to its end before the next; a cancelled chooser or
// question does nothing.

#include <string>
#include <vector>

#include "platform/util/UserDataDirectory.h"

namespace companion {
class CompanionBoxes;
struct CompanionContext;
}

namespace lumo::core {
class ExternalOpener;
}

namespace userdata {

class MainDialogs;

class MainController {
public:
    // All four must outlive the controller.
    MainController(const companion::CompanionContext& context, companion::CompanionBoxes& boxes,
                   MainDialogs& dialogs, lumo::core::ExternalOpener& opener);

    // Resolves the save folder again, creating it when missing; empty when it
    // cannot be determined. A folder refused on the way (the player's choice,
    // say) is told in a box, with the folder used instead, the first time
    // it is met: the window shows only the folder used.
    void refreshFolder();
    // The folder as resolved; the edit shows it as shownPath does.
    const std::u16string& folder() const { return folder_; }

    // "開く": the folder on the desktop; box 129 when that cannot be started.
    void openFolder();
    // "セーブフォルダの切り替え": the switch dialog, then the folder again
    // whatever the dialog's end.
    void switchFolder();
    // "セーブデータの待避", "セーブデータの復元", "セーブデータの削除".
    void backUp();
    void restore();
    void remove();

private:
    const companion::CompanionContext& context_;
    companion::CompanionBoxes& boxes_;
    MainDialogs& dialogs_;
    lumo::core::ExternalOpener& opener_;
    std::u16string folder_;
    std::vector<lumo::util::RefusedSaveFolder> told_;  // the refused folders told of
};

}  // namespace userdata
