#pragma once
// The options of a scenario that say where its game keeps what outlives a
// run: the map "Registry" names the settings key and the save folder
// ("Manufacturer", "Application", "Category"), "ContextDirTypeDefault" the
// kind of save folder used while the player chose none, and
// "ContextFileDotExtension" the extension of the save files. The game and
// its companion tools read them only here.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/util/UserDataDirectory.h"
#include "scenario/file/SecOption.h"

namespace tov {

class SecReader;

struct RegistryNames {
    std::u16string manufacturer;
    std::u16string application;
    std::u16string category;

    // Without a manufacturer or an application no settings key is named.
    bool namesKey() const { return !manufacturer.empty() && !application.empty(); }
};

// The scenario's "Registry" map; a name it lacks is empty.
RegistryNames readRegistryNames(const SecReader& reader);
// The names of a map shaped like "Registry"; a name it lacks is fallback's.
RegistryNames readRegistryNames(const SecOptionMapPtr& map, const RegistryNames& fallback);

// "ContextDirTypeDefault" when it is a kind from 1 to 3, else the kind of a
// scenario that names none (lumo::util::kDefaultUserDataKind).
std::int32_t readDefaultUserDataKind(const SecReader& reader);

// "ContextFileDotExtension"; ".sdt" when the scenario has none.
std::u16string readContextFileExtension(const SecReader& reader);

// The request for the save folder of the game names names: defaultKind while
// the player chose no folder, kind 3 below scenarioFolder. With joinOnly
// nothing is created.
lumo::util::UserDataDirectory makeUserDataRequest(const RegistryNames& names, std::int32_t defaultKind,
                                                  std::u16string_view scenarioFolder, bool joinOnly);

}  // namespace tov
