#pragma once
// The player's key bindings in the game's settings key, sub-key "keybindings":
// values "bind0", "bind1" ... each holding an action name, ":" and the stroke's
// text.

#include "toolkit/keys/KeyBindings.h"

namespace tov {

class SecReader;

// At most this many values are read.
inline constexpr int kMaxStoredKeyBindings = 9999;

// Fills out from the store: every action of known with no strokes, then the
// stored bindings in index order. Reading stops quietly at the first missing,
// colon-less or unparsable value. Without the sub-key, out is left empty.
void readKeyBindings(const SecReader& reader, lumo::zaf::KeyBindings& out, const lumo::zaf::KeyBindings& known);

// Replaces the stored bindings by these, in one write of the settings file;
// values of an earlier, longer list are removed. False when the write failed
// (see AppSettingsWriter::finish).
bool writeKeyBindings(const SecReader& reader, const lumo::zaf::KeyBindings& bindings);

}  // namespace tov
