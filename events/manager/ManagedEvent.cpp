/*
 * Counts a handler's runs down, reporting when a finite count runs out.
 */
#include "events/manager/ManagedEvent.h"

namespace tov {

bool ManagedEventHandlerBase::countDown() {
    if (remainingRuns_ <= 0) return false;
    --remainingRuns_;
    return remainingRuns_ == 0;
}

}  // namespace tov
