#pragma once
// The toolkit's images in the game: an image id is a scenario resource index,
// loaded through the shared image cache.

#include "toolkit/image/ImageLoader.h"

namespace tov {

class SecReader;

class ZafSecImageLoader : public lumo::zaf::ImageLoader {
public:
    // reader stays the caller's and must outlive the loader's use.
    explicit ZafSecImageLoader(const SecReader& reader) : reader_(reader) {}

    std::shared_ptr<lumo::image::Image> loadImage(std::int32_t id) override;

private:
    const SecReader& reader_;
};

}  // namespace tov
