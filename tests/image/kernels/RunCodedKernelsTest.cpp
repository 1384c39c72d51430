/*
 * Tests the run-coded row kernels, which draw rows of a coded block onto a 24-bit target starting
 * some columns into each row. Each random image is built in one pass two ways: as runs given to
 * the test writer, which produces the coded block the kernels read, and as a decoded list of
 * pixels per row. drawReference applies the drawing rule to the decoded list, so a kernel's output
 * and the reference can start from the same target bytes and be compared byte for byte. SIMD forms
 * are also checked against scalar ones, and two small cases pin exact values.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "KernelTestSupport.h"
#include "image/kernels/RunCodedKernels.h"
#include "tests/support/RunCodeWriter.h"

namespace lumo::image {
namespace {

using namespace kernel_test;
using velmarin::test::CargbRun;
using velmarin::test::CrgbRun;

// Rows per random image; drawReference reads rows firstRow + y, so any firstRow plus height passed
// with these images must stay within this count.
constexpr int kCodedRows = 6;

// A decoded pixel of a coded row: nothing, an opaque colour or a colour with alpha.
struct Decoded {
    // False for transparent pixels and for a CRGB run's transparent lead; drawReference leaves the
    // target unchanged there.
    bool present = false;
    // Set only for four-byte pixels, whose bgra[3] is their alpha; all others draw at full weight.
    bool alpha = false;
    std::uint8_t bgra[4] = {};
};

// block holds the coded bytes the kernels read and rows the decoded pixels drawReference reads;
// both come from the same runs.
struct CodedImage {
    std::vector<std::uint8_t> block;
    std::vector<std::vector<Decoded>> rows;
};

std::vector<std::uint8_t> randomPixels(int n, int bytes, std::mt19937& rng) {
    std::vector<std::uint8_t> v(static_cast<std::size_t>(n) * bytes);
    for (auto& b : v) b = biasedByte(rng);
    return v;
}

// Rows get 0 to 13 runs, each with 0 to 12 pixels of 0, 3 or 4 bytes, so empty rows and empty runs
// both occur. A transparent run still adds count absent entries so decoded indexes equal coded
// columns: 2 transparent then 3 opaque decodes to columns 0 and 1 absent, 2 to 4 present.
CodedImage randomCargb(std::mt19937& rng) {
    CodedImage image;
    std::vector<std::vector<CargbRun>> rows(kCodedRows);
    for (auto& row : rows) {
        std::vector<Decoded> decoded;
        const int runs = static_cast<int>(rng() % 14);
        for (int r = 0; r < runs; ++r) {
            CargbRun run;
            run.kind = static_cast<CargbRun::Kind>(rng() % 3);
            run.count = static_cast<std::uint16_t>(rng() % 13);
            const int bytes = run.kind == CargbRun::Transparent ? 0 : run.kind == CargbRun::Opaque ? 3 : 4;
            run.pixels = randomPixels(run.count, bytes, rng);
            for (int i = 0; i < run.count; ++i) {
                Decoded p;
                p.present = bytes != 0;
                p.alpha = bytes == 4;
                for (int c = 0; c < bytes; ++c) p.bgra[c] = run.pixels[static_cast<std::size_t>(i) * bytes + c];
                decoded.push_back(p);
            }
            row.push_back(run);
        }
        image.rows.push_back(decoded);
    }
    image.block = velmarin::test::writeRunCodedCargb(rows);
    return image;
}

// Each CRGB run is a transparent lead of 0 to 8 pixels, added as default absent entries by the
// resize, then 0 to 12 opaque three-byte pixels.
CodedImage randomCrgb(std::mt19937& rng) {
    CodedImage image;
    std::vector<std::vector<CrgbRun>> rows(kCodedRows);
    for (auto& row : rows) {
        std::vector<Decoded> decoded;
        const int runs = static_cast<int>(rng() % 10);
        for (int r = 0; r < runs; ++r) {
            CrgbRun run;
            run.transparent = static_cast<std::uint16_t>(rng() % 9);
            const int n = static_cast<int>(rng() % 13);
            run.pixels = randomPixels(n, 3, rng);
            decoded.resize(decoded.size() + run.transparent);
            for (int i = 0; i < n; ++i) {
                Decoded p;
                p.present = true;
                for (int c = 0; c < 3; ++c) p.bgra[c] = run.pixels[static_cast<std::size_t>(i) * 3 + c];
                decoded.push_back(p);
            }
            row.push_back(run);
        }
        image.rows.push_back(decoded);
    }
    image.block = velmarin::test::writeRunCodedCrgb(rows);
    return image;
}

// The rule written out on the decoded row: column skip + x of the coded row
// lands on target column x.
void drawReference(const CodedImage& image, std::uint8_t* target, std::int32_t pitch, std::int32_t skip,
                   std::int32_t firstRow, std::int32_t width, std::int32_t height, std::optional<int> opacity) {
    for (std::int32_t y = 0; y < height; ++y) {
        const auto& decoded = image.rows[static_cast<std::size_t>(firstRow + y)];
        std::uint8_t* d = target + static_cast<std::ptrdiff_t>(y) * pitch;
        for (std::int32_t x = 0; x < width; ++x) {
            const std::size_t column = static_cast<std::size_t>(skip) + x;
            // Columns past the decoded row's end and absent ones leave the starting byte.
            if (column >= decoded.size() || !decoded[column].present) continue;
            const Decoded& p = decoded[column];
            // Opaque pixels get weight 256 and take the exact-copy branch; alpha pixels weight by
            // their alpha, so alpha 255 still blends: 255 over 0 gives 255 * 255 >> 8 = 254.
            int a = p.alpha ? p.bgra[3] : 256;
            // With opacity an opaque pixel's weight is the opacity itself and an alpha pixel's is
            // opacity * alpha >> 8, e.g. 99 at alpha 128 gives 49.
            if (opacity) a = p.alpha ? *opacity * a >> 8 : *opacity;
            for (int c = 0; c < 3; ++c) {
                std::uint8_t& t = d[3 * x + c];
                // The difference can be negative and the shift then rounds down: 0 over 255 at
                // weight 128 gives 255 + (-32640 >> 8) = 127.
                t = a == 256 ? p.bgra[c] : static_cast<std::uint8_t>(t + ((p.bgra[c] - t) * a >> 8));
            }
        }
    }
}

// Skips come from the width, e.g. width 10 gives 70 % 41 = 29; the plain blend starts at coded row
// n and the opacity blend at row 2 with opacity 40, 90, 140 or 190.
TEST(RunCodedKernels, SimdFormsEqualTheirScalarModels) {
    std::mt19937 rng(11);
    for (int n = 0; n < 4; ++n) {
        const CodedImage image = randomCargb(rng);
        expectSimdEqualsScalar("run-coded blend", {3, {}}, [&](bool simd, const SweepArgs& a) {
            const std::int32_t skip = (a.width * 7) % 41;
            (simd ? kernelRleBlendRgbSse2 : kernelRleBlendRgb)(a.target, a.targetPitch, image.block.data(), skip, n,
                                                              a.width, a.height);
        });
        expectSimdEqualsScalar("run-coded blend with opacity", {3, {}}, [&](bool simd, const SweepArgs& a) {
            const std::int32_t skip = (a.width * 5) % 37;
            (simd ? kernelRleBlendRgbOpacitySse2 : kernelRleBlendRgbOpacity)(
                a.target, a.targetPitch, image.block.data(), skip, 2, a.width, a.height, 40 + 50 * n);
        });
    }
}

// Every skip from 0 past the longest row and every width: the kernels equal the
// decoded rule, and the exact-size block and rows let the sanitizer catch any
// read or write beyond them.
TEST(RunCodedKernels, EqualTheDecodedRuleForEverySkipAndWidth) {
    std::mt19937 rng(12);
    for (int n = 0; n < 6; ++n) {
        const CodedImage cargb = randomCargb(rng);
        const CodedImage crgb = randomCrgb(rng);
        // Skips step by 1 up to 16, then by growing amounts: 16, 18, ..., 32, 35, and so on.
        for (std::int32_t skip = 0; skip < 140; skip += 1 + skip / 16)
            for (std::int32_t width = 1; width <= 40; width += 3) {
                // Pitch equals the row's bytes, so target rows are packed with no slack, and
                // firstRow 0 to 2 plus 3 rows stays inside the six coded rows.
                const std::int32_t height = 3, firstRow = n % 3, pitch = width * 3;
                // got and want both start from these bytes, so pixels a kernel must not write
                // compare equal only if it leaves them alone.
                const std::vector<std::uint8_t> start = randomPixels(width * height, 3, rng);
                struct Form {
                    const char* name;
                    const CodedImage& image;
                    std::optional<int> opacity;
                    std::function<void(std::uint8_t*)> run;
                };
                const Form forms[] = {
                    {"copy", crgb, std::nullopt,
                     [&](std::uint8_t* t) {
                         kernelRleCopyRgb(t, pitch, crgb.block.data(), skip, firstRow, width, height);
                     }},
                    {"blend", cargb, std::nullopt,
                     [&](std::uint8_t* t) {
                         kernelRleBlendRgb(t, pitch, cargb.block.data(), skip, firstRow, width, height);
                     }},
                    {"blend simd", cargb, std::nullopt,
                     [&](std::uint8_t* t) {
                         kernelRleBlendRgbSse2(t, pitch, cargb.block.data(), skip, firstRow, width, height);
                     }},
                    {"blend opacity", cargb, 99,
                     [&](std::uint8_t* t) {
                         kernelRleBlendRgbOpacity(t, pitch, cargb.block.data(), skip, firstRow, width, height, 99);
                     }},
                    {"blend opacity simd", cargb, 99,
                     [&](std::uint8_t* t) {
                         kernelRleBlendRgbOpacitySse2(t, pitch, cargb.block.data(), skip, firstRow, width, height, 99);
                     }},
                };
                for (const Form& form : forms) {
                    std::vector<std::uint8_t> got = start, want = start;
                    form.run(got.data());
                    drawReference(form.image, want.data(), pitch, skip, firstRow, width, height, form.opacity);
                    ASSERT_EQ(got, want) << form.name << " skip " << skip << " width " << width;
                }
            }
    }
}

// The coded row decodes to columns 0 and 1 absent, then blues 10, 20, 30, 40; the target starts at
// 7, marking untouched pixels. Skip 3 enters the opaque run part-way, skip 5 takes its last pixel
// and then runs off the row, and skips 6 and 60 start past the end.
TEST(RunCodedKernels, EntersARunPartWayAndSkipsPastTheRowEnd) {
    // Row 0: 2 transparent, then opaque pixels 10, 20, 30, 40 (blue values).
    std::vector<std::uint8_t> pixels = {10, 0, 0, 20, 0, 0, 30, 0, 0, 40, 0, 0};
    const auto block = velmarin::test::writeRunCodedCrgb({{CrgbRun{2, pixels}}});
    struct Case {
        std::int32_t skip, width;
        std::vector<int> blues;
    };
    for (const Case& c : {Case{3, 2, {20, 30}}, Case{0, 4, {7, 7, 10, 20}}, Case{5, 3, {40, 7, 7}}, Case{6, 2, {7, 7}},
                          Case{60, 2, {7, 7}}}) {
        std::vector<std::uint8_t> t(static_cast<std::size_t>(c.width) * 3, 7);
        kernelRleCopyRgb(t.data(), c.width * 3, block.data(), c.skip, 0, c.width, 1);
        std::vector<int> blues;
        for (std::int32_t x = 0; x < c.width; ++x) blues.push_back(t[3 * static_cast<std::size_t>(x)]);
        EXPECT_EQ(blues, c.blues) << "skip " << c.skip;
    }
}

// An alpha pixel of alpha 255 gets no copy shortcut in either form: white over black gives 255 *
// 255 >> 8 = 254.
TEST(RunCodedKernels, AlphaPixelsHaveNoOpaqueShortcut) {
    const auto block = velmarin::test::writeRunCodedCargb({{CargbRun{CargbRun::Alpha, 1, {255, 255, 255, 255}}}});
    for (auto* kernel : {kernelRleBlendRgb, kernelRleBlendRgbSse2}) {
        std::uint8_t t[3] = {0, 0, 0};
        kernel(t, 3, block.data(), 0, 0, 1, 1);
        EXPECT_EQ(t[0], 254);
    }
}

}  // namespace
}  // namespace lumo::image
