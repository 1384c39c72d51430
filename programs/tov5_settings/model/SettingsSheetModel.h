#pragma once
// The settings tool's dialog without its widgets: the page, OK, Cancel and
// the reset button. OK writes the page's values; Cancel writes nothing; the
// reset clears the game's stored settings at once, whatever comes after it.

#include <string>

#include "programs/tov5_settings/model/ScreenPageModel.h"

namespace companion {
class CompanionBoxes;
struct CompanionContext;
}

namespace tov5settings {

class SettingsSheetModel {
public:
    // All three must outlive the model.
    SettingsSheetModel(const companion::CompanionContext& context, DisplayModeSource& modes,
                       companion::CompanionBoxes& boxes);

    // The game's title followed by "の設定".
    std::u16string caption() const;

    // The page as the dialog opens: the stored values and the lists.
    ScreenPageControls open();
    // OK: the values from the controls are written. False, after an error
    // box, when they could not be.
    bool apply(const ScreenPageControls& controls);
    // The reset button: after the user agrees, the stored settings go and the
    // page shows the defaults (the lists stay as they are). False when the
    // user declined or the reset failed (after an error box).
    bool reset(ScreenPageControls& controls);

    ScreenPageModel& page() { return page_; }

private:
    const companion::CompanionContext& context_;
    companion::CompanionBoxes& boxes_;
    ScreenPageModel page_;
};

}  // namespace tov5settings
