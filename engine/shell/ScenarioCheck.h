#pragma once
// The checks a scenario passes before the game builds anything over it: made
// for this program and its command set, texts in a code page the system can
// take, and the files it needs present beside it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tov {

class SecReader;

// "CODE_CMD_SYSTEM_NAME" equals systemName exactly, "CODE_CMD_COMPATIBLE_VER"
// (default -1) equals compatibleVersion, and "CODE_CMD_EXTENSION_VER"
// (default -1) is at most extensionVersion.
bool isScenarioCompatible(const SecReader& reader, std::u16string_view systemName, std::int32_t compatibleVersion,
                          std::int32_t extensionVersion);
// Why the scenario fails that check, each failing test in that order,
// separated by "; "; empty when it passes.
std::u16string whyScenarioIsIncompatible(const SecReader& reader, std::u16string_view systemName,
                                         std::int32_t compatibleVersion, std::int32_t extensionVersion);

// "CodePage" 0 or the system code page passes. Another one becomes the system
// code page when it can; when it cannot, the refusal is logged (with both
// numbers) and the result is false.
bool applyScenarioCodePage(const SecReader& reader);

// One line per required file that is missing or is a folder, in list order:
// the name as listed, " (", its full path, ")".
std::vector<std::u16string> findMissingRequiredFiles(const SecReader& reader);

}  // namespace tov
