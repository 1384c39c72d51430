#pragma once
// The target of one frame's painting: a bitmap (the screen's 24-bit image, or
// a cached image of a compositor), whose drawing offset and clip rectangle the
// paint pass moves, and a depth buffer of the same size made on first request.
//
// Depth-tested drawers share one clear per frame: the first of them clears
// the buffer and sets the flag, and the screen resets the flag at the end of
// every frame.

#include <memory>
#include <utility>

#include "image/ImageBitmap.h"
#include "screen/gl/DepthBuffer.h"

namespace lumo::screen2d {

class Canvas {
public:
    explicit Canvas(std::shared_ptr<image::ImageBitmap> image) : image_(std::move(image)) {}
    // A band of another canvas's frame: its own image object over the same
    // pixels (own offset and clip), the same depth buffer, already cleared for
    // this frame by the prepare pass. Painting a band changes nothing outside
    // its rows.
    Canvas(std::shared_ptr<image::ImageBitmap> bandImage, const Canvas& frame)
        : image_(std::move(bandImage)), depthBuffer_(frame.depthBuffer_), depthCleared_(true), band_(true) {}
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    image::ImageBitmap* getImage() const { return image_.get(); }
    const std::shared_ptr<image::ImageBitmap>& getSharedImage() const { return image_; }

    // Made, not cleared, on first request with the image's width and height.
    const std::shared_ptr<gl::DepthBuffer>& getDepthBuffer();
    bool hasDepthBuffer() const { return depthBuffer_ != nullptr; }
    // The depth buffer, cleared to the far value unless this frame cleared it already.
    gl::DepthBuffer& getDepthBufferForFrame();

    bool isDepthCleared() const { return depthCleared_; }
    void setDepthCleared(bool cleared) { depthCleared_ = cleared; }

    // True for a band canvas: the caches painting reads were filled before
    // the bands started, and nothing shared may change while they paint.
    bool isBand() const { return band_; }

private:
    std::shared_ptr<image::ImageBitmap> image_;
    std::shared_ptr<gl::DepthBuffer> depthBuffer_;
    bool depthCleared_ = false;
    bool band_ = false;
};

}  // namespace lumo::screen2d
