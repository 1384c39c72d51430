#pragma once
// What a movie graph tells its listeners, always through the message queue, on
// the main thread: that playback ended, and that a new frame is the newest.

#include <cstdint>

#include "platform/core/MessageListener.h"

namespace lumo::movie {

class MemoryVideoGraph;

struct MovieEvent {
    enum Kind : std::int32_t { kEnded = 0, kFrame = 1 };

    MemoryVideoGraph* source = nullptr;
    std::int32_t kind = kEnded;
    // Ended events: the loops still left. Frame events: 0.
    std::int32_t loopsLeft = 0;
    // Frame events: the frame's serial. Ended events: 0.
    std::int32_t serial = 0;
};

class MovieListener : public core::MessageListener {
public:
    virtual void onMovieEnded(const MovieEvent&) {}
    virtual void onMovieFrame(const MovieEvent&) {}
};

}  // namespace lumo::movie
