// The save-data manager: backs up the game's save data into a zip file,
// restores it from one, deletes it, or switches the folder the game saves
// into. It finds the game's scenario, refuses to run beside the game, and
// shows one window. Its exit status is 0 whatever the user did, also after a
// start-up failure that its box reported, and when it is asked to end
// (SIGTERM, SIGINT).

#include <gtk/gtk.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/ProgramFiles.h"
#include "platform/core/SingleInstanceMutex.h"
#include "platform/posix/ExternalOpenerPosix.h"
#include "platform/text/Utf8.h"
#include "programs/companion/CompanionContext.h"
#include "programs/companion/CompanionStartup.h"
#include "programs/companion_gtk/AnimationsGtk.h"
#include "programs/companion_gtk/AppIconGtk.h"
#include "programs/companion_gtk/BoxesGtk.h"
#include "programs/companion_gtk/DestroyedWindowsGtk.h"
#include "programs/companion_gtk/TerminationGtk.h"
#include "programs/tov5_userdataman/MainWindowGtk.h"
#include "programs/tov5_userdataman/core/RestoreWorkFolder.h"
#include "programs/tov5_userdataman/core/SaveFolder.h"
#include "programs/tov5_userdataman/core/UserDataTexts.h"

int main(int argc, char** argv) {
    std::vector<std::u16string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(lumo::text::decodeFileName(argv[i]));
    companion::keepLogOutOfBoxes();

    // GTK takes the user's locale, so that the window's title reaches the
    // desktop in its character set too; numbers keep the "C" form.
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fputs("tov5_userdataman: no display to show the save-data manager on\n", stderr);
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
                                   userdata::userDataManagerTexts()))
        return 0;
    // The first resolution of the save folder: a folder passed over is kept
    // in the log of the folder used, as the game keeps it.
    userdata::resolveSaveFolderAtStart(context);
    // A restore cut off by a crash is brought to its end before any save data is shown.
    userdata::finishInterruptedRestores(context);

    lumo::core::ExternalOpenerPosix opener;
    tov5userdataman::MainWindowGtk window(context, boxes, opener);
    window.run();
    return 0;
}
