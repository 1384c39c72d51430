// What every harness runs in, fuzzing or replaying: no display, no sound, and
// a log that neither opens message boxes nor writes to standard error. A
// damaged input is logged at every turn; a box (or the search for a program to
// show one) for each would slow a fuzzer to a crawl, and the lines would bury
// its own report.

#include <cstdlib>

#include "platform/log/Log.h"

namespace {

const bool kQuiet = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    lumo::log::setOutputLevel(u"MessageBox", 1);
    lumo::log::setOutputLevel(u"DebugString", 1);
    return true;
}();

}  // namespace
