#include <unistd.h>

#include "platform/core/App.h"

namespace lumo::core {

// Linux gives the first thread of a process the process's own id.
bool isMainThread() { return gettid() == getpid(); }

}  // namespace lumo::core
