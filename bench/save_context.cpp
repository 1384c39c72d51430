// Writing a save and making its thumbnail, each next to a peer doing the same
// work: a slot file of a 64 KiB, 1 MiB or 8 MiB state next to GLib's
// g_file_set_contents of the same bytes (both replace the file through a
// temporary one; run it in a tmpfs folder so the disk's flush stays apart), and
// a 1280 x 720 capture scaled to the 240 x 180 thumbnail next to pixman's
// nearest-neighbour scaling of the same pixels.
//
// VELMARIN_BENCH_DIR names the folder (default /dev/shm).

#include <benchmark/benchmark.h>
#include <glib.h>
#include <pixman.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/context/ContextManager.h"
#include "image/ImageBRGB.h"
#include "platform/io/ByteArrayOutputStream.h"
#include "platform/text/Utf8.h"

namespace {

std::string benchFolder() {
    // An unset or empty variable falls back to /dev/shm.
    const char* dir = std::getenv("VELMARIN_BENCH_DIR");
    return dir && *dir ? dir : "/dev/shm";
}

// Builds a deterministic state of size bytes, byte i being the low byte of i*131 + (i>>9). For
// example, i = 1000 gives 131001, stored as 185. It is returned as a tov::ContextBlock.
tov::ContextBlock stateOf(std::size_t size) {
    auto block = std::make_shared<lumo::io::ByteArrayOutputStream>();
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + (i >> 9));
    block->write(bytes.data(), bytes.size());
    return block;
}

void BM_SaveSlot(benchmark::State& state) {
    // range(0) is the state size and range(1) the key, set through setKey.
    const auto size = static_cast<std::size_t>(state.range(0));
    const auto key = static_cast<std::int32_t>(state.range(1));
    tov::ContextManager manager;
    // The trailing slash is added to the folder before decoding it to a UTF-16 name.
    manager.setContextDirectory(lumo::text::decodeFileName(benchFolder() + "/"));
    manager.setFileTitle(u"TOV5 GAME CONTEXT FILE:bench:1");
    manager.setKey(key);
    const tov::ContextBlock block = stateOf(size);
    // The path is made once, so every iteration replaces the same slot file.
    const std::u16string path = manager.makeSlotFilePath(900);
    for (auto _ : state)
        if (!manager.saveBlock(path, block)) state.SkipWithError("the save failed");
    // Bytes processed is iterations times state size, giving a write rate comparable with
    // BM_GFileSetContents.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    // Removes the slot file left by the last save.
    std::remove(lumo::text::encodeFileName(path).c_str());
}
// Three sizes by two keys make six runs.
BENCHMARK(BM_SaveSlot)->ArgsProduct({{64 << 10, 1 << 20, 8 << 20}, {0, 0x5A}})->Unit(benchmark::kMicrosecond);

void BM_GFileSetContents(benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    const tov::ContextBlock block = stateOf(size);
    const std::string path = benchFolder() + "/glib-peer.sdt";
    for (auto _ : state) {
        // error must start null on each call. On failure its message is reported if set, it is
        // freed, and the loop ends.
        GError* error = nullptr;
        if (!g_file_set_contents(path.c_str(), reinterpret_cast<const gchar*>(block->data()),
                                 static_cast<gssize>(block->size()), &error)) {
            state.SkipWithError(error ? error->message : "g_file_set_contents failed");
            if (error) g_error_free(error);
            break;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    std::remove(path.c_str());
}
BENCHMARK(BM_GFileSetContents)->Arg(64 << 10)->Arg(1 << 20)->Arg(8 << 20)->Unit(benchmark::kMicrosecond);

// 1280/240 ≈ 5.33 but 720/180 = 4, so the horizontal and vertical scale factors differ.
constexpr std::int32_t kScreenWidth = 1280;
constexpr std::int32_t kScreenHeight = 720;
constexpr std::int32_t kThumbWidth = 240;
constexpr std::int32_t kThumbHeight = 180;

// Fills a 1280 x 720, 3-byte-per-pixel capture row by row with the low byte of i ^ y. It writes
// only each row's 3840 pixel bytes, through getPixelAddress, so any pitch padding is left alone.
std::unique_ptr<lumo::image::ImageBRGB> capture() {
    auto image = lumo::image::ImageBRGB::create(kScreenWidth, kScreenHeight, 1, false);
    for (std::int32_t y = 0; y < kScreenHeight; ++y) {
        std::uint8_t* row = image->getPixelAddress(0, y);
        for (std::int32_t i = 0; i < kScreenWidth * 3; ++i) row[i] = static_cast<std::uint8_t>(i ^ y);
    }
    return image;
}

// The thumbnail's own scaling step, as the thumbnail summarizer runs it.
void BM_ThumbnailScale(benchmark::State& state) {
    const auto screen = capture();
    const auto thumbnail = lumo::image::ImageBRGB::create(kThumbWidth, kThumbHeight, 4, true);
    for (auto _ : state) {
        // Copies the whole screen onto the whole thumbnail: the target rectangle comes first, then
        // the source rectangle.
        thumbnail->copyImageStretched(screen.get(), 0, 0, kThumbWidth, kThumbHeight, 0, 0, kScreenWidth,
                                      kScreenHeight);
        // DoNotOptimize on the pixel address keeps the copy from being dropped as unused.
        benchmark::DoNotOptimize(thumbnail->getPixelAddress(0, 0));
    }
}
BENCHMARK(BM_ThumbnailScale)->Unit(benchmark::kMicrosecond);

void BM_PixmanNearestScale(benchmark::State& state) {
    const auto screen = capture();
    // pixman needs a row stride that is a multiple of 4 bytes. Here 240*3 = 720 is already one, so
    // the rounding leaves it at 720.
    const std::int32_t thumbPitch = (kThumbWidth * 3 + 3) & ~3;
    std::vector<std::uint8_t> thumbPixels(static_cast<std::size_t>(thumbPitch) * kThumbHeight);
    // The screen's pixels are wrapped in place at the screen's own pitch as 24-bit r8g8b8.
    pixman_image_t* source = pixman_image_create_bits(PIXMAN_r8g8b8, kScreenWidth, kScreenHeight,
                                                      reinterpret_cast<std::uint32_t*>(screen->getPixelAddress(0, 0)),
                                                      screen->getPitch());
    pixman_image_t* target = pixman_image_create_bits(PIXMAN_r8g8b8, kThumbWidth, kThumbHeight,
                                                      reinterpret_cast<std::uint32_t*>(thumbPixels.data()), thumbPitch);
    pixman_transform_t scale;
    // Source over target, as pixman maps target to source: about 5.33 across and 4 down.
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(static_cast<double>(kScreenWidth) / kThumbWidth),
                                pixman_double_to_fixed(static_cast<double>(kScreenHeight) / kThumbHeight));
    pixman_image_set_transform(source, &scale);
    // Nearest filtering with no repeat set; the whole target is filled with SRC each iteration.
    pixman_image_set_filter(source, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, target, 0, 0, 0, 0, 0, 0, kThumbWidth, kThumbHeight);
        benchmark::DoNotOptimize(thumbPixels.data());
    }
    // Both images wrap memory owned by screen and thumbPixels, which outlive these unrefs.
    pixman_image_unref(target);
    pixman_image_unref(source);
}
BENCHMARK(BM_PixmanNearestScale)->Unit(benchmark::kMicrosecond);

}  // namespace
