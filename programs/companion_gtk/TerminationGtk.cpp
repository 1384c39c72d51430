#include "programs/companion_gtk/TerminationGtk.h"

#include <glib-unix.h>
#include <signal.h>

#include <initializer_list>

#include "platform/gtk/DialogGtk.h"

namespace companion {
namespace {

gboolean onTermination(gpointer) {
    lumo::util::closeAllDialogs();
    return G_SOURCE_CONTINUE;
}

}  // namespace

void endOnTermination() {
    for (const int signal : {SIGTERM, SIGINT}) {
        // A signal the starter chose to ignore stays ignored.
        struct sigaction current {};
        sigaction(signal, nullptr, &current);
        if (current.sa_handler != SIG_IGN) g_unix_signal_add(signal, &onTermination, nullptr);
    }
}

}  // namespace companion
