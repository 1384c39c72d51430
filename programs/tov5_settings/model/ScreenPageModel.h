#pragma once
// The settings tool's one page, "画面表示": the display settings the game
// reads from its settings key when it starts. The model holds the values and
// the lists; the window toolkit only shows ScreenPageControls and hands them
// back, so the whole behaviour runs without a display.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/util/DisplaySettings.h"
#include "programs/tov5_settings/model/DisplayModeLists.h"

namespace companion {
struct CompanionContext;
}

namespace tov5settings {

class DisplayModeSource;

// The eight stored values, as the page holds them.
using ScreenPageValues = lumo::util::DisplaySettings;

// What the page's controls show.
struct ScreenPageControls {
    bool changeDisplayMode = false;
    // The selected entries of the three lists; -1 for none.
    int resolution = -1;
    int depth = -1;
    int rate = -1;
    bool fitScreen = false;
    // The three stretch radios, in the order of the methods 0, 1, 2; none is
    // on for a stored method that none of them draws with.
    bool stretchKeepInside = false;
    bool stretchCover = false;
    bool stretchIgnoreAspect = false;
    bool windowResizable = false;
    // The lists with their labels follow changeDisplayMode, the radios fitScreen.
    bool listsEnabled = false;
    bool radiosEnabled = false;
};

class ScreenPageModel {
public:
    // Both must outlive the model.
    ScreenPageModel(const companion::CompanionContext& context, DisplayModeSource& modes);

    // The defaults, the scenario's forced ones where it has them.
    void loadDefaults();
    // The defaults, then what the game's settings key holds.
    void loadSettings();
    // The lists: "自動" first, then the display's modes, then the current
    // values the display does not offer, so that they stay selectable.
    void fillModeLists();

    // Sets the controls from the values; a value missing from its list
    // leaves that list's selection as it was.
    void showSettings(ScreenPageControls& controls) const;
    // The values from the controls; a list without a selection, or radios
    // without one on, keep their value.
    void readControls(const ScreenPageControls& controls);
    // Writes the eight values into the game's settings key, made when
    // missing, in one replacement of the settings file. False when the key
    // cannot be made or the file cannot be written.
    bool saveSettings() const;

    // The enables that follow the two check boxes.
    static void updateEnables(ScreenPageControls& controls);

    const ScreenPageValues& values() const { return values_; }
    const DisplayModeLists& lists() const { return lists_; }
    std::vector<std::u16string> resolutionTexts() const;
    std::vector<std::u16string> depthTexts() const;
    std::vector<std::u16string> rateTexts() const;

private:
    const companion::CompanionContext& context_;
    DisplayModeSource& modes_;
    ScreenPageValues values_;
    DisplayModeLists lists_;
};

}  // namespace tov5settings
