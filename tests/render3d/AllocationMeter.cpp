/*
 * Replaces the global operator new and delete so that every allocation passes through allocate and
 * release, which keep the number of live bytes and the highest number reached in two shared
 * atomics. Each block is taken from malloc with a header in front holding the requested size, so
 * release can subtract the right amount without being told it. An AllocationMeter records the live
 * count when it is made as its base and resets the peak to that base; peakBytes then reports how
 * far the peak has risen above it.
 */
#include "tests/render3d/AllocationMeter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Every block carries its size in front, kept at the default new alignment.
constexpr std::size_t kHeader = __STDCPP_DEFAULT_NEW_ALIGNMENT__;

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakLiveBytes{0};

void* allocate(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t live = liveBytes.fetch_add(size) + size;
    std::size_t peak = peakLiveBytes.load();
    // Raises the peak only while this count is higher; a failed exchange reloads peak, so if
    // another thread has already stored a higher value the loop ends.
    while (live > peak && !peakLiveBytes.compare_exchange_weak(peak, live)) {
    }
    return block + kHeader;
}

void release(void* p) noexcept {
    if (!p) return;
    auto* block = static_cast<unsigned char*>(p) - kHeader;
    liveBytes.fetch_sub(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
// The sized forms ignore the size given and read it from the header like the others.
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
// The sanitizer runtimes bring every form of their own, so the forms that
// must pair with the ones above are replaced too.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

namespace velmarin::test {

// The peak is shared, so making a meter resets it for any meter made earlier.
AllocationMeter::AllocationMeter() : base_(liveBytes.load()) { peakLiveBytes.store(base_); }

std::size_t AllocationMeter::peakBytes() const {
    const std::size_t peak = peakLiveBytes.load();
    // 0 when the peak never rose above the base.
    return peak > base_ ? peak - base_ : 0;
}

}  // namespace velmarin::test
