#include "media/movie/FfmpegMovieRenderer.h"

#include <cstring>
#include <utility>

#include "image/Image.h"

namespace lumo::movie {

FfmpegMovieRenderer::FfmpegMovieRenderer(std::shared_ptr<MovieEventQueue> events)
    : events_(std::move(events)), pool_(std::make_shared<MemoryVideoSamplePool>()) {}

bool FfmpegMovieRenderer::setFormat(std::int32_t width, std::int32_t height, bool bottomUp) {
    if (width <= 0 || height <= 0 || !image::isImageSizeAllowed(width, height)) return false;
    std::lock_guard guard(lock_);
    width_ = width;
    height_ = height;
    stride_ = (width * 3 + 3) & ~3;
    pitch_ = bottomUp ? -stride_ : stride_;
    imageSize_ = static_cast<std::size_t>(height) * static_cast<std::size_t>(stride_);
    return true;
}

std::int32_t FfmpegMovieRenderer::width() {
    std::lock_guard guard(lock_);
    return width_;
}

std::int32_t FfmpegMovieRenderer::height() {
    std::lock_guard guard(lock_);
    return height_;
}

std::int32_t FfmpegMovieRenderer::stride() {
    std::lock_guard guard(lock_);
    return stride_;
}

std::int32_t FfmpegMovieRenderer::pitch() {
    std::lock_guard guard(lock_);
    return pitch_;
}

std::size_t FfmpegMovieRenderer::imageSize() {
    std::lock_guard guard(lock_);
    return imageSize_;
}

std::shared_ptr<MemoryVideoSample> FfmpegMovieRenderer::acquireBuffer() {
    std::size_t size;
    {
        std::lock_guard guard(lock_);
        size = imageSize_;
    }
    if (size == 0) return nullptr;
    return pool_->get(0, size);
}

void FfmpegMovieRenderer::publish(std::shared_ptr<MemoryVideoSample> sample) {
    std::lock_guard guard(lock_);
    publishLocked(std::move(sample));
}

bool FfmpegMovieRenderer::publishCopy(const std::uint8_t* top, std::ptrdiff_t sourcePitch) {
    std::shared_ptr<MemoryVideoSample> sample = acquireBuffer();
    if (!sample) return false;
    std::lock_guard guard(lock_);
    if (sample->size < imageSize_) return false;
    const auto row = static_cast<std::size_t>(width_) * 3;
    // The first row in memory is the top one for top-down frames and the
    // bottom one otherwise.
    for (std::int32_t y = 0; y < height_; ++y) {
        const std::int32_t memoryRow = pitch_ > 0 ? y : height_ - 1 - y;
        std::memcpy(sample->data() + static_cast<std::size_t>(memoryRow) * static_cast<std::size_t>(stride_),
                    top + static_cast<std::ptrdiff_t>(y) * sourcePitch, row);
    }
    ++copied_;
    publishLocked(std::move(sample));
    return true;
}

void FfmpegMovieRenderer::clearFrames() {
    std::lock_guard guard(lock_);
    publishLocked(nullptr);
}

void FfmpegMovieRenderer::publishLocked(std::shared_ptr<MemoryVideoSample> sample) {
    serial_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(serial_) + 1u);
    if (sample) {
        sample->serial = serial_;
        sample->width = width_;
        sample->height = height_;
        sample->pitch = pitch_;
        sample->pixels = sample->data();
        if (pitch_ < 0) sample->pixels += static_cast<std::ptrdiff_t>(-pitch_) * (height_ - 1);
        ++published_;
    }
    newest_ = std::move(sample);
    if (events_) events_->post(GraphEvent::kNewFrame, serial_);
}

std::shared_ptr<MemoryVideoSample> FfmpegMovieRenderer::getNewestFrame() {
    std::lock_guard guard(lock_);
    return newest_;
}

std::int32_t FfmpegMovieRenderer::getSerial() {
    std::lock_guard guard(lock_);
    return serial_;
}

std::uint64_t FfmpegMovieRenderer::publishedFrames() {
    std::lock_guard guard(lock_);
    return published_;
}

std::uint64_t FfmpegMovieRenderer::copiedFrames() {
    std::lock_guard guard(lock_);
    return copied_;
}

}  // namespace lumo::movie
