#pragma once
// The events a playing movie raises on its worker thread for the graph on the
// main thread: the end of the movie, a failure, and each newly published
// frame. Posting sets the event the main loop waits on; taking the last event
// resets it. A thread other than the main loop (a tool, a test) may instead
// block in takeUntil.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/core/WaitableEvent.h"

namespace lumo::movie {

struct GraphEvent {
    enum Code : std::int32_t {
        // Every stream played to its end (or to the stop position).
        kComplete = 1,
        // Demuxing or decoding failed; playback cannot go on.
        kErrorAbort = 3,
        // The renderer published a frame; the parameter is its serial.
        kNewFrame = 0x8001,
    };

    std::int32_t code = 0;
    std::int64_t param = 0;
};

class MovieEventQueue {
public:
    void post(std::int32_t code, std::int64_t param);
    // False when no event is waiting.
    bool take(GraphEvent& event);
    // Like take, but first waits for an event until the deadline; false when
    // none came in time.
    bool takeUntil(GraphEvent& event, std::chrono::steady_clock::time_point deadline);
    void clear();

    core::WaitableEvent& signal() { return signal_; }

private:
    // Called with lock_ held.
    bool takeLocked(GraphEvent& event);

    std::mutex lock_;
    std::deque<GraphEvent> events_;
    std::condition_variable posted_;
    core::WaitableEvent signal_;
};

}  // namespace lumo::movie
