/*
 * Keeps the installed loader in a function-local static and forwards each image id to it. The
 * result is empty for id -1 or when no loader is installed.
 */
#include "toolkit/image/ImageLoader.h"

#include <utility>

namespace lumo::zaf {
namespace {

std::shared_ptr<ImageLoader>& installedLoader() {
    static std::shared_ptr<ImageLoader> loader;
    return loader;
}

}  // namespace

void setImageLoader(std::shared_ptr<ImageLoader> loader) { installedLoader() = std::move(loader); }

std::shared_ptr<image::Image> loadImage(std::int32_t id) {
    const std::shared_ptr<ImageLoader>& loader = installedLoader();
    if (id == -1 || !loader) return nullptr;
    return loader->loadImage(id);
}

}  // namespace lumo::zaf
