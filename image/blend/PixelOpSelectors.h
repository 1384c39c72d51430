#pragma once
// Selectors of the textured span fillers: once per span they turn a blend mode
// (and the draw's opacity) into the per-pixel operation of one pixel class, so
// the per-pixel work is a single indirect call. Numbers that are no blend mode
// (13..19, above 20, negative) draw like mode 0.

#include <cstdint>

namespace lumo::gl {

struct PixelOp {
    // Stores the blend of the texel over the target pixel. The operations of the
    // selectors without opacity ignore the third argument.
    using Function = void (*)(std::uint8_t* target, const std::uint8_t* texel, std::int32_t opacity);

    Function function = nullptr;
    std::int32_t opacity = 0;  // written only by the selectors with opacity
};

}  // namespace lumo::gl

namespace lumo::image {

// Target format first, then the texture's: Argb = 32-bit (ImageBARGB), Rgb = 24-bit (ImageBRGB).
lumo::gl::PixelOp& blendPixelOpArgbArgbOpacity(lumo::gl::PixelOp& op, std::uint32_t mode, std::int32_t opacity);
lumo::gl::PixelOp& blendPixelOpArgbRgbOpacity(lumo::gl::PixelOp& op, std::uint32_t mode, std::int32_t opacity);
lumo::gl::PixelOp& blendPixelOpRgbArgbOpacity(lumo::gl::PixelOp& op, std::uint32_t mode, std::int32_t opacity);
lumo::gl::PixelOp& blendPixelOpRgbRgbOpacity(lumo::gl::PixelOp& op, std::uint32_t mode, std::int32_t opacity);
lumo::gl::PixelOp& blendPixelOpArgbArgb(lumo::gl::PixelOp& op, std::uint32_t mode);
lumo::gl::PixelOp& blendPixelOpArgbRgb(lumo::gl::PixelOp& op, std::uint32_t mode);
lumo::gl::PixelOp& blendPixelOpRgbArgb(lumo::gl::PixelOp& op, std::uint32_t mode);
lumo::gl::PixelOp& blendPixelOpRgbRgb(lumo::gl::PixelOp& op, std::uint32_t mode);

}  // namespace lumo::image
