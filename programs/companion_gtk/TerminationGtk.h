#pragma once
// A companion asked to end (SIGTERM, as at logout, or SIGINT) ends as when
// its user closes its windows: every dialog answers as its close button, a
// running task is asked to stop and awaited, nothing is saved, and the tool
// exits with 0, releasing the game's lock.

namespace companion {

// From here on, the requests are taken in GTK's main loop. Main thread,
// once GTK is up.
void endOnTermination();

}  // namespace companion
