// A 32-bit sprite drawn over a 24-bit background, compared with a golden
// image by ImageMagick's compare (absolute error count 0). The golden picture
// comes from golden/make_sprite_golden.py, which computes it on its own.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/image/draw/DrawTestImages.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace lumo::image {
namespace {

std::unique_ptr<ImageBRGB> background() {
    auto image = ImageBRGB::create(40, 30, 4, true);
    for (std::int32_t y = 0; y < 30; ++y) {
        for (std::int32_t x = 0; x < 40; ++x) {
            std::uint8_t* p = image->getPixelAddress(x, y);
            p[0] = static_cast<std::uint8_t>(x * 7 + y * 3);
            p[1] = static_cast<std::uint8_t>(x * x + y * 11);
            p[2] = static_cast<std::uint8_t>(255 - x * 5 - y * 2);
        }
    }
    return image;
}

std::unique_ptr<ImageBARGB> sprite() {
    auto image = ImageBARGB::create(24, 20, false);
    for (std::int32_t y = 0; y < 20; ++y) {
        for (std::int32_t x = 0; x < 24; ++x) {
            std::uint8_t* p = image->getPixelAddress(x, y);
            p[0] = static_cast<std::uint8_t>(x * 11 + 40);
            p[1] = static_cast<std::uint8_t>(y * 13);
            p[2] = static_cast<std::uint8_t>(x * y * 3);
            p[3] = static_cast<std::uint8_t>((x + y * 24) * 37);
        }
    }
    return image;
}

void writePpm(const ImageBRGB& image, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << image.getWidth() << " " << image.getHeight() << "\n255\n";
    for (std::int32_t y = 0; y < image.getHeight(); ++y) {
        for (std::int32_t x = 0; x < image.getWidth(); ++x) {
            const std::uint8_t* p = image.getPixelAddress(x, y);
            const char rgb[3] = {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0])};
            out.write(rgb, 3);
        }
    }
}

// compare prints the metric on its standard error.
std::string runCompare(const std::string& actual, const std::string& golden, const std::string& report) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, report.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string args[] = {"compare", "-metric", "AE", actual, golden, "null:"};
    char* argv[] = {args[0].data(), args[1].data(), args[2].data(), args[3].data(),
                    args[4].data(), args[5].data(), nullptr};
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, "compare", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return "compare could not be started";
    int status = 0;
    waitpid(pid, &status, 0);
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SpriteGolden, SpriteOverBackgroundEqualsTheGoldenImage) {
    // Found from the suite's data folder: __FILE__ may be relative to wherever
    // the compiler ran (a compiler cache rewrites the paths it is given).
    const std::string golden = std::string(VELMARIN_IMAGE_TEST_DATA) + "/../draw/golden/sprite_over_background.png";
    for (bool simd : {false, true}) {
        const draw_test::SimdSwitch simdSwitch(simd);
        auto target = background();
        auto source = sprite();
        target->drawImage(source.get(), 10, 6, 0, 0, 24, 20);
        target->drawImage(source.get(), 30, 20, 0, 0, 24, 20);  // cut by the right and bottom edges
        velmarin::test::TempDir dir;
        writePpm(*target, dir.file("actual.ppm"));
        EXPECT_EQ(runCompare(dir.file("actual.ppm"), golden, dir.file("report.txt")), "0") << "SIMD " << simd;
    }
}

}  // namespace
}  // namespace lumo::image
