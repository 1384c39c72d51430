#pragma once
// A priority-ordered list of input listeners, notified synchronously until one
// consumes the event. A listener removed while a notification runs is not
// called by it any more; one added during it is called from the next one on.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace lumo::core {

template <typename Listener>
class WindowInputListenerList {
public:
    WindowInputListenerList() = default;
    WindowInputListenerList(const WindowInputListenerList&) = delete;
    WindowInputListenerList& operator=(const WindowInputListenerList&) = delete;

    // Goes before the first entry of priority 0 or more, whatever its own
    // priority: listeners of negative priority stay ahead of all others.
    void addListener(Listener* listener, std::int32_t priority) {
        auto at = std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.second >= 0; });
        entries_.insert(at, Entry{listener, priority});
    }

    void removeListener(Listener* listener) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == listener; });
        if (it != entries_.end()) entries_.erase(it);
        for (std::vector<Listener*>* snapshot : snapshots_)
            std::replace(snapshot->begin(), snapshot->end(), listener, static_cast<Listener*>(nullptr));
    }

    std::size_t size() const { return entries_.size(); }

    template <typename Event>
    void notify(void (Listener::*slot)(Event&), Event& event) {
        std::vector<Listener*> snapshot;
        snapshot.reserve(entries_.size());
        for (const Entry& e : entries_) snapshot.push_back(e.first);
        snapshots_.push_back(&snapshot);
        struct Pop {
            std::vector<std::vector<Listener*>*>& stack;
            ~Pop() { stack.pop_back(); }
        } pop{snapshots_};
        for (std::size_t i = 0; i < snapshot.size(); ++i) {
            if (!snapshot[i]) continue;
            (snapshot[i]->*slot)(event);
            if (event.consumed) break;
        }
    }

private:
    using Entry = std::pair<Listener*, std::int32_t>;
    std::vector<Entry> entries_;
    std::vector<std::vector<Listener*>*> snapshots_;
};

}  // namespace lumo::core
