#pragma once
// The record a span filler receives for one polygon, the filler signature and
// the position of a filler in the filler tables.
//
// Addresses are native pointers; pitches are signed byte steps (a bottom-up
// image has a negative one). The depth fields describe a buffer of signed
// 32-bit cells addressed with the target's own coordinates; a smaller value is
// nearer and INT32_MAX is an empty cell.

#include <cstdint>
#include <optional>

#include "render3d/raster/RasterVertex.h"

namespace lumo::image {
class Image;
}

namespace lumo::gl {

namespace m3m {
class M3MRenderState;
}

struct SpanParams {
    SpanParams() = default;
    SpanParams(std::uint8_t* targetPixels, std::int32_t targetPitch, std::int32_t targetWidth,
               std::int32_t targetHeight, const std::uint8_t* texturePixels, std::int32_t texturePitch,
               std::int32_t textureWidth, std::int32_t textureHeight, std::int32_t* depthPixels,
               std::int32_t depthPitch, std::int32_t depthWidth, std::int32_t depthHeight, std::int32_t opacity,
               std::int32_t blendMode)
        : targetPixels(targetPixels),
          targetPitch(targetPitch),
          targetWidth(targetWidth),
          targetHeight(targetHeight),
          texturePixels(texturePixels),
          texturePitch(texturePitch),
          textureWidth(textureWidth),
          textureHeight(textureHeight),
          depthPixels(depthPixels),
          depthPitch(depthPitch),
          depthWidth(depthWidth),
          depthHeight(depthHeight),
          opacity(opacity),
          blendMode(blendMode) {}

    std::uint8_t* targetPixels = nullptr;  // target pixel (0, 0)
    std::int32_t targetPitch = 0;          // bytes from one target row to the next
    std::int32_t targetWidth = 0;
    std::int32_t targetHeight = 0;
    const std::uint8_t* texturePixels = nullptr;  // texel (0, 0)
    std::int32_t texturePitch = 0;
    std::int32_t textureWidth = 0;  // at least 1
    std::int32_t textureHeight = 0;
    std::int32_t* depthPixels = nullptr;  // cell of target pixel (0, 0); null without a depth buffer
    std::int32_t depthPitch = 0;          // bytes from one depth row to the next
    std::int32_t depthWidth = 0;          // at least the target's width when depthPixels is set
    std::int32_t depthHeight = 0;
    std::int32_t opacity = 255;  // 0..255
    std::int32_t blendMode = 0;  // 0 is normal
};

// The form a dispatcher drew a span with; kNone when the span was dropped
// (outside the target). Callers draw through the dispatchers and may ignore it.
enum class SpanForm : std::int32_t { kNone, kPerspective, kAffine, kFixedRow };

// A dispatcher: draws pixels x0 .. x1 - 1 of target row y between the span
// ends left and right (divided form).
using SpanFiller = SpanForm (*)(const SpanParams& params, std::int32_t y, std::int32_t x0, std::int32_t x1,
                                const RasterVertex& left, const RasterVertex& right);
// One of the three forms behind a dispatcher, same arguments.
using SpanFormFiller = void (*)(const SpanParams& params, std::int32_t y, std::int32_t x0, std::int32_t x1,
                                const RasterVertex& left, const RasterVertex& right);

constexpr std::int32_t kSpanTableSize = 32;

// 16 * (blend mode != 0) + 8 * (opacity < 255) + 4 * bilinear + 2 * (32-bit
// target) + (32-bit texture); -1 when the target or the texture is neither a
// 24-bit nor a 32-bit bitmap (channel masks 1 and 3), which no filler draws.
std::int32_t spanTablePosition(std::int32_t targetChannelMask, std::int32_t textureChannelMask, bool bilinear,
                               std::int32_t opacity, std::int32_t blendMode);
std::int32_t spanTablePosition(const image::Image& target, const image::Image& texture, bool bilinear,
                               std::int32_t opacity, std::int32_t blendMode);

// The record of one polygon of a mesh layer: target and depth from the render
// state, the texture given, blend mode 0. Empty (the polygon is not drawn) when
// the state has no target, an image has no addressable pixels or is empty, or
// the state's depth buffer is smaller than the target.
std::optional<SpanParams> makeSpanParams(const m3m::M3MRenderState& state, const image::Image& texture);

}  // namespace lumo::gl
