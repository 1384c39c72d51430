#pragma once
// What the main menu's "open" items may hand to the desktop. An http, https or
// mailto address goes as it stands; any other text is a file inside the
// scenario's folder and goes as one absolute path. Absolute paths, paths that
// leave the folder, files that do not exist and every other scheme are refused.

#include <optional>
#include <string>
#include <string_view>

namespace lumo::core {
class ExternalOpener;
}

namespace tov {

class SecReader;

namespace mainmenu {

// The text to hand to the opener, or nothing when the item's path is refused.
std::optional<std::u16string> externalTarget(std::u16string_view path, const SecReader& secReader);

// Opens an accepted target with the scenario's folder as the working folder;
// a refused one is only logged. True when the opener started.
bool openExternalTarget(lumo::core::ExternalOpener& opener, std::u16string_view path, const SecReader& secReader);

}  // namespace mainmenu
}  // namespace tov
