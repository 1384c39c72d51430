#pragma once
// The save-folder switch without its widgets: which kind of folder the game
// and this tool save into, and for the kind "任意" which folder. Switching
// moves no file: the new folder is simply used from then on.
//
// Paths may hold bytes that are not UTF-8. The edit shows such a path with
// U+FFFD in their place; as long as the user leaves the edit as it was
// filled, the path itself is stored, not what the edit shows.

#include <cstdint>
#include <string>

namespace companion {
class CompanionBoxes;
struct CompanionContext;
}

namespace userdata {

class FolderChooser;

// What the switch dialog's controls show.
struct SwitchControls {
    // The checked radio: 1 "任意", 2 the user's data folder, 3 the program's
    // folder; 0 none.
    std::int32_t kind = 0;
    // The edit, as shown.
    std::u16string folderText;
    // The edit and its browse button follow the radio "任意".
    bool folderEnabled = false;
};

class SwitchController {
public:
    // All three must outlive the controller.
    SwitchController(const companion::CompanionContext& context, companion::CompanionBoxes& boxes,
                     FolderChooser& folders);

    // The stored choice as the dialog opens.
    SwitchControls open();
    // After a radio was clicked.
    static void updateEnables(SwitchControls& controls);
    // The browse button: a chosen folder replaces the edit's text.
    void browse(SwitchControls& controls);
    // OK: stores the choice. False keeps the dialog open: the kind "任意"
    // needs an existing folder (else box 139) of the user's own that nobody
    // else may write to (else box 187); it is stored as an absolute path, a
    // relative text taken beside the scenario. A failing write shows box 140
    // and closes all the same.
    bool ok(const SwitchControls& controls);

    // The label of kind 2: the user's data folder named with its path.
    static std::u16string userDataFolderLabel();

private:
    // Puts path into the edit, remembering it behind what the edit shows.
    void showPath(SwitchControls& controls, std::u16string path);
    // The path the edit stands for.
    std::u16string pathOf(const std::u16string& folderText) const;

    const companion::CompanionContext& context_;
    companion::CompanionBoxes& boxes_;
    FolderChooser& folders_;
    std::u16string path_;
    std::u16string shownPath_;
};

}  // namespace userdata
