// Seeded random damage to valid archives and containers. Every mutant must
// load to null or to an image whose every pixel (or code byte) lies in memory
// the image owns; reading them all lets the sanitizers see any stray address.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "image/ImageBitmap.h"
#include "image/loaders/IarLoader.h"
#include "image/loaders/SgfLoader.h"
#include "tests/image/loaders/LoaderTestSupport.h"
#include "tests/support/ByteMutator.h"
#include "tests/support/IarWriter.h"
#include "tests/support/RunCodeWriter.h"
#include "tests/support/SgfWriter.h"

using namespace velmarin::test;

namespace {

// Cases per test; the seeds and generators are fixed, so every run sees the same mutants.
constexpr int kCases = 20000;

// Builds eight archives, one per version and packing choice. Each holds indexed, ARGB, run-coded
// ARGB and run-coded RGB records, and version 4 archives also hold delta- and composition-coded
// ones.
std::vector<std::vector<std::uint8_t>> iarSeeds() {
    std::vector<std::vector<std::uint8_t>> seeds;
    const std::uint16_t versions[][2] = {{1, 0}, {2, 0}, {3, 0}, {4, 3}};
    for (const auto& v : versions) {
        for (bool pack : {false, true}) {
            IarWriter w(v[0], v[1]);
            IarRecord indexed = makeIarBitmap(0x0201, 5, 3, 1, patternPixels(5, 3, 1));
            indexed.paletteCount = 3;
            indexed.palette = patternPixels(3, 1, 4);
            indexed.packPalette = pack;
            indexed.packData = pack;
            w.add(indexed);
            // The sixth argument makes the ARGB bitmap bottom-up exactly when it is packed.
            IarRecord argb = makeIarBitmap(0x003C, 4, 4, 4, patternPixels(4, 4, 4), pack);
            argb.packData = pack;
            w.add(argb);
            IarRecord run;
            run.type = 0x013C;
            run.width = 6;
            run.height = 3;
            auto pixels = patternPixels(6, 3, 4);
            // Every even pixel (alpha bytes 3, 11, 19, ...) gets alpha 255, while the others keep
            // pattern bytes, so the codes mix opaque and partial pixels.
            for (std::size_t i = 3; i < pixels.size(); i += 8) pixels[i] = 255;
            run.data = encodeRunCodesArgb(6, 3, pixels);
            run.packData = pack;
            w.add(run);
            IarRecord rgbRun;
            rgbRun.type = 0x011C;
            rgbRun.width = 5;
            rgbRun.height = 2;
            std::vector<std::uint8_t> opaque(10);
            for (std::size_t i = 0; i < opaque.size(); ++i) opaque[i] = i % 3 != 0;
            rgbRun.data = encodeRunCodesRgb(5, 2, patternPixels(5, 2, 3), opaque);
            w.add(rgbRun);
            // Only version 4 archives get these two records, which gives them six records against
            // four in earlier versions.
            if (v[0] == 4) {
                IarRecord delta;
                delta.type = 0x083C;
                delta.width = 4;
                delta.height = 4;
                delta.data = makeDeltaCode(1, 1, {{{1, patternPixels(2, 1, 4)}}, {{0, patternPixels(1, 1, 4)}}}, 4);
                delta.packData = pack;
                w.add(delta);
                IarRecord composed;
                composed.type = 0x103C;
                composed.width = 5;
                composed.height = 5;
                CompositionCode code;
                code.draw(1).move(1, 2).draw(4).move(-1, -1).mask(0);
                composed.data = code.bytes();
                composed.packData = pack;
                w.add(composed);
            }
            seeds.push_back(w.build());
        }
    }
    return seeds;
}

// Two containers, unpacked and packed. Each holds an RGB record with 4 skipped bytes, a
// single-channel indexed record and a run-coded ARGB record.
std::vector<std::vector<std::uint8_t>> sgfSeeds() {
    std::vector<std::vector<std::uint8_t>> seeds;
    for (bool pack : {false, true}) {
        SgfWriter w;
        SgfRecord rgb = makeSgfBitmap(2, 5, 3, 3, patternPixels(5, 3, 3));
        rgb.pack = pack;
        rgb.skipped.assign(4, 0);
        w.add(rgb);
        SgfRecord single = makeSgfBitmap(2, 3, 3, 1, patternPixels(3, 3, 1));
        single.indexed = 1;
        single.pack = pack;
        w.add(single);
        SgfRecord run;
        run.kind = 5;
        run.bytesPerPixel = 4;
        run.width = 4;
        run.height = 2;
        run.data = encodeRunCodesArgb(4, 2, patternPixels(4, 2, 4));
        run.pack = pack;
        w.add(run);
        seeds.push_back(w.build());
    }
    return seeds;
}

// Reads every byte an image may hand to a drawing kernel.
std::uint32_t touch(const lumo::image::Image& image) {
    std::uint32_t sum = 0;
    // Empty images have no pixels to reach, so they count as loaded without any reads.
    if (image.getWidth() <= 0 || image.getHeight() <= 0) return sum;
    if (image.isBitmap()) {
        // A bitmap's rows must lie in the memory it owns before they are read.
        EXPECT_TRUE(static_cast<const lumo::image::ImageBitmap&>(image).liesInMemory());
        for (std::uint8_t b : rawRows(image)) sum += b;
    } else {
        const auto& memory = image.getMemory();
        // Non-bitmap images are read over their whole memory block.
        for (std::size_t i = 0; i < memory.size(); ++i) sum += memory.get()[i];
    }
    return sum;
}

}  // namespace

TEST(MutationTest, ImageArchives) {
    const auto seeds = iarSeeds();
    std::mt19937 rng(20261212);
    int loaded = 0;
    std::uint32_t sink = 0;
    for (int i = 0; i < kCases; ++i) {
        // Each case mutates a fresh copy of a randomly chosen seed archive.
        auto bytes = seeds[rng() % seeds.size()];
        mutateBytes(bytes, rng);
        // Numbers run from 0 to 6. With six records only 6 lies outside an undamaged archive, and
        // with four records 4 to 6 do, so out-of-range requests occur too.
        const auto image = lumo::image::loadIarFromMemory(bytes, static_cast<std::int32_t>(rng() % 7), true);
        if (image) {
            ++loaded;
            sink += touch(*image);
        }
    }
    // Damage often misses the record asked for; some mutants must still load.
    EXPECT_GT(loaded, kCases / 20);
    // The sum is recorded so that the reads in touch have an observable result.
    RecordProperty("checksum", static_cast<int>(sink));
}

TEST(MutationTest, SgfContainers) {
    const auto seeds = sgfSeeds();
    std::mt19937 rng(1212);
    int loaded = 0;
    std::uint32_t sink = 0;
    for (int i = 0; i < kCases; ++i) {
        auto bytes = seeds[rng() % seeds.size()];
        mutateBytes(bytes, rng);
        // Numbers run from 0 to 3 against three records, so number 3 is outside an undamaged
        // container.
        const auto image = lumo::image::loadSgfFromMemory(bytes, rng() % 4);
        if (image) {
            ++loaded;
            sink += touch(*image);
        }
    }
    // At least 1000 of the 20000 mutants must load.
    EXPECT_GT(loaded, kCases / 20);
    RecordProperty("checksum", static_cast<int>(sink));
}
