/*
 * Holds a mutex-guarded first-in-first-out queue of graph events. post appends an event, sets the
 * waitable signal and wakes any takeUntil waiter. take and takeUntil pop the front event and reset
 * the signal once the queue is empty.
 */
#include "media/movie/MovieEventQueue.h"

namespace lumo::movie {

void MovieEventQueue::post(std::int32_t code, std::int64_t param) {
    std::lock_guard guard(lock_);
    events_.push_back({code, param});
    signal_.set();
    posted_.notify_all();
}

bool MovieEventQueue::take(GraphEvent& event) {
    std::lock_guard guard(lock_);
    return takeLocked(event);
}

bool MovieEventQueue::takeUntil(GraphEvent& event, std::chrono::steady_clock::time_point deadline) {
    std::unique_lock guard(lock_);
    // The predicate covers spurious wakeups; after a timeout, takeLocked still returns false on an
    // empty queue.
    posted_.wait_until(guard, deadline, [this] { return !events_.empty(); });
    return takeLocked(event);
}

bool MovieEventQueue::takeLocked(GraphEvent& event) {
    if (events_.empty()) {
        // The signal is reset even on a failed take, so it never stays set with nothing queued.
        signal_.reset();
        return false;
    }
    event = events_.front();
    events_.pop_front();
    if (events_.empty()) signal_.reset();
    return true;
}

void MovieEventQueue::clear() {
    std::lock_guard guard(lock_);
    events_.clear();
    signal_.reset();
}

}  // namespace lumo::movie
