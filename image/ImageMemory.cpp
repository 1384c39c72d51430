#include "image/ImageMemory.h"

#include <cstdint>
#include <utility>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace lumo::image {

#ifdef VELMARIN_IMAGE_MEMORY_DEBUG
std::uint8_t* allocateImageMemory(std::size_t bytes) {
    std::uint8_t* block = allocateImageMemoryDebug(bytes);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}
void freeImageMemory(std::uint8_t* block) noexcept { freeImageMemoryDebug(block); }
#else
namespace {

// A block of several megabytes asks for huge pages over the whole pages it
// spans: clearing or filling fresh memory of that size then takes a page fault
// every two megabytes instead of every four kilobytes. Only a hint; where the
// system declines it, nothing changes.
void adviseHugePages([[maybe_unused]] std::uint8_t* block, [[maybe_unused]] std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    if (bytes < 2 * kHugePage) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#endif
}

}  // namespace

std::uint8_t* allocateImageMemory(std::size_t bytes) {
    std::uint8_t* block = new std::uint8_t[bytes];
    adviseHugePages(block, bytes);
    return block;
}
void freeImageMemory(std::uint8_t* block) noexcept { delete[] block; }
#endif

ImageMemoryPtr::ImageMemoryPtr(ImageMemoryPtr&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      resolution_(std::exchange(other.resolution_, ResolutionRatio{})) {}

ImageMemoryPtr& ImageMemoryPtr::operator=(ImageMemoryPtr&& other) noexcept {
    if (this != &other) {
        const std::size_t size = other.size_;
        resolution_ = std::exchange(other.resolution_, ResolutionRatio{});
        reset(other.release(), size);
    }
    return *this;
}

ImageMemoryPtr::~ImageMemoryPtr() { freeImageMemory(block_); }

ImageMemoryPtr ImageMemoryPtr::allocate(std::size_t size) { return ImageMemoryPtr(allocateImageMemory(size), size); }

void ImageMemoryPtr::reset(std::uint8_t* block, std::size_t size) noexcept {
    if (block != block_) freeImageMemory(block_);
    block_ = block;
    size_ = size;
}

void ImageMemoryPtr::reallocate(std::size_t size) {
    std::uint8_t* block = allocateImageMemory(size);
    freeImageMemory(block_);
    block_ = block;
    size_ = size;
}

std::uint8_t* ImageMemoryPtr::release() noexcept {
    size_ = 0;
    return std::exchange(block_, nullptr);
}

}  // namespace lumo::image
