#pragma once
// The tool's windows show the icon built into the program.

namespace companion {

// Makes the embedded icon every window's icon; without one GTK's stays.
void useEmbeddedIcon();

}  // namespace companion
