/*
 * Holds the checks a scenario must pass before start. The first compares its system name and
 * command set versions with this program's. The second switches to the code page the scenario
 * names. The third lists the required files that are missing. isScenarioCompatible is true exactly
 * when whyScenarioIsIncompatible returns an empty string, so the two cannot disagree.
 */
#include "engine/shell/ScenarioCheck.h"

#include <optional>
#include <string>

#include "platform/i18n/TextDomain.h"
#include "platform/log/Log.h"
#include "platform/log/WideFormat.h"
#include "platform/text/SystemCodePage.h"
#include "platform/text/Utf8.h"
#include "platform/util/UserFolders.h"
#include "scenario/file/ResourceFile.h"
#include "scenario/file/SecReader.h"

namespace tov {
namespace {

// The length limit passed to formatWide for the code page message.
constexpr std::size_t kMaxMessageUnits = 4096;

}  // namespace

std::u16string whyScenarioIsIncompatible(const SecReader& reader, std::u16string_view systemName,
                                         std::int32_t compatibleVersion, std::int32_t extensionVersion) {
    // An empty default that outlives the reference bound to getOptionString's result below.
    static const std::u16string kNone;
    const auto number = [](std::int32_t value) { return lumo::text::utf8ToUtf16(std::to_string(value)); };
    std::u16string why;
    const auto add = [&why](const std::u16string& reason) {
        if (!why.empty()) why += u"; ";
        why += reason;
    };
    const std::u16string& name = reader.getOptionString("CODE_CMD_SYSTEM_NAME", kNone);
    // A missing name reads as empty, so it fails unless systemName is empty too.
    if (name != systemName)
        add(u"it is made for the system \"" + name + u"\", this program is \"" + std::u16string(systemName) + u"\"");
    // The default of -1 fails against any non-negative compatibleVersion, so a scenario without
    // the option is refused.
    if (const std::int32_t version = reader.getOptionInt("CODE_CMD_COMPATIBLE_VER", -1); version != compatibleVersion)
        add(u"its command set version is " + number(version) + u", this program's is " + number(compatibleVersion));
    // Only a newer extension is refused; an older one or a missing one (-1) passes.
    if (const std::int32_t version = reader.getOptionInt("CODE_CMD_EXTENSION_VER", -1); version > extensionVersion)
        add(u"its command set extension is " + number(version) + u", this program's goes up to " +
            number(extensionVersion));
    return why;
}

bool isScenarioCompatible(const SecReader& reader, std::u16string_view systemName, std::int32_t compatibleVersion,
                          std::int32_t extensionVersion) {
    return whyScenarioIsIncompatible(reader, systemName, compatibleVersion, extensionVersion).empty();
}

bool applyScenarioCodePage(const SecReader& reader) {
    const std::int32_t wanted = reader.getOptionInt("CodePage", 0);
    const std::uint32_t current = lumo::text::systemCodePage();
    // 0 means no request. The wanted value is compared as unsigned with the current code page.
    if (wanted == 0 || static_cast<std::uint32_t>(wanted) == current) return true;
    // A negative value is never passed to setSystemCodePage; it falls through to the logged
    // refusal.
    if (wanted > 0 && lumo::text::setSystemCodePage(static_cast<std::uint32_t>(wanted))) return true;
    const lumo::log::FormatArg args[] = {wanted, static_cast<std::int32_t>(current)};
    const std::u16string message = lumo::log::formatWide(
        lumo::i18n::translate("Scenario file requires Code Page %d.\nThe current Code Page(ACP) in this computer is %d."),
        args, kMaxMessageUnits);
    lumo::log::write(lumo::log::kLevelError, u"%s", message);
    return false;
}

std::vector<std::u16string> findMissingRequiredFiles(const SecReader& reader) {
    std::vector<std::u16string> lines;
    for (const std::u16string& name : reader.requiredFiles()) {
        const std::optional<std::u16string> resolved = reader.resolvePath(name);
        // A name counts as present only when it resolves to something that is not a folder. An
        // unresolved name is shown with the path dataFilePath builds in the scenario's folder.
        if (resolved && !lumo::util::isFolder(*resolved)) continue;
        lines.push_back(name + u" (" + (resolved ? *resolved : dataFilePath(reader.folder(), name)) + u")");
    }
    return lines;
}

}  // namespace tov
