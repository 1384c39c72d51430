#pragma once
// Lists of component listeners that never hold a destroyed listener.
//
// A list holds plain pointers in order of registration and owns nothing. Each
// listener in turn remembers the lists it is in: destroying the listener takes
// it out of all of them, and destroying a list makes its listeners forget it,
// so whichever of the two goes first, no list ever calls a dead object.

#include <cstddef>
#include <vector>

namespace lumo::imagecompo {

class ListenerListBase;

// The base of every listener interface that components keep in lists.
class ListedListener {
public:
    ListedListener() = default;
    // A copy joins no list.
    ListedListener(const ListedListener&) {}
    ListedListener& operator=(const ListedListener&) { return *this; }
    virtual ~ListedListener();

private:
    friend class ListenerListBase;
    std::vector<ListenerListBase*> lists_;  // once per membership
};

class ListenerListBase {
public:
    ListenerListBase() = default;
    ListenerListBase(const ListenerListBase&) = delete;
    ListenerListBase& operator=(const ListenerListBase&) = delete;
    ~ListenerListBase();

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }

protected:
    // Appends unless null or already present; true when added.
    bool addEntry(ListedListener* listener);
    // Erases the first occurrence, keeping the order of the rest.
    bool removeEntry(ListedListener* listener);
    bool containsEntry(const ListedListener* listener) const;
    // Null past the end.
    ListedListener* entryAt(std::size_t index) const {
        return index < entries_.size() ? entries_[index] : nullptr;
    }

private:
    friend class ListedListener;
    std::vector<ListedListener*> entries_;
};

template <class Listener>
class ListenerList : public ListenerListBase {
public:
    bool add(Listener* listener) { return addEntry(listener); }
    bool remove(Listener* listener) { return removeEntry(listener); }
    bool contains(const Listener* listener) const { return containsEntry(listener); }
    // Null past the end. Callers that call out while walking read the size
    // again at every step, since a listener may leave during the call.
    Listener* at(std::size_t index) const { return static_cast<Listener*>(entryAt(index)); }
};

}  // namespace lumo::imagecompo
