#include "media/movie/MemoryVideoSample.h"

#include <new>

namespace lumo::movie {

namespace {

// Rows of the converter's output start on this boundary whenever the row
// length allows it.
constexpr std::size_t kAlignment = 64;

}  // namespace

std::shared_ptr<MemoryVideoSample> MemoryVideoSamplePool::make(std::size_t prefix, std::size_t size) {
    if (prefix > SIZE_MAX - size || prefix + size > SIZE_MAX - kAlignment) return nullptr;
    const std::size_t bytes = (prefix + size + kAlignment - 1) / kAlignment * kAlignment;
    auto* block = static_cast<std::uint8_t*>(std::aligned_alloc(kAlignment, bytes == 0 ? kAlignment : bytes));
    if (!block) return nullptr;
    std::shared_ptr<MemoryVideoSample> sample;
    try {
        sample = std::make_shared<MemoryVideoSample>();
    } catch (const std::bad_alloc&) {
        std::free(block);
        return nullptr;
    }
    sample->buffer.reset(block);
    sample->capacity = prefix + size;
    sample->prefix = prefix;
    sample->size = size;
    return sample;
}

std::shared_ptr<MemoryVideoSample> MemoryVideoSamplePool::get(std::size_t prefix, std::size_t size) {
    std::lock_guard guard(lock_);
    for (const auto& sample : samples_) {
        // Only the pool can hand out new references, and only under this
        // lock: a count of one cannot grow behind our back.
        if (sample.use_count() == 1 && prefix <= sample->capacity && size <= sample->capacity - prefix) {
            // The count is read without ordering; taking the reference is an
            // acquiring read-modify-write of it, which orders everything the
            // last other holder did with the buffer (the main thread reading
            // a shown frame) before what is written into it here.
            std::shared_ptr<MemoryVideoSample> taken = sample;
            taken->prefix = prefix;
            taken->size = size;
            taken->serial = -1;
            taken->pixels = nullptr;
            return taken;
        }
    }
    auto sample = make(prefix, size);
    if (!sample) return nullptr;
    try {
        samples_.push_back(sample);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    ++allocations_;
    return sample;
}

bool MemoryVideoSamplePool::reserve(std::size_t prefix, std::size_t size) {
    std::lock_guard guard(lock_);
    for (int i = 0; i < 3; ++i) {
        auto sample = make(prefix, size);
        if (!sample) return false;
        try {
            samples_.push_back(std::move(sample));
        } catch (const std::bad_alloc&) {
            return false;
        }
        ++allocations_;
    }
    return true;
}

std::size_t MemoryVideoSamplePool::count() {
    std::lock_guard guard(lock_);
    return samples_.size();
}

std::uint64_t MemoryVideoSamplePool::allocations() {
    std::lock_guard guard(lock_);
    return allocations_;
}

}  // namespace lumo::movie
