/*
 * Creates the depth buffer on first request at the image's size, and clears it at most once per
 * frame through the shared flag.
 */
#include "screen/screen2d/Canvas.h"

namespace lumo::screen2d {

const std::shared_ptr<gl::DepthBuffer>& Canvas::getDepthBuffer() {
    if (!depthBuffer_) {
        // Without an image the buffer is 0 by 0.
        const std::int32_t width = image_ ? image_->getWidth() : 0;
        const std::int32_t height = image_ ? image_->getHeight() : 0;
        depthBuffer_ = std::make_shared<gl::DepthBuffer>(width, height);
    }
    return depthBuffer_;
}

gl::DepthBuffer& Canvas::getDepthBufferForFrame() {
    gl::DepthBuffer& buffer = *getDepthBuffer();
    if (!depthCleared_) {
        buffer.clear();
        depthCleared_ = true;
    }
    return buffer;
}

}  // namespace lumo::screen2d
