/*
 * Runs the settings dialog through one ScreenPageModel. open loads the values and fills the lists,
 * apply reads the controls back and saves them, and reset clears the stored key and shows the
 * defaults. CompanionBoxes asks the question and reports the errors.
 */
#include "programs/tov5_settings/model/SettingsSheetModel.h"

#include "programs/companion/CompanionBoxes.h"
#include "programs/companion/CompanionContext.h"
#include "programs/tov5_settings/model/SettingsReset.h"
#include "programs/tov5_settings/model/SettingsTexts.h"

namespace tov5settings {

SettingsSheetModel::SettingsSheetModel(const companion::CompanionContext& context, DisplayModeSource& modes,
                                       companion::CompanionBoxes& boxes)
    : context_(context), boxes_(boxes), page_(context, modes) {}

std::u16string SettingsSheetModel::caption() const { return context_.title + kCaptionSuffix; }

ScreenPageControls SettingsSheetModel::open() {
    // Loading comes before filling, so fillModeLists can add loaded values that the display does
    // not offer.
    page_.loadSettings();
    page_.fillModeLists();
    ScreenPageControls controls;
    page_.showSettings(controls);
    return controls;
}

bool SettingsSheetModel::apply(const ScreenPageControls& controls) {
    page_.readControls(controls);
    if (page_.saveSettings()) return true;
    boxes_.showMessage(settingsToolTexts().errorCaption, kSaveFailedText);
    return false;
}

bool SettingsSheetModel::reset(ScreenPageControls& controls) {
    if (!boxes_.askOkCancel(kResetQuestionCaption, kResetQuestion)) return false;
    const bool done = resetAllSettings(context_);
    if (!done) boxes_.showMessage(settingsToolTexts().errorCaption, kResetFailedText);
    // The defaults are shown whether or not the reset worked; only the return value tells which.
    page_.loadDefaults();
    page_.showSettings(controls);
    return done;
}

}  // namespace tov5settings
