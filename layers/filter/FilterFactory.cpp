/*
 * Maps each of the seven type names to a new filter with its defaults. A FilterSequence reading
 * its saved form gets its filters here, and an unknown name returns null.
 */
#include "layers/filter/FilterFactory.h"

#include "layers/filter/BoxBlurFilter.h"
#include "layers/filter/ImageBlendFilter.h"
#include "layers/filter/MaskFilter.h"
#include "layers/filter/OverlayFilters.h"
#include "layers/filter/WaveFilters.h"

namespace tov::imagefilter {

std::shared_ptr<Filter> createFilterByName(std::string_view name, const SecReader* reader) {
    if (name == "BOX_BLUR_FILTER") return std::make_shared<BoxBlurFilter>();
    // Only the image-blend and mask filters receive the reader, since they load images through it.
    if (name == "IMAGE_BLEND_FILTER") return std::make_shared<ImageBlendFilter>(reader);
    if (name == "COLOR_OVERLAY_FILTER") return std::make_shared<ColorOverlayFilter>();
    if (name == "NOISE_OVERLAY_FILTER") return std::make_shared<NoiseOverlayFilter>();
    if (name == "VER_WAVE_FILTER") return std::make_shared<VerticalWaveFilter>();
    if (name == "HOR_WAVE_FILTER") return std::make_shared<HorizontalWaveFilter>();
    if (name == "MASK_FILTER") return std::make_shared<MaskFilter>(reader);
    // Null here makes FilterSequence::read return null for the whole sequence.
    return nullptr;
}

}  // namespace tov::imagefilter
