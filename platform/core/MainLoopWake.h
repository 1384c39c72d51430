#pragma once
// Waking the main loop from any thread. The platform installs the function that
// interrupts its wait; until then waking does nothing.

namespace lumo::core {

using WakeFunction = void (*)();

void setMainLoopWakeFunction(WakeFunction wake);
void wakeMainLoop();

}  // namespace lumo::core
