#include "image/ImageMemory.h"

#include <utility>

namespace lumo::image {

#ifdef VELMARIN_IMAGE_MEMORY_DEBUG
std::uint8_t* allocateImageMemory(std::size_t bytes) {
    std::uint8_t* block = allocateImageMemoryDebug(bytes);
    if (block == nullptr) throw std::bad_alloc();
    return block;
}
void freeImageMemory(std::uint8_t* block) noexcept { freeImageMemoryDebug(block); }
#else
std::uint8_t* allocateImageMemory(std::size_t bytes) { return new std::uint8_t[bytes]; }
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
