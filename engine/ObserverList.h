#pragma once
// A list of observers told synchronously, each present once. An observer may
// add or remove observers, itself included, while it is being told: the list
// is read afresh after every call, so every observer still registered is told
// exactly once, in list order, and one removed before its turn is not told.

#include <algorithm>
#include <vector>

namespace tov {

template <class Observer>
class ObserverList {
public:
    // Appends the observer unless it is null or already present.
    void add(Observer* observer) {
        if (observer && !contains(observer)) observers_.push_back(observer);
    }
    void remove(Observer* observer) {
        auto it = std::find(observers_.begin(), observers_.end(), observer);
        if (it != observers_.end()) observers_.erase(it);
    }
    bool contains(const Observer* observer) const {
        return std::find(observers_.begin(), observers_.end(), observer) != observers_.end();
    }
    std::size_t size() const { return observers_.size(); }
    const std::vector<Observer*>& observers() const { return observers_; }

    template <class Call>
    void forEach(Call call) {
        std::vector<Observer*> told;
        for (;;) {
            auto next = std::find_if(observers_.begin(), observers_.end(), [&](Observer* o) {
                return std::find(told.begin(), told.end(), o) == told.end();
            });
            if (next == observers_.end()) return;
            Observer* observer = *next;
            told.push_back(observer);
            call(observer);
        }
    }

private:
    std::vector<Observer*> observers_;
};

}  // namespace tov
