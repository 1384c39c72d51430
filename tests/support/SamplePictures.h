#pragma once
// The pictures of the bundled sample, drawn in code with the shape and fill
// functions of the image engine and stored in one archive "sample.iar":
//   0      the 640 x 480 background (24-bit: sky, sun, hills, ground),
//   1      a 160 x 320 figure with alpha (transparent around it, smooth edges),
//   2..10  the text-area frame as nine 16 x 16 pieces (rows top to bottom,
//          left to right: corner, band, corner / band, centre, band / ...),
//          cut from one 48 x 48 rounded frame with a translucent inside,
//   11     a 16 x 16 wait mark (one frame, a triangle pointing down),
//   12     a 640 x 480 8-bit rule image (diagonal sweep with rings),
//   13     the tool tip of the message-history button (24-bit: a pale plate
//          with a border and the words "メッセージ履歴" in IPAPGothic).
// samplePictureResources names them in that order as scenario resources.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/ImageBS.h"
#include "tests/support/ScenarioBuilder.h"

namespace velmarin::test {

enum SamplePicture : std::int32_t {
    kSampleBackground = 0,
    kSampleFigure = 1,
    kSampleFrameFirst = 2,  // nine pieces, kSampleFrameFirst + row * 3 + column
    kSampleWaitMark = 11,
    kSampleRule = 12,
    kSampleHistoryTip = 13,
    kSamplePictureCount = 14
};

inline constexpr std::int32_t kSampleScreenWidth = 640;
inline constexpr std::int32_t kSampleScreenHeight = 480;
inline constexpr std::int32_t kSampleFigureWidth = 160;
inline constexpr std::int32_t kSampleFigureHeight = 320;
inline constexpr std::int32_t kSampleFramePiece = 16;  // each of the nine pieces is square
inline constexpr std::int32_t kSampleWaitMarkSize = 16;
inline constexpr std::int32_t kSampleHistoryTipWidth = 112;
inline constexpr std::int32_t kSampleHistoryTipHeight = 22;
inline constexpr char16_t kSampleHistoryTipText[] = u"メッセージ履歴";

// The drawn pictures before storing (alpha straight, as the archive keeps it).
std::unique_ptr<lumo::image::ImageBARGB> drawSampleBackground();
std::unique_ptr<lumo::image::ImageBARGB> drawSampleFigure();
// The whole frame, 3 x kSampleFramePiece square; the archive stores its nine pieces.
std::unique_ptr<lumo::image::ImageBARGB> drawSampleFrame();
std::unique_ptr<lumo::image::ImageBARGB> drawSampleWaitMark();
std::shared_ptr<lumo::image::ImageBS> drawSampleRule();
// Throws std::runtime_error when the font is missing or the words do not fit.
std::unique_ptr<lumo::image::ImageBARGB> drawSampleHistoryTip();

// The archive's bytes.
std::vector<std::uint8_t> samplePictureArchive();
// Tightly packed rows of the region of the image, its first bytesPerPixel
// bytes a pixel (0 beyond the image's own), as the archive's records hold them.
std::vector<std::uint8_t> packedImageRows(const lumo::image::Image& image, std::int32_t x0, std::int32_t y0,
                                          std::int32_t width, std::int32_t height, std::int32_t bytesPerPixel);
// Writes sample.iar into the folder.
void writeSamplePictures(const std::string& folder);
// The resources, in SamplePicture order ("sample-bg", "sample-figure",
// "sample-frame-0" ... "sample-frame-8", "sample-waitmark", "sample-rule",
// "sample-history-tip").
std::vector<ResourceDesc> samplePictureResources();

}  // namespace velmarin::test
