/*
 * Tests tov::getImageResource against a scenario file written to a temporary folder, with
 * resources listed in the order of the Index enum. Images from an IAR archive or an SGF container
 * are shared while a caller holds them, read again once released, and retried after a failure.
 * Resources that cannot give an image return an empty pointer. A BitArray set as the reader's
 * resource use recorder shows which indices the cache asked the scenario about.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image/cache/ImageResourceCache.h"
#include "platform/text/Utf8.h"
#include "platform/util/BitArray.h"
#include "scenario/file/SecReader.h"
#include "tests/image/loaders/LoaderTestSupport.h"
#include "tests/support/IarWriter.h"
#include "tests/support/ScenarioBuilder.h"
#include "tests/support/SgfWriter.h"
#include "tests/support/TempDir.h"

using lumo::text::utf8ToUtf16;
using namespace velmarin::test;

namespace {

// Each value is the position of a resource in the list written in SetUp, so the two orders must
// match. kCount sizes the recorder and also serves as an index with no resource.
enum Index : std::int32_t {
    kArchive = 0,
    kContainer,
    kMesh,
    kSound,
    kNoNumber,
    kMissingFile,
    kNumberAsText,
    kNegativeNumber,
    kCount,
};

class ImageResourceCacheTest : public testing::Test {
protected:
    void SetUp() override {
        TempDir::makeFolder(dir_.file("pics"));
        writeArchive(1);
        SgfWriter sgf;
        sgf.add(makeSgfBitmap(2, 2, 2, 1, {1, 2, 3, 4}));
        writeBytes(dir_.file("sprites.sgf"), sgf.build());
        using P = std::vector<std::pair<std::string, ResourceDesc::Value>>;
        const std::string archive = "PICS\\Arch.IAR";  // found whatever the letter case
        // Each entry gives a name, a resource kind, a loader and its properties; 65001 is the
        // UTF-8 code page.
        ScenarioBuilder()
            .codePages(65001, 0, 0)
            .resources({
                {"bg", "image", "file-iar", P{{"path", archive}, {"arc-index", 1}}},
                {"sprite", "image", "file-sgf", P{{"path", std::string("sprites.sgf")}, {"arc-index", 0}}},
                {"model", "mesh3d", "file-iar", P{{"path", archive}, {"arc-index", 1}}},
                {"sound", "image", "file-war", P{{"path", archive}, {"arc-index", 1}}},
                {"nonumber", "image", "file-iar", P{{"path", archive}}},
                {"missing", "image", "file-iar", P{{"path", std::string("gone.iar")}, {"arc-index", 0}}},
                {"textnumber", "image", "file-iar", P{{"path", archive}, {"arc-index", std::string("1")}}},
                {"negative", "image", "file-iar", P{{"path", archive}, {"arc-index", -1}}},
            })
            .writeTo(dir_.file("game.sec5"));
        ASSERT_TRUE(reader_.open(utf8ToUtf16(dir_.file("game.sec5"))));
        reader_.setResourceUseRecorder(&used_);
    }

    // Image 1 of the archive is 2 x 1 of 24 bits, both pixels of one grey.
    void writeArchive(std::uint8_t grey) {
        // The archive holds two images: index 0 is 1 x 1, and index 1 is the 2 x 1 24-bit image
        // that the resources name with arc-index 1.
        IarWriter iar(4, 3);
        iar.add(makeIarBitmap(0x0002, 1, 1, 1, {0}));
        IarRecord r = makeIarBitmap(0x001C, 2, 1, 3, std::vector<std::uint8_t>(6, grey));
        // These eight extra values are read back through getExtraInfo in HeldImagesAreShared.
        r.extra = {1, 2, 3, 4, 5, 6, 7, 8};
        iar.add(r);
        writeBytes(dir_.file("pics/arch.iar"), iar.build());
    }

    TempDir dir_;
    tov::SecReader reader_;
    // One bit per resource, set when the reader is asked about that index.
    lumo::util::BitArray used_{kCount};
};

}  // namespace

TEST_F(ImageResourceCacheTest, HeldImagesAreShared) {
    const auto first = tov::getImageResource(kArchive, &reader_);
    ASSERT_TRUE(first);
    EXPECT_EQ(rawRows(*first), std::vector<std::uint8_t>(6, 1));
    ASSERT_NE(first->getExtraInfo(), nullptr);
    EXPECT_EQ(first->getExtraInfo()->values, (std::array<std::int32_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    // A second request while the first pointer is held returns the same object.
    EXPECT_EQ(tov::getImageResource(kArchive, &reader_), first);

    const auto sprite = tov::getImageResource(kContainer, &reader_);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getType(), 3);
    EXPECT_EQ(rawRows(*sprite), std::vector<std::uint8_t>({1, 2, 3, 4}));
    EXPECT_EQ(tov::getImageResource(kContainer, &reader_), sprite);
}

// The cache does not keep an image alive: once released, the next request
// reads the file again.
TEST_F(ImageResourceCacheTest, ReleasedImagesLoadAgain) {
    auto image = tov::getImageResource(kArchive, &reader_);
    ASSERT_TRUE(image);
    // The weak pointer tracks whether the cache kept the image alive after the test releases it.
    const std::weak_ptr<lumo::image::Image> old = image;
    image.reset();
    EXPECT_TRUE(old.expired());
    // Rewriting the archive with grey 9 makes a reload visible in the pixels.
    writeArchive(9);
    image = tov::getImageResource(kArchive, &reader_);
    ASSERT_TRUE(image);
    EXPECT_EQ(rawRows(*image), std::vector<std::uint8_t>(6, 9));
    EXPECT_EQ(tov::getImageResource(kArchive, &reader_), image);
}

TEST_F(ImageResourceCacheTest, ResourcesThatAreNoImagesStayEmpty) {
    // Covers a mesh3d resource, a war loader, a missing arc-index, a missing file, a number given
    // as text, a negative number and an index past the list, each asked twice.
    for (std::int32_t index : {kMesh, kSound, kNoNumber, kMissingFile, kNumberAsText, kNegativeNumber, kCount}) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            // The bit is cleared before each request so the check below sees that request alone.
            used_.set(static_cast<std::size_t>(index), false);
            EXPECT_FALSE(tov::getImageResource(index, &reader_)) << index;
            // Every request asks the scenario again.
            if (index < kCount) {
                EXPECT_TRUE(used_.get(static_cast<std::size_t>(index))) << index;
            }
        }
    }
    // A null reader gives an empty result from both functions.
    EXPECT_FALSE(tov::loadImageResource(nullptr, kArchive));
    EXPECT_FALSE(tov::getImageResource(kArchive + 100, nullptr));
}

// Index -1 returns empty without recording use of any resource.
TEST_F(ImageResourceCacheTest, IndexMinusOneAsksNothing) {
    EXPECT_FALSE(tov::getImageResource(-1, &reader_));
    for (std::int32_t i = 0; i < kCount; ++i) EXPECT_FALSE(used_.get(static_cast<std::size_t>(i)));
}

// A failed load is not remembered: once the file is there, the image comes.
TEST_F(ImageResourceCacheTest, FailuresAreRetried) {
    // gone.iar does not exist yet, so the first request fails; after it is written, the same index
    // loads the 1 x 1 image of byte 77.
    EXPECT_FALSE(tov::getImageResource(kMissingFile, &reader_));
    IarWriter iar(4, 3);
    iar.add(makeIarBitmap(0x0002, 1, 1, 1, {77}));
    writeBytes(dir_.file("gone.iar"), iar.build());
    const auto image = tov::getImageResource(kMissingFile, &reader_);
    ASSERT_TRUE(image);
    EXPECT_EQ(rawRows(*image), std::vector<std::uint8_t>{77});
}
