/*
 * Turns image channel masks and drawing flags into a filler table position. It also builds the
 * per-polygon SpanParams record from a render state and a texture, refusing any input whose pixels
 * the fillers could not address.
 */
#include "render3d/raster/SpanParams.h"

#include <algorithm>

#include "image/Image.h"
#include "render3d/raster/M3MRenderState.h"

namespace lumo::gl {
namespace {

// 0 for a 24-bit bitmap, 1 for a 32-bit one, -1 for anything else.
std::int32_t formatBit(std::int32_t channelMask) {
    // Only masks 1 and 3 are drawable; any other mask makes the position -1.
    if (channelMask == 1) return 0;
    if (channelMask == 3) return 1;
    return -1;
}

bool addressable(const image::Image& image) {
    // An empty image has no pixel (0, 0) to take an address from.
    return image.isBitmap() && image.getWidth() > 0 && image.getHeight() > 0;
}

}  // namespace

std::int32_t spanTablePosition(std::int32_t targetChannelMask, std::int32_t textureChannelMask, bool bilinear,
                               std::int32_t opacity, std::int32_t blendMode) {
    const std::int32_t target = formatBit(targetChannelMask);
    const std::int32_t texture = formatBit(textureChannelMask);
    if (target < 0 || texture < 0) return -1;
    // For example, target mask 3, texture mask 1, bilinear, opacity 128 and blend 0 give 8 + 4 + 2
    // + 0 = 14.
    return 16 * (blendMode != 0 ? 1 : 0) + 8 * (opacity < 255 ? 1 : 0) + 4 * (bilinear ? 1 : 0) + 2 * target +
           texture;
}

std::int32_t spanTablePosition(const image::Image& target, const image::Image& texture, bool bilinear,
                               std::int32_t opacity, std::int32_t blendMode) {
    return spanTablePosition(target.getChannelMask(), texture.getChannelMask(), bilinear, opacity, blendMode);
}

std::optional<SpanParams> makeSpanParams(const m3m::M3MRenderState& state, const image::Image& texture) {
    const image::Image* target = state.target;
    // The null check comes before addressable dereferences the target.
    if (target == nullptr || !addressable(*target) || !addressable(texture)) return std::nullopt;
    // The fillers address the depth buffer with target coordinates and never
    // look at its size, so a buffer that cannot hold the target is refused here.
    if (state.depthPixels != nullptr &&
        (state.depthWidth < target->getWidth() || state.depthHeight < target->getHeight()))
        return std::nullopt;
    // Opacity is clamped so the record keeps its 0 to 255 range. Blend mode is always 0 here. The
    // depth size check is skipped when there is no depth buffer.
    return SpanParams(target->getPixelAddress(0, 0), target->getPitch(), target->getWidth(), target->getHeight(),
                      texture.getPixelAddress(0, 0), texture.getPitch(), texture.getWidth(), texture.getHeight(),
                      state.depthPixels, state.depthPitch, state.depthWidth, state.depthHeight,
                      std::clamp(state.opacity, 0, 255), 0);
}

}  // namespace lumo::gl
