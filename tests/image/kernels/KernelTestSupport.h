#pragma once
// The random sweep that holds each SIMD kernel to its scalar model: rows of
// random bytes (biased toward 0 and 255 so that every shortcut is taken) with
// 16 guard bytes before and after each row, every width from 1 to 67, every
// target misalignment from 0 to 15, top-down and bottom-up rows. Both forms
// run on copies of the same target; the results must be equal byte for byte
// and every byte outside the rectangle must be as it was.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace lumo::image::kernel_test {

inline std::uint8_t biasedByte(std::mt19937& rng) {
    const std::uint32_t r = rng();
    switch (r & 7) {
        case 0:
            return 0;
        case 1:
            return 255;
        default:
            return static_cast<std::uint8_t>(r >> 8);
    }
}

// Blocks of 16 bytes alike: all 0, all 255, or random with every fourth byte
// (the alpha byte when a row starts 4-byte aligned) 0 or 255. SIMD kernels
// that take a shortcut for a group of pixels see whole groups of one kind.
inline void fillBlocky(std::vector<std::uint8_t>& bytes, std::mt19937& rng) {
    for (std::size_t block = 0; block < bytes.size(); block += 16) {
        const std::uint32_t kind = rng() % 6;
        for (std::size_t i = block; i < block + 16 && i < bytes.size(); ++i) {
            const std::uint8_t r = biasedByte(rng);
            switch (kind) {
                case 0:
                    bytes[i] = 0;
                    break;
                case 1:
                    bytes[i] = 255;
                    break;
                case 2:
                    bytes[i] = i % 4 == 3 ? 0 : r;
                    break;
                case 3:
                    bytes[i] = i % 4 == 3 ? 255 : r;
                    break;
                default:
                    bytes[i] = r;
                    break;
            }
        }
    }
}

// Rows of rowBytes bytes; row 0 comes first in memory unless bottomUp. Each
// row starts misalign bytes after a 16-byte boundary and has at least 16
// guard bytes on either side.
struct Plane {
    static constexpr std::int32_t kGuard = 16;
    std::vector<std::uint8_t> storage;
    std::size_t base = 0;  // 16-byte aligned offset of the first physical row
    std::int32_t rowBytes, rows, stride, misalign;
    bool bottomUp;

    Plane(std::int32_t rowBytes_, std::int32_t rows_, std::int32_t misalign_, bool bottomUp_, std::mt19937& rng,
          bool blocky = false)
        : rowBytes(rowBytes_), rows(rows_), misalign(misalign_), bottomUp(bottomUp_) {
        stride = (2 * kGuard + 16 + rowBytes + 15) & ~15;
        storage.resize(static_cast<std::size_t>(stride) * rows + 16);
        if (blocky) {
            fillBlocky(storage, rng);
        } else {
            for (auto& b : storage) b = biasedByte(rng);
        }
        base = (16 - (reinterpret_cast<std::uintptr_t>(storage.data()) & 15)) & 15;
    }
    std::size_t rowOffset(std::int32_t y) const {
        const std::int32_t physical = bottomUp ? rows - 1 - y : y;
        return base + static_cast<std::size_t>(physical) * stride + kGuard + misalign;
    }
    std::uint8_t* first() { return storage.data() + rowOffset(0); }
    std::int32_t pitch() const { return bottomUp ? -stride : stride; }
    bool inside(std::size_t offset) const {
        for (std::int32_t y = 0; y < rows; ++y)
            if (offset >= rowOffset(y) && offset < rowOffset(y) + static_cast<std::size_t>(rowBytes)) return true;
        return false;
    }
    // Whether every byte outside the rows equals that byte of before, taken
    // a gap between rows at a time.
    bool outsideEquals(const std::vector<std::uint8_t>& before) const {
        std::size_t from = 0;
        for (std::int32_t physical = 0; physical < rows; ++physical) {
            const std::size_t start = rowOffset(bottomUp ? rows - 1 - physical : physical);
            if (std::memcmp(storage.data() + from, before.data() + from, start - from) != 0) return false;
            from = start + static_cast<std::size_t>(rowBytes);
        }
        return std::memcmp(storage.data() + from, before.data() + from, storage.size() - from) == 0;
    }
};

struct SweepArgs {
    std::uint8_t* target;
    std::int32_t targetPitch;
    const std::uint8_t* source[3];
    std::int32_t sourcePitch[3];
    std::int32_t width, height;
};

// simd selects the form to run.
using KernelCall = std::function<void(bool simd, const SweepArgs&)>;

struct Shape {
    std::int32_t targetBytes;     // per pixel
    std::int32_t sourceBytes[3];  // per pixel; 0 = no such source
};

inline void expectSimdEqualsScalar(const char* name, Shape shape, const KernelCall& call, std::uint32_t seed = 1) {
    std::mt19937 rng(seed);
    constexpr std::int32_t kRows = 3;
    int failures = 0;
    for (std::int32_t width = 1; width <= 67 && failures < 3; ++width)
        for (std::int32_t misalign = 0; misalign < 16 && failures < 3; ++misalign)
            for (bool bottomUp : {false, true}) {
                // Odd widths get blocky data, even ones byte-wise random data.
                const bool blocky = width % 2 == 1;
                Plane target(width * shape.targetBytes, kRows, misalign, bottomUp, rng, blocky);
                std::vector<Plane> sources;
                for (std::int32_t k = 0; k < 3 && shape.sourceBytes[k] != 0; ++k)
                    sources.emplace_back(
                        width * shape.sourceBytes[k], kRows,
                        blocky ? 4 * static_cast<std::int32_t>(rng() % 4) : static_cast<std::int32_t>(rng() % 16),
                        !bottomUp, rng, blocky);
                Plane simd = target;
                const auto args = [&](Plane& t) {
                    SweepArgs a{t.first(), t.pitch(), {nullptr, nullptr, nullptr}, {0, 0, 0}, width, kRows};
                    for (std::size_t k = 0; k < sources.size(); ++k) {
                        a.source[k] = sources[k].first();
                        a.sourcePitch[k] = sources[k].pitch();
                    }
                    return a;
                };
                const auto before = target.storage;
                call(false, args(target));
                call(true, args(simd));
                // Equal forms that kept every byte outside the rows pass as a
                // whole; otherwise the walk below names the first bad byte.
                if (simd.storage == target.storage && target.outsideEquals(before)) continue;
                for (std::size_t i = 0; i < before.size(); ++i) {
                    if (!target.inside(i) && target.storage[i] != before[i]) {
                        ADD_FAILURE() << name << ": scalar form wrote outside the rows at byte " << i << ", width "
                                      << width << ", misalign " << misalign << ", bottomUp " << bottomUp;
                        ++failures;
                        break;
                    }
                    if (!simd.inside(i) && simd.storage[i] != before[i]) {
                        ADD_FAILURE() << name << ": SIMD form wrote outside the rows at byte " << i << ", width "
                                      << width << ", misalign " << misalign << ", bottomUp " << bottomUp;
                        ++failures;
                        break;
                    }
                    if (simd.storage[i] != target.storage[i]) {
                        const std::size_t rowStart = target.rowOffset(0);
                        ADD_FAILURE() << name << ": forms differ at byte " << i << " (first row starts at " << rowStart
                                      << "), scalar " << int{target.storage[i]} << ", SIMD " << int{simd.storage[i]}
                                      << ", was " << int{before[i]} << ", width " << width << ", misalign " << misalign
                                      << ", bottomUp " << bottomUp;
                        ++failures;
                        break;
                    }
                }
            }
}

}  // namespace lumo::image::kernel_test
