#pragma once
// The name every program of one game agrees on: it names the single-instance
// lock and the hand-over socket of the running copy. Empty switches both off.

#include <string>

namespace tov {

class SecReader;

// "GlobalAppId" when the scenario sets it (used whole); else one built from the
// "Registry" map's "Manufacturer" and "Application", cut to kMaxBuiltGlobalAppId
// units; empty when either of those is empty.
std::u16string makeGlobalAppId(const SecReader& reader);

inline constexpr std::size_t kMaxBuiltGlobalAppId = 250;

}  // namespace tov
