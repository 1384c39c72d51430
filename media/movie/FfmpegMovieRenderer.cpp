/*
 * Keeps a movie's newest decoded frame in memory for whoever shows it. setFormat fixes the row
 * layout. publish takes a pool buffer already filled, and publishCopy first copies a picture into
 * one. Both end in publishLocked, which stamps the next serial, sets the layout fields, replaces
 * the newest frame and posts a new-frame event, all under one lock.
 */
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
    format_.width = width;
    format_.height = height;
    // Pads each row to a multiple of four bytes: width 5 gives 15 bytes, plus 3 is 18, and
    // clearing the two low bits gives 16.
    format_.stride = (width * 3 + 3) & ~3;
    format_.pitch = bottomUp ? -format_.stride : format_.stride;
    format_.imageSize = static_cast<std::size_t>(height) * static_cast<std::size_t>(format_.stride);
    return true;
}

FfmpegMovieRenderer::Format FfmpegMovieRenderer::format() {
    std::lock_guard guard(lock_);
    return format_;
}

std::shared_ptr<MemoryVideoSample> FfmpegMovieRenderer::acquireBuffer() {
    // format() takes the lock itself, so this must run without lock_ held; the mutex is not
    // recursive.
    const std::size_t size = format().imageSize;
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
    // The format can change between acquiring the buffer and taking the lock; a buffer too small
    // for the current size is refused, and the frame is dropped.
    if (sample->size < format_.imageSize) return false;
    const auto row = static_cast<std::size_t>(format_.width) * 3;
    // The first row in memory is the top one for top-down frames and the
    // bottom one otherwise.
    for (std::int32_t y = 0; y < format_.height; ++y) {
        // Bottom-up example with height 3: source row 0, the top, is written to memory row 2.
        const std::int32_t memoryRow = format_.pitch > 0 ? y : format_.height - 1 - y;
        std::memcpy(sample->data() + static_cast<std::size_t>(memoryRow) * static_cast<std::size_t>(format_.stride),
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
    // Counting through unsigned makes the wrap past INT32_MAX defined instead of a signed
    // overflow.
    serial_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(serial_) + 1u);
    if (sample) {
        sample->serial = serial_;
        sample->width = format_.width;
        sample->height = format_.height;
        sample->pitch = format_.pitch;
        sample->pixels = sample->data();
        // For bottom-up rows, pixels points at the top row, which lies last in memory: stride 16
        // and height 3 give an offset of 32.
        if (format_.pitch < 0) sample->pixels += static_cast<std::ptrdiff_t>(-format_.pitch) * (format_.height - 1);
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

}  // namespace lumo::movie
