#pragma once
// One frame buffer of a movie and the pool that hands buffers out.
//
// The decoder thread converts each picture straight into a buffer it took
// from the pool; when the picture's time comes, that very buffer becomes the
// newest frame and the main thread shows it by reference. A buffer goes back
// to work only when no one but the pool holds it any more, so nothing ever
// writes into a frame that is still shown.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace lumo::movie {

struct MemoryVideoSample {
    struct AlignedFree {
        void operator()(std::uint8_t* block) const { std::free(block); }
    };

    std::unique_ptr<std::uint8_t[], AlignedFree> buffer;
    std::size_t capacity = 0;
    // Bytes before the picture, and the picture's own bytes.
    std::size_t prefix = 0;
    std::size_t size = 0;
    // -1 until the frame is published.
    std::int32_t serial = -1;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // Signed step from one image row to the next.
    std::int32_t pitch = 0;
    // The top image row.
    std::uint8_t* pixels = nullptr;

    std::uint8_t* data() const { return buffer.get() + prefix; }
};

class MemoryVideoSamplePool {
public:
    // The first buffer no one else holds with room for prefix + size bytes,
    // laid out that way; else a new one of exactly that many. Null when the
    // memory cannot be had.
    std::shared_ptr<MemoryVideoSample> get(std::size_t prefix, std::size_t size);
    // Three new buffers of that layout; false when the memory cannot be had.
    bool reserve(std::size_t prefix, std::size_t size);

    std::size_t count();
    // Buffers made since the pool was made.
    std::uint64_t allocations();

private:
    static std::shared_ptr<MemoryVideoSample> make(std::size_t prefix, std::size_t size);

    std::mutex lock_;
    std::vector<std::shared_ptr<MemoryVideoSample>> samples_;
    std::uint64_t allocations_ = 0;
};

}  // namespace lumo::movie
