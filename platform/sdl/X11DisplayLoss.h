#pragma once
// A program whose X server goes away (the server ended, its connection broke)
// ends at once with status 1 and a log line. Left to Xlib, it would end
// through exit(), on whichever thread met the loss first, and the exit
// handlers would have SDL close its windows on the lost connection and wait
// for the server's answer for ever, spinning, deaf to termination requests.

namespace lumo::core {

// Takes Xlib's word of a lost connection, for every display the process
// opens. Main thread, before SDL's video starts.
void endOnLostDisplay();

}  // namespace lumo::core
