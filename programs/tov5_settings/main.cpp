// The settings tool: edits, outside the game, the display settings the game
// reads when it starts, or clears every stored setting of the game. It finds
// the game's scenario, refuses to run beside the game, and shows one dialog.
// Its exit status is 0 whatever the user chose, also after a start-up failure
// that its box reported, and when it is asked to end (SIGTERM, SIGINT).

#include <gtk/gtk.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/ProgramFiles.h"
#include "platform/core/SingleInstanceMutex.h"
#include "platform/text/Utf8.h"
#include "programs/companion/CompanionContext.h"
#include "programs/companion/CompanionStartup.h"
#include "programs/companion_gtk/AnimationsGtk.h"
#include "programs/companion_gtk/AppIconGtk.h"
#include "programs/companion_gtk/BoxesGtk.h"
#include "programs/companion_gtk/DestroyedWindowsGtk.h"
#include "programs/companion_gtk/TerminationGtk.h"
#include "programs/tov5_settings/DisplayModeSourceSdl.h"
#include "programs/tov5_settings/SettingsDialogGtk.h"
#include "programs/tov5_settings/model/SettingsSheetModel.h"
#include "programs/tov5_settings/model/SettingsTexts.h"

int main(int argc, char** argv) {
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(lumo::text::decodeFileName(argv[i]));
    companion::keepLogOutOfBoxes();

    // The display modes come through the platform's video layer, which is
    // brought up before GTK, as the game does it.
    tov5settings::DisplayModeSourceSdl modes;
    // GTK takes the user's locale, so that the window's title reaches the
    // desktop in its character set too; numbers keep the "C" form.
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fputs("tov5_settings: no display to show the settings on\n", stderr);
        return 1;
    }
    std::setlocale(LC_NUMERIC, "C");
    companion::endOnTermination();
    companion::outliveWindowsDestroyedElsewhere();
    companion::leaveOutAnimations();
    companion::useEmbeddedIcon();

    companion::BoxesGtk boxes;
    companion::CompanionContext context;
    // Held until the program ends, so the game cannot start meanwhile.
    lumo::core::SingleInstanceMutex mutex;
    const std::u16string dataFolder = lumo::core::getProgramFilesFolder(lumo::core::ProgramFiles::kData);
    if (!companion::startCompanion(context, mutex, arguments, dataFolder, boxes,
                                   tov5settings::settingsToolTexts()))
        return 0;

    tov5settings::SettingsSheetModel model(context, modes, boxes);
    tov5settings::SettingsDialogGtk dialog(model, boxes);
    dialog.run();
    return 0;
}
