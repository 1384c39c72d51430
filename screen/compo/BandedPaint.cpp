/*
 * Cuts the canvas image's writable rectangle into horizontal bands and paints the component tree
 * into each band from the worker pool. Each band gets a new image object of the same type over the
 * same origin, pitch and offset, clipped to its own rows, so the threads write separate rows of
 * one buffer.
 */
#include "screen/compo/BandedPaint.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"

namespace lumo::imagecompo {
namespace {

// An image object of the same format over the same pixels, with the same
// offset: a band moves its own offset and clip rectangle.
template <class Type>
std::shared_ptr<image::ImageBitmap> viewOf(const image::ImageBitmap& image) {
    return std::make_shared<Type>(image::ImageMemoryPtr(), image.getOrigin(), image.getWidth(), image.getHeight(),
                                  image.getOffsetX(), image.getOffsetY(), image.getPitch(),
                                  image.getBytesPerPixel());
}

std::shared_ptr<image::ImageBitmap> bandView(const image::ImageBitmap& image) {
    switch (image.getType()) {
        case image::kImageTypeBRGB:
            return viewOf<image::ImageBRGB>(image);
        case image::kImageTypeBARGB:
            return viewOf<image::ImageBARGB>(image);
        default:
            // The caller checks the type before building views, so this null is never reached
            // there.
            return nullptr;
    }
}

}  // namespace

std::int32_t bandCount(std::int32_t threads, std::int32_t rows) {
    if (threads < 2 || rows < 2 * kMinBandRows) return 1;
    // Example: 4 threads and 1080 rows give min(32, 135) = 32 bands; 4 threads and 100 rows give
    // min(32, 12) = 12.
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{threads} * kBandsPerThread, rows / kMinBandRows));
}

bool paintAreaInBands(Component& root, screen2d::Canvas& canvas, PaintWorkerPool& pool,
                      const std::function<void(const Rect&)>& painted) {
    image::ImageBitmap* image = canvas.getImage();
    if (!image) return false;
    const Rect area = image->getWritableRect();
    const std::int32_t bands = bandCount(pool.getThreadCount(), area.height);
    if (bands < 2) return false;
    const std::int32_t type = image->getType();
    if (type != image::kImageTypeBRGB && type != image::kImageTypeBARGB) return false;

    Component* start = nullptr;
    if (!root.prepareBandedArea(canvas, start)) return false;

    std::vector<std::shared_ptr<image::ImageBitmap>> views(static_cast<std::size_t>(bands));
    for (std::int32_t i = 0; i < bands; ++i) {
        // Boundaries are computed in 64 bits and shared by neighbouring bands, so every row is
        // painted once: 100 rows in 3 bands give 0, 33, 66, 100, heights 33, 33 and 34.
        const std::int32_t top = area.y + static_cast<std::int32_t>(std::int64_t{area.height} * i / bands);
        const std::int32_t bottom = area.y + static_cast<std::int32_t>(std::int64_t{area.height} * (i + 1) / bands);
        std::shared_ptr<image::ImageBitmap>& view = views[static_cast<std::size_t>(i)];
        view = bandView(*image);
        view->setClipRect(Rect{area.x, top, area.width, bottom - top});
    }
    pool.run(views.size(), [&](std::size_t i) {
        screen2d::Canvas band(views[i], canvas);
        // Each band passes its own copy of the start, so whatever paint does with it leaves the
        // other bands' start untouched.
        Component* marker = start;
        root.paint(band, marker);
        // Runs on the pool's threads, so painted may be called from several at once.
        if (painted) painted(views[i]->getClipRect());
    });
    return true;
}

}  // namespace lumo::imagecompo
