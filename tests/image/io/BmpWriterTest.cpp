/*
 * Checks saveBmp on 24-bit images: exact header bytes, file and data sizes, bottom-up row order
 * with 4-byte row padding, rejection of other image types, and failure on unwritable paths. It
 * also checks that a failed or killed write neither damages an existing file nor leaves extra
 * files, and that file(1), ImageMagick and Pillow read the same pixels. The helpers read
 * little-endian header fields, build a patterned picture, reorder it into top-down RGB rows and
 * list directory names.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "image/ImageBARGB.h"
#include "image/ImageBRGB.h"
#include "image/ImageBS.h"
#include "image/ImageRunCoded.h"
#include "image/io/BmpWriter.h"
#include "platform/text/Utf8.h"
#include "tests/image/ExternalTools.h"
#include "tests/support/TempDir.h"

using lumo::image::ImageBRGB;
using lumo::image::saveBmp;
using lumo::text::utf8ToUtf16;
using namespace velmarin::test;

namespace {

std::uint32_t u32At(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The top byte is cast first because a uint8_t promotes to int, and shifting a value of 128 or
    // more left by 24 would leave int's range.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// Pixel (x, y) = blue x * 40 + y, green y * 50 + 1, red x ^ y.
std::unique_ptr<ImageBRGB> makeImage(std::int32_t width, std::int32_t height, bool bottomUp) {
    auto image = ImageBRGB::create(width, height, 1, bottomUp);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint8_t* p = image->getPixelAddress(x, y);
            // The casts wrap modulo 256, so x 7, y 0 gives blue 280 → 24.
            p[0] = static_cast<std::uint8_t>(x * 40 + y);
            p[1] = static_cast<std::uint8_t>(y * 50 + 1);
            p[2] = static_cast<std::uint8_t>(x ^ y);
        }
    }
    return image;
}

// The picture as red, green, blue rows from the top, as the tools print it.
std::vector<std::uint8_t> rgbRows(const ImageBRGB& image) {
    std::vector<std::uint8_t> out;
    for (std::int32_t y = 0; y < image.getHeight(); ++y) {
        for (std::int32_t x = 0; x < image.getWidth(); ++x) {
            const std::uint8_t* p = image.getPixelAddress(x, y);
            // Stored blue, green, red becomes red, green, blue.
            out.insert(out.end(), {p[2], p[1], p[0]});
        }
    }
    return out;
}

std::set<std::string> entries(const std::string& folder) {
    std::set<std::string> result;
    // A folder that cannot be opened yields an empty set.
    if (DIR* dir = opendir(folder.c_str())) {
        while (const dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") result.insert(name);
        }
        closedir(dir);
    }
    return result;
}

}  // namespace

TEST(BmpWriterTest, OnePixelFile) {
    TempDir dir;
    auto image = ImageBRGB::create(1, 1, 1, false);
    std::memcpy(image->getPixelAddress(0, 0), "\x11\x22\x33", 3);
    ASSERT_TRUE(saveBmp(utf8ToUtf16(dir.file("one.bmp")), *image));
    const auto bytes = readAll(dir.file("one.bmp"));
    // The 14-byte file header carries size 58 = 14 + 40 + 4 and pixel offset 54. The 40-byte
    // information header gives width 1, height 1, one plane, 24 bits, no compression and 4 data
    // bytes. The 3-byte row is padded to 4.
    const std::vector<std::uint8_t> expected = {
        'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header
        40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0, 4, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // information header
        0x11, 0x22, 0x33, 0,                             // one row, padded
    };
    EXPECT_EQ(bytes, expected);
}

TEST(BmpWriterTest, SizesAndRowOrder) {
    struct Case {
        std::int32_t width, height;
        std::uint32_t fileSize, dataSize;
    };
    // Worked case: at 5 × 3, 15 bytes per row pad to 16, data is 48 bytes and the file is 54 + 48
    // = 102. A zero width or height writes the header alone.
    const Case cases[] = {{1, 1, 58, 4}, {4, 2, 78, 24}, {5, 3, 102, 48}, {0, 0, 54, 0}, {3, 0, 54, 0}};
    TempDir dir;
    for (const Case& c : cases) {
        for (bool bottomUp : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " bottom-up " << bottomUp);
            const auto image = makeImage(c.width, c.height, bottomUp);
            const std::string path = dir.file("sizes.bmp");
            ASSERT_TRUE(saveBmp(utf8ToUtf16(path), *image));
            const auto bytes = readAll(path);
            ASSERT_EQ(bytes.size(), c.fileSize);
            // Offsets 2, 18, 22 and 34 hold file size, width, height and data size.
            EXPECT_EQ(u32At(bytes, 2), c.fileSize);
            EXPECT_EQ(u32At(bytes, 18), static_cast<std::uint32_t>(c.width));
            EXPECT_EQ(u32At(bytes, 22), static_cast<std::uint32_t>(c.height));
            EXPECT_EQ(u32At(bytes, 34), c.dataSize);
            // Stored row k is raw row height - 1 - k, whatever the image's own orientation.
            const std::size_t pitch = (static_cast<std::size_t>(c.width) * 3 + 3) & ~std::size_t{3};
            for (std::int32_t k = 0; k < c.height; ++k) {
                const std::uint8_t* raw = image->getPixelAddress(0, c.height - 1 - k);
                const std::size_t at = 54 + k * pitch;
                EXPECT_TRUE(std::equal(raw, raw + c.width * 3, bytes.begin() + static_cast<std::ptrdiff_t>(at))) << k;
                // Padding bytes must be zero.
                for (std::size_t pad = c.width * 3; pad < pitch; ++pad) EXPECT_EQ(bytes[at + pad], 0);
            }
        }
    }
}

TEST(BmpWriterTest, OtherFormatsWriteNothing) {
    TempDir dir;
    const auto argb = lumo::image::ImageBARGB::create(2, 2, true);
    const auto single = lumo::image::ImageBS::create(2, 2);
    lumo::image::ImageCRGB runs(lumo::image::ImageMemoryPtr::allocate(8), nullptr, 1, 1, 0, 0);
    for (const lumo::image::Image* image : {static_cast<const lumo::image::Image*>(argb.get()),
                                            static_cast<const lumo::image::Image*>(single.get()),
                                            static_cast<const lumo::image::Image*>(&runs)}) {
        EXPECT_FALSE(saveBmp(utf8ToUtf16(dir.file("no.bmp")), *image)) << image->getType();
    }
    // A rejected image creates no file at all.
    EXPECT_TRUE(entries(dir.path()).empty());
}

TEST(BmpWriterTest, UnwritablePlaces) {
    TempDir dir;
    const auto image = makeImage(3, 3, false);
    // A path into a missing folder and a path naming an existing directory both fail, leaving the
    // folder empty.
    EXPECT_FALSE(saveBmp(utf8ToUtf16(dir.file("missing-folder/a.bmp")), *image));
    EXPECT_FALSE(saveBmp(utf8ToUtf16(dir.path()), *image));
    EXPECT_TRUE(entries(dir.path()).empty());

    // A full device: the write fails, and the device stays what it was.
    const std::set<std::string> devices = entries("/dev");
    // Writing to /dev/full fails for lack of space; afterwards it must still be a character
    // device, and /dev must have gained or lost no names.
    EXPECT_FALSE(saveBmp(u"/dev/full", *image));
    struct stat st {};
    ASSERT_EQ(stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(entries("/dev"), devices);
}

// A write that fails half way (the file size limit standing in for a full
// disk) leaves the old file as it was and nothing beside it.
TEST(BmpWriterTest, FailedWriteKeepsTheOldFile) {
    TempDir dir;
    const std::string path = dir.file("picture.bmp");
    std::ofstream(path) << "old picture";
    const auto image = makeImage(64, 64, false);

    rlimit saved {};
    // The limit is 1000 bytes, and the 64 × 64 file needs 54 + 64 · 192 = 12342.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, going past the size limit makes the write fail instead of killing the
    // test process.
    const auto previous = signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool written = saveBmp(utf8ToUtf16(path), *image);
    // Restoring the limit straight after the call keeps later file writes, including the final
    // save, unlimited.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);

    EXPECT_FALSE(written);
    std::ifstream in(path);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "old picture");
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"picture.bmp"});
    ASSERT_TRUE(saveBmp(utf8ToUtf16(path), *image));
    EXPECT_EQ(readAll(path).size(), 54u + 64 * 192);
}

// A writer killed at any moment leaves nothing that outlives the next write
// of the same picture: the new file has no name while it is written, and one
// left between naming and replacing (or by a file system without unnamed
// files) is removed by the next writer, since its process has ended.
TEST(BmpWriterTest, KilledWritersLeaveNothingBehind) {
    TempDir dir;
    const std::string path = dir.file("capture.bmp");
    const auto image = makeImage(1200, 900, false);  // about 3 MB a picture
    std::mt19937 rng(29);
    for (int round = 0; round < 12; ++round) {
        int started[2];
        // The pipe lets the child report that it is running before the random kill.
        ASSERT_EQ(pipe(started), 0);
        const pid_t child = fork();
        if (child == 0) {
            close(started[0]);
            [[maybe_unused]] const ssize_t n = write(started[1], "s", 1);
            // The child never returns; it saves in a loop until the kill lands at some point
            // within a write.
            for (;;) saveBmp(utf8ToUtf16(path), *image);
        }
        close(started[1]);
        char c = 0;
        [[maybe_unused]] const ssize_t n = read(started[0], &c, 1);
        close(started[0]);
        // Each of the 12 rounds kills the child between 0 and 20 ms after it starts.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
        kill(child, SIGKILL);
        // Reaping makes sure the killed writer has ended before the next round or the final save.
        waitpid(child, nullptr, 0);
    }
    ASSERT_TRUE(saveBmp(utf8ToUtf16(path), *image));
    EXPECT_EQ(entries(dir.path()), std::set<std::string>{"capture.bmp"});
    // 1200 · 3 = 3600 bytes per row is a multiple of 4, so there is no padding.
    EXPECT_EQ(readAll(path).size(), 54u + 900 * 3600);
}

// Independent readers see the same picture: file(1) names the format,
// ImageMagick and Pillow decode identical pixels.
TEST(BmpWriterTest, OtherReadersAgree) {
    TempDir dir;
    // Width 13 gives 39-byte rows padded to 40, and the image is stored bottom-up.
    const auto image = makeImage(13, 7, true);
    const std::string path = dir.file("check.bmp");
    ASSERT_TRUE(saveBmp(utf8ToUtf16(path), *image));
    const std::vector<std::uint8_t> expected = rgbRows(*image);

    const ToolResult file = runTool("file -b '" + path + "'");
    ASSERT_EQ(file.status, 0) << file.output;
    // file(1) names this format for a BMP with a 40-byte information header.
    EXPECT_NE(file.output.find("PC bitmap, Windows 3.x format"), std::string::npos) << file.output;

    const std::string magick = dir.file("magick.rgb");
    const ToolResult convert =
        runTool(std::string(kImageMagickConvert) + " '" + path + "' -depth 8 'rgb:" + magick + "'");
    ASSERT_EQ(convert.status, 0) << convert.output;
    EXPECT_EQ(readAll(magick), expected);

    const std::string pillow = dir.file("pillow.rgb");
    const ToolResult python = pillowToRgb(path, pillow);
    ASSERT_EQ(python.status, 0) << python.output;
    EXPECT_EQ(readAll(pillow), expected);
}
