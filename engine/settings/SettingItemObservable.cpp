/*
 * Sends one change notice per setChanged to the observers, clearing the mark only after all of
 * them have run.
 */
#include "engine/settings/SettingItemObservable.h"

namespace tov {

void SettingItemObservable::notifyObservers() {
    if (!changed_) return;
    observers_.forEach([this](SettingItemObserver* observer) { observer->onSettingItemChanged(this); });
    changed_ = false;
}

}  // namespace tov
