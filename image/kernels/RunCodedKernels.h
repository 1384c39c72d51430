#pragma once
// Drawing of the run-coded formats (image/ImageRunCoded.h) onto 24-bit
// targets: (target address, target pitch, block, columns to skip at the left,
// first row index, width, height[, opacity]). Row r of the target shows coded
// row firstRow + r from column skip on, for width columns: runs wholly inside
// the skip are stepped over, the run that reaches past it is entered part way,
// the run that crosses the right edge is cut, and a row whose runs end early
// leaves the rest of the target row as it was.
//
// Transparent runs draw nothing; copied pixels are stored (with an opacity:
// d + ((s - d) * o >> 8)); alpha pixels become d + ((s - d) * a >> 8) with
// their alpha a (with an opacity: a = o * a >> 8 first), with no shortcut.
// The caller has checked the block against the rectangle.

#include <cstdint>

namespace lumo::image {

// ImageCRGB.
void kernelRleCopyRgb(std::uint8_t* target, std::int32_t pitch, const std::uint8_t* block, std::int32_t skip,
                      std::int32_t firstRow, std::int32_t width, std::int32_t height);

// ImageCARGB.
void kernelRleBlendRgb(std::uint8_t* target, std::int32_t pitch, const std::uint8_t* block, std::int32_t skip,
                       std::int32_t firstRow, std::int32_t width, std::int32_t height);
void kernelRleBlendRgbSse2(std::uint8_t* target, std::int32_t pitch, const std::uint8_t* block, std::int32_t skip,
                           std::int32_t firstRow, std::int32_t width, std::int32_t height);
void kernelRleBlendRgbOpacity(std::uint8_t* target, std::int32_t pitch, const std::uint8_t* block, std::int32_t skip,
                              std::int32_t firstRow, std::int32_t width, std::int32_t height, std::int32_t opacity);
void kernelRleBlendRgbOpacitySse2(std::uint8_t* target, std::int32_t pitch, const std::uint8_t* block,
                                  std::int32_t skip, std::int32_t firstRow, std::int32_t width, std::int32_t height,
                                  std::int32_t opacity);

}  // namespace lumo::image
