// Pictures made by ImageMagick (gradients, with and without alpha) go through
// the test writers into an archive and a container; what the readers give
// back, handed to ImageMagick's compare, differs in no pixel.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/loaders/IarLoader.h"
#include "image/loaders/SgfLoader.h"
#include "platform/text/Utf8.h"
#include "tests/image/ExternalTools.h"
#include "tests/image/loaders/LoaderTestSupport.h"
#include "tests/support/IarWriter.h"
#include "tests/support/SgfWriter.h"
#include "tests/support/TempDir.h"

using lumo::text::utf8ToUtf16;
using namespace velmarin::test;

namespace {

// At 3 bytes per pixel a 37-pixel row is 111 bytes, which is not a multiple of four.
constexpr std::uint32_t kWidth = 37;
constexpr std::uint32_t kHeight = 23;

struct Source {
    const char* name;
    const char* arguments;  // ImageMagick's description of the picture
    bool alpha;
};

constexpr Source kSources[] = {
    {"linear", "gradient:red-blue", false},
    {"radial", "radial-gradient:yellow-navy", false},
    {"alpha", "gradient:rgba(255,0,0,1)-rgba(0,128,255,0.1)", true},
    {"alpha-radial", "radial-gradient:rgba(10,200,30,0.9)-rgba(250,0,90,0)", true},
};

// The "37x23" size string that both picture generation and compare are given.
std::string size() { return std::to_string(kWidth) + "x" + std::to_string(kHeight); }

// The number of differing pixels, as compare prints it.
std::string differingPixels(const std::string& raw, const char* format, const std::string& source) {
    // A raw file has no header, so compare is told its size, depth and byte layout through the
    // format prefix. -metric AE counts the pixels that differ, and the null: output discards the
    // difference image.
    const ToolResult r = runTool(std::string(kImageMagickCompare) + " -metric AE -size " + size() + " -depth 8 '" +
                                 format + ":" + raw + "' '" + source + "' null:");
    return r.output;
}

}  // namespace

TEST(ImageMagickRoundTripTest, GradientsReadBackUnchanged) {
    TempDir dir;
    for (const Source& s : kSources) {
        SCOPED_TRACE(s.name);
        const std::string png = dir.file(std::string(s.name) + ".png");
        // -alpha off keeps the opaque gradients at three channels, so the dump matches the 3-byte
        // records.
        const ToolResult made = runTool(std::string(kImageMagickConvert) + " -size " + size() + " '" + s.arguments +
                                        "' " + (s.alpha ? "-alpha on" : "-alpha off") + " -depth 8 '" + png + "'");
        ASSERT_EQ(made.status, 0) << made.output;
        const std::string raw = dir.file(std::string(s.name) + ".raw");
        const char* format = s.alpha ? "bgra" : "bgr";
        const ToolResult dumped =
            runTool(std::string(kImageMagickConvert) + " '" + png + "' -depth 8 '" + format + ":" + raw + "'");
        ASSERT_EQ(dumped.status, 0) << dumped.output;
        const std::vector<std::uint8_t> pixels = readAll(raw);
        const std::uint32_t bpp = s.alpha ? 4 : 3;
        // Stops a dump with another channel count or padding before its bytes reach the writers.
        ASSERT_EQ(pixels.size(), std::size_t{kWidth} * kHeight * bpp);

        IarWriter iar(4, 3);
        // The last argument writes alpha pictures bottom-up, so both row orders are read back.
        IarRecord record = makeIarBitmap(s.alpha ? 0x003C : 0x001C, kWidth, kHeight, bpp, pixels, s.alpha);
        record.packData = true;
        iar.add(record);
        SgfWriter sgf;
        SgfRecord sgfRecord = makeSgfBitmap(s.alpha ? 6 : 2, kWidth, kHeight, static_cast<std::uint16_t>(bpp), pixels);
        // Only opaque pictures are packed in the container, so both packed and unpacked data are
        // read.
        sgfRecord.pack = !s.alpha;
        sgf.add(sgfRecord);

        const auto fromIar = lumo::image::loadIarFromMemory(iar.build(), 0, false);
        const auto fromSgf = lumo::image::loadSgfFromMemory(sgf.build(), 0);
        ASSERT_TRUE(fromIar);
        ASSERT_TRUE(fromSgf);
        // Each image's rows overwrite the same back.raw before comparison; the image type in the
        // failure message tells the two readers apart.
        for (const auto* image : {fromIar.get(), fromSgf.get()}) {
            const std::string back = dir.file("back.raw");
            writeBytes(back, rawRows(*image));
            EXPECT_EQ(differingPixels(back, format, png), "0") << image->getType();
        }
    }
}
