#pragma once
// Translucent fills of 32-bit straight-alpha targets, the glyph fill through
// a coverage mask and the exact OVER of a source row, eight pixels a step with SSE2 (sixteen where the
// processor has AVX2). Each has a pixel form, which is its model and the
// portable path; the SIMD forms give the same bytes.
//
// The divisions by the result alpha are exact: the quotient of n <= 255 * ao
// by ao is estimated from floor(65536 / ao) with one 16-bit multiply, and the
// remainder that estimate leaves corrects it by one where it fell short.

#include <cstdint>

namespace lumo::image {

// "over" with the colour's alpha (1..254): compositeArgbOver per pixel.
void kernelFillArgbOver(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                        std::uint32_t color);
void kernelFillArgbOverSse2(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                            std::uint32_t color);

// The saturated add with the colour's alpha (1..255), composited:
// blendArgbArgb<1> per pixel.
void kernelFillArgbAdd(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                       std::uint32_t color);
void kernelFillArgbAddSse2(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                           std::uint32_t color);

// "over" through coverage m: compositeArgbOverOpacity(d, colour, m) per
// pixel (with an opaque colour that is compositeRgbAlphaOver with alpha m).
void kernelFillMaskedArgb(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                          const std::uint8_t* mask, std::int32_t maskPitch, std::uint32_t color);
void kernelFillMaskedArgbSse2(std::uint8_t* target, std::int32_t pitch, std::int32_t width, std::int32_t height,
                              const std::uint8_t* mask, std::int32_t maskPitch, std::uint32_t color);

// compositeArgbOver of a row of 32-bit source pixels onto a 32-bit row, the
// same steps with the source's colours and alphas: does the leading groups
// of eight (sixteen) and returns the pixels done; the caller does the rest.
std::int32_t overRowArgbArgbSse2(std::uint8_t* target, const std::uint8_t* source, std::int32_t width);

}  // namespace lumo::image
