#pragma once
// The end of every movie's picture path: it keeps decoded 24-bit frames in
// memory instead of drawing them. The reader converts each picture straight
// into a buffer of the renderer's pool (acquireBuffer); publishing that buffer
// makes it the newest frame without a copy, stamps it with the next serial and
// raises a new-frame event for the graph. Only a picture that already lies in
// memory of its own (publishCopy) is copied, once.
//
// Rows are blue, green, red, padded to a multiple of four bytes. The reader's
// thread publishes; the main thread takes the newest frame; one lock guards
// the format, the serial and the newest frame.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "media/movie/MemoryVideoSample.h"
#include "media/movie/MovieEventQueue.h"

namespace lumo::movie {

class FfmpegMovieRenderer {
public:
    explicit FfmpegMovieRenderer(std::shared_ptr<MovieEventQueue> events);

    // The frame layout: stride = (3 * width + 3) rounded down to a multiple
    // of 4; pitch = stride for top-down rows, -stride for bottom-up ones.
    // False, and nothing changed, for a size the image model refuses.
    bool setFormat(std::int32_t width, std::int32_t height, bool bottomUp);
    struct Format {
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t stride = 0;
        std::int32_t pitch = 0;
        std::size_t imageSize = 0;
    };
    Format format();

    // A pool buffer of the format's image size for the next picture; null
    // without a format or memory.
    std::shared_ptr<MemoryVideoSample> acquireBuffer();
    // The buffer becomes the newest frame (see setFormat for its layout).
    void publish(std::shared_ptr<MemoryVideoSample> sample);
    // Copies height rows of 3 * width bytes, the first at top, each next one
    // sourcePitch bytes further, into a pool buffer and publishes it. False
    // without a format or memory; the frame is then dropped.
    bool publishCopy(const std::uint8_t* top, std::ptrdiff_t sourcePitch);
    // No newest frame any more; the event is raised all the same, so that
    // whoever shows the movie learns that there is no picture.
    void clearFrames();

    // The newest frame (null when there is none), which carries its serial.
    std::shared_ptr<MemoryVideoSample> getNewestFrame();
    std::int32_t getSerial();

    std::uint64_t publishedFrames() const { return published_; }
    std::uint64_t copiedFrames() const { return copied_; }
    MemoryVideoSamplePool& pool() { return *pool_; }

private:
    void publishLocked(std::shared_ptr<MemoryVideoSample> sample);

    std::shared_ptr<MovieEventQueue> events_;
    std::shared_ptr<MemoryVideoSamplePool> pool_;
    std::mutex lock_;
    Format format_;
    std::int32_t serial_ = 0;
    std::shared_ptr<MemoryVideoSample> newest_;
    std::atomic<std::uint64_t> published_{0};
    std::atomic<std::uint64_t> copied_{0};
};

}  // namespace lumo::movie
