/*
 * Opens a scenario file for the game in a fixed order and stops at the first failed step. It opens
 * the reader, checks its header against the system name and versions, applies its code page, then
 * checks its required files. The compatibility and code page steps dereference the reader from
 * getSecReader, so they rely on openSecReader having succeeded first.
 */
#include <vector>

#include "engine/shell/RuntimeFileCheckerWindow.h"
#include "engine/shell/ScenarioCheck.h"
#include "game/AppSystem.h"
#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"
#include "platform/log/WideFormat.h"
#include "scenario/file/SecReader.h"

namespace tov {
namespace {

// Upper bound, in UTF-16 units, on the formatted error message.
constexpr std::size_t kMaxMessageUnits = 65536;

void logError(const std::u16string& text) { lumo::log::write(lumo::log::kLevelError, u"%s", text); }

}  // namespace

// Shows the lines in a modal window and returns whatever button code doModal gives back.
int showRuntimeFileChecker(const std::vector<std::u16string>& lines) {
    return RuntimeFileCheckerWindow(lines).doModal();
}

bool openScenario(AppSystem& system, const std::u16string& path, std::u16string_view systemName,
                  std::int32_t compatibleVersion, std::int32_t extensionVersion,
                  const MissingFilesPrompt& missingFilesPrompt) {
    if (!system.openSecReader(path)) {
        const lumo::log::FormatArg args[] = {path};
        logError(lumo::log::formatWide(lumo::i18n::translate("Cannot open the scenario file.\n[%s]"), args,
                                       kMaxMessageUnits));
        return false;
    }
    if (!system.checkScenarioCompatibility(systemName, compatibleVersion, extensionVersion)) {
        // The box keeps its short text; the log says which file and why.
        lumo::log::write(lumo::log::kLevelWarning, u"The scenario file %s is refused: %s.", path,
                         whyScenarioIsIncompatible(*system.getSecReader(), systemName, compatibleVersion,
                                                   extensionVersion));
        logError(lumo::i18n::translate("Unsupported scenario file."));
        return false;
    }
    // Fails without writing anything to the log here.
    if (!applyScenarioCodePage(*system.getSecReader())) return false;
    std::vector<std::u16string> missing;
    // Collects the names of missing files to hand to the prompt.
    if (system.checkRequiredFiles(missing)) return true;
    // With no prompt, missing files do not stop the scenario. With one, only an answer of kAbort
    // does.
    return !missingFilesPrompt || missingFilesPrompt(missing) != RuntimeFileCheckerWindow::kAbort;
}

}  // namespace tov
