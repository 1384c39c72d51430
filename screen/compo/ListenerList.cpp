/*
 * Keeps the two-way links between lists and listeners: each add records the list on the listener,
 * and each remove or destructor erases the matching back link.
 */
#include "screen/compo/ListenerList.h"

#include <algorithm>

namespace lumo::imagecompo {

namespace {

// Erases only the first match, so one call undoes exactly one membership record; false when
// absent.
template <class T>
bool eraseFirst(std::vector<T*>& items, const T* item) {
    const auto at = std::find(items.begin(), items.end(), item);
    if (at == items.end()) return false;
    items.erase(at);
    return true;
}

}  // namespace

ListedListener::~ListedListener() {
    for (ListenerListBase* list : lists_) eraseFirst(list->entries_, this);
}

ListenerListBase::~ListenerListBase() {
    for (ListedListener* listener : entries_) eraseFirst(listener->lists_, this);
}

bool ListenerListBase::addEntry(ListedListener* listener) {
    // The presence check keeps a listener at most once per list, so each list appears in lists_
    // once.
    if (!listener || containsEntry(listener)) return false;
    entries_.push_back(listener);
    listener->lists_.push_back(this);
    return true;
}

bool ListenerListBase::removeEntry(ListedListener* listener) {
    if (!listener || !eraseFirst(entries_, listener)) return false;
    eraseFirst(listener->lists_, this);
    return true;
}

bool ListenerListBase::containsEntry(const ListedListener* listener) const {
    return std::find(entries_.begin(), entries_.end(), listener) != entries_.end();
}

}  // namespace lumo::imagecompo
