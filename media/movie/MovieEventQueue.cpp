#include "media/movie/MovieEventQueue.h"

namespace lumo::movie {

void MovieEventQueue::post(std::int32_t code, std::int64_t param) {
    std::lock_guard guard(lock_);
    events_.push_back({code, param});
    signal_.set();
}

bool MovieEventQueue::take(GraphEvent& event) {
    std::lock_guard guard(lock_);
    if (events_.empty()) {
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
