#pragma once
// The name every program of one game agrees on, the game and its companion
// tools alike: it names the single-instance lock they all take and the game's
// hand-over socket. Empty switches both off.

#include <cstddef>
#include <string>

namespace tov {

class SecReader;

// "GlobalAppId" when the scenario sets it (used whole); else one built from the
// "Registry" map's "Manufacturer" and "Application", cut to kMaxBuiltGlobalAppId
// units; empty when either of those is empty.
std::u16string makeGlobalAppId(const SecReader& reader);

inline constexpr std::size_t kMaxBuiltGlobalAppId = 250;

}  // namespace tov
