#pragma once
// Setting items that tell observers of their changes, synchronously, inside
// the call that changed them (the settings preview and the layers bound to a
// setting follow them this way). Every observable item is also a SettingItem;
// an observer that needs the item casts the observable to it.

#include "engine/ObserverList.h"

namespace tov {

class SettingItemObservable;

class SettingItemObserver {
public:
    virtual ~SettingItemObserver() = default;
    virtual void onSettingItemChanged(SettingItemObservable* item) = 0;
};

class SettingItemObservable {
public:
    SettingItemObservable() = default;
    virtual ~SettingItemObservable() = default;
    SettingItemObservable(const SettingItemObservable&) = delete;
    SettingItemObservable& operator=(const SettingItemObservable&) = delete;

    // Not owned; an observer added twice is told once.
    void addObserver(SettingItemObserver* observer) { observers_.add(observer); }
    void removeObserver(SettingItemObserver* observer) { observers_.remove(observer); }
    std::size_t observerCount() const { return observers_.size(); }

    bool hasChanged() const { return changed_; }
    // Tells every observer once, in the order they were added, when the item
    // is marked changed, then clears the mark.
    void notifyObservers();

protected:
    void setChanged() { changed_ = true; }

private:
    bool changed_ = false;
    ObserverList<SettingItemObserver> observers_;
};

}  // namespace tov
