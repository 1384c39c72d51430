#pragma once
// GTK is brought up only when its first dialog or box is needed, and without
// letting it change the process locale, which the rest of the program relies
// on staying "C".

namespace lumo::util {

// Once per process; false when GTK finds no display.
bool initGtk();
// Lets GTK take a dialog off the screen before the caller goes on.
void drainGtkEvents();

}  // namespace lumo::util
