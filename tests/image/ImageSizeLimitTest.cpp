// The one size limit of every image: at most 16,384 pixels a side and 2^28 in
// all. Creating, copying and loading refuse a larger size before allocating
// anything for it, and say so in the log.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/ImageBI.h"
#include "image/ImageBRGB.h"
#include "image/ImageBS.h"
#include "image/loaders/IarLoader.h"
#include "image/loaders/SgfLoader.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ByteWriter.h"
#include "tests/support/IarWriter.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SgfWriter.h"

using namespace lumo::image;
using velmarin::test::AllocationCounter;

namespace {

class ImageSizeLimitTest : public ::testing::Test {
protected:
    void SetUp() override { log_ = velmarin::test::captureLog(u"ImageSizeLimitTest", lumo::log::kLevelWarning); }

    // Runs make under an allocation counter: it must give no image, allocate
    // less than one row of the refused picture, and log the refusal once.
    void expectRefused(const char* what, const std::function<std::unique_ptr<Image>()>& make,
                       std::size_t pixelsPerRow, const std::u16string& size) {
        SCOPED_TRACE(what);
        log_->lines.clear();
        std::unique_ptr<Image> image;
        std::size_t largest = 0;
        {
            AllocationCounter counter;
            image = make();
            largest = counter.largest();
        }
        EXPECT_EQ(image, nullptr);
        EXPECT_LT(largest, pixelsPerRow);
        ASSERT_EQ(log_->lines.size(), 1u);
        EXPECT_NE(log_->lines[0].find(u"An image of " + size + u" pixels is refused"), std::u16string::npos);
    }

    std::shared_ptr<velmarin::test::CapturingOutput> log_;
};

TEST_F(ImageSizeLimitTest, TheLimitItself) {
    struct Case {
        std::int64_t width, height;
        bool allowed;
    };
    const Case cases[] = {
        {0, 0, true},           {16384, 16384, true},  {16384, 1, true},     {1, 16384, true},
        {16385, 1, false},      {1, 16385, false},     {17000, 1, false},    {-1, 1, false},
        {1, -1, false},         {1LL << 31, 0, false}, {20000, 20000, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isImageSizeAllowed(c.width, c.height), c.allowed) << c.width << " x " << c.height;
    }
    EXPECT_EQ(kMaxImagePixels, std::int64_t{kMaxImageSide} * kMaxImageSide);
}

TEST_F(ImageSizeLimitTest, CreateRefusesWithoutAllocating) {
    expectRefused("24-bit", [] { return ImageBRGB::create(17000, 1, 4, false); }, 17000, u"17000 x 1");
    expectRefused("24-bit, tall", [] { return ImageBRGB::create(1, 17000, 1, true); }, 17000, u"1 x 17000");
    expectRefused("32-bit", [] { return ImageBARGB::create(20000, 20000, true); }, 20000, u"20000 x 20000");
    expectRefused("8-bit", [] { return ImageBS::create(17000, 1); }, 17000, u"17000 x 1");
    expectRefused("indexed", [] { return ImageBI::create(16385, 2); }, 16385, u"16385 x 2");
    expectRefused("negative", [] { return ImageBS::create(-1, 4); }, 17000, u"-1 x 4");
    // The largest side that is allowed still makes an image.
    log_->lines.clear();
    EXPECT_NE(ImageBS::create(kMaxImageSide, 1), nullptr);
    EXPECT_TRUE(log_->lines.empty());
}

TEST_F(ImageSizeLimitTest, ArchiveRecordsRefuseWithoutAllocating) {
    using namespace velmarin::test;
    // A 17,000 x 1 bitmap is a valid record of the archive format (its sides
    // are below 2^17 and its area below 2^24), but no image the engine holds.
    IarWriter wide;
    wide.add(makeIarBitmap(0x001C, 17000, 1, 3, std::vector<std::uint8_t>(17000 * 3, 7)));
    const std::vector<std::uint8_t> wideBytes = wide.build();
    expectRefused("archive 17000 x 1", [&] { return loadIarFromMemory(wideBytes, 0, false); }, 17000,
                  u"17000 x 1");

    // A record header announcing 20,000 x 20,000 pixels: past what the archive
    // format itself allows, so it is refused as a damaged record (no log line)
    // before its data is read.
    IarWriter square;
    square.add(makeIarBitmap(0x001C, 2, 2, 3, std::vector<std::uint8_t>(12, 7)));
    std::vector<std::uint8_t> squareBytes = square.build();
    putU32(squareBytes, square.recordOffset(0) + IarWriter::kWidth, 20000);
    putU32(squareBytes, square.recordOffset(0) + IarWriter::kHeight, 20000);
    putU32(squareBytes, square.recordOffset(0) + IarWriter::kPitch, 60000);
    {
        AllocationCounter counter;
        EXPECT_EQ(loadIarFromMemory(squareBytes, 0, false), nullptr);
        EXPECT_LT(counter.largest(), 20000u);
    }

    // A container record announcing 20,000 x 20,000 pixels packed into a
    // block that could expand to them.
    SgfRecord huge;
    huge.kind = 2;
    huge.bytesPerPixel = 3;
    huge.pitch = 60000;
    huge.width = 20000;
    huge.height = 20000;
    huge.data.assign(64, 0);
    SgfWriter writer;
    writer.add(huge);
    std::vector<std::uint8_t> hugeBytes = writer.build();
    const std::size_t record = writer.recordOffset(0);
    putU32(hugeBytes, record + SgfWriter::kFlags, 2);                            // LZ-packed
    putU32(hugeBytes, record + SgfWriter::kDataUnpacked, 20000u * 20000u * 3u);  // 1.2 GB
    hugeBytes.resize(hugeBytes.size() + 15'000'000, 0);  // enough packed bytes to expand that far
    putU32(hugeBytes, record + SgfWriter::kDataStored, 15'000'000 + 64);
    expectRefused("container 20000 x 20000", [&] { return loadSgfFromMemory(hugeBytes, 0); }, 20000,
                  u"20000 x 20000");
}

}  // namespace
