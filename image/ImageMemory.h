#pragma once
// Pixel memory blocks and their owner.
//
// Every image keeps its pixels in one block from allocateImageMemory, owned by
// an ImageMemoryPtr. The owner also remembers the block's size, so that code
// building an image around a block (the loaders) can check that every pixel
// the image will address lies inside it.

#include <cstddef>
#include <cstdint>
#include <new>

namespace lumo::image {

// A size no block could hold, for the buffers that throw rather than answer
// (the image classes answer a refused size with no image). It is a kind of
// std::bad_alloc, so callers that turn memory errors into failure treat both
// alike.
class ImageSizeError : public std::bad_alloc {
public:
    const char* what() const noexcept override { return "image size out of range"; }
};

// A block of pixel memory, not cleared. Failure throws std::bad_alloc.
std::uint8_t* allocateImageMemory(std::size_t bytes);
// Releases a block of allocateImageMemory; null is ignored.
void freeImageMemory(std::uint8_t* block) noexcept;

// A drop-in pair for hunting overruns: the block ends exactly at an
// inaccessible page, and an inaccessible page lies before it, so the first
// byte written past its end faults. Failures are reported on standard error;
// allocation then returns null. Building with VELMARIN_IMAGE_MEMORY_DEBUG
// defined routes allocateImageMemory/freeImageMemory to this pair.
std::uint8_t* allocateImageMemoryDebug(std::size_t bytes);
void freeImageMemoryDebug(std::uint8_t* block) noexcept;

// How many display units one pixel spans on each axis, as x numerator /
// denominator and y numerator / denominator. Images drawn on screen are scaled
// by these; 1/1 on both axes is the plain case.
struct ResolutionRatio {
    std::int32_t xNumerator = 1;
    std::int32_t xDenominator = 1;
    std::int32_t yNumerator = 1;
    std::int32_t yDenominator = 1;

    bool isUnit() const { return xNumerator == xDenominator && yNumerator == yDenominator; }
    bool operator==(const ResolutionRatio& other) const = default;
};

class ImageMemoryPtr {
public:
    ImageMemoryPtr() = default;
    // Takes over a block of allocateImageMemory of the given size.
    ImageMemoryPtr(std::uint8_t* block, std::size_t size) noexcept : block_(block), size_(size) {}
    ImageMemoryPtr(ImageMemoryPtr&& other) noexcept;
    ImageMemoryPtr& operator=(ImageMemoryPtr&& other) noexcept;
    ImageMemoryPtr(const ImageMemoryPtr&) = delete;
    ImageMemoryPtr& operator=(const ImageMemoryPtr&) = delete;
    ~ImageMemoryPtr();

    // A new owner of a fresh block of the given size.
    static ImageMemoryPtr allocate(std::size_t size);

    // Frees the old block unless it is the same one.
    void reset(std::uint8_t* block = nullptr, std::size_t size = 0) noexcept;
    // Allocates a new block of n bytes (not cleared), then frees the old one.
    void reallocate(std::size_t size);
    // Gives the block up without freeing it.
    std::uint8_t* release() noexcept;

    std::uint8_t* get() const { return block_; }
    std::size_t size() const { return size_; }
    explicit operator bool() const { return block_ != nullptr; }

    // The ratios travel with the block: moving the owner moves them, and
    // every image over this block reads the same pair.
    const ResolutionRatio& getResolution() const { return resolution_; }
    void setResolution(const ResolutionRatio& ratio) { resolution_ = ratio; }

private:
    std::uint8_t* block_ = nullptr;
    std::size_t size_ = 0;
    ResolutionRatio resolution_;
};

}  // namespace lumo::image
