#pragma once
// An independent model of the transition pictures: plain blue-green-red
// arrays and per-pixel loops that follow the stated formulas of every kind,
// to compare the effector's output with.

#include <cstdint>
#include <string>
#include <vector>

#include "image/Image.h"
#include "layers/effect/JitterRandom.h"

namespace velmarin::test {

struct Picture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> bgr;

    Picture() = default;
    Picture(std::int32_t w, std::int32_t h) : width(w), height(h), bgr(static_cast<std::size_t>(w) * h * 3, 0) {}
    static Picture of(const lumo::image::Image& image);
    std::uint8_t* at(std::int32_t x, std::int32_t y) {
        return bgr.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    }
    const std::uint8_t* at(std::int32_t x, std::int32_t y) const {
        return bgr.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    }
    bool contains(std::int64_t x, std::int64_t y) const { return x >= 0 && y >= 0 && x < width && y < height; }
};

// The first differing pixel, or empty when equal.
std::string firstDifference(const Picture& expected, const Picture& actual);

class TransitionReference {
public:
    TransitionReference(Picture before, Picture after)
        : before_(std::move(before)), after_(std::move(after)), out_(before_), W(before_.width), H(before_.height) {}

    // Step n of a kind whose previous step was p, out of N.
    void step(std::int32_t kind, std::int64_t n, std::int64_t p, std::int64_t N);
    // The canvas of a paint-time kind (a black canvas the size of the pictures);
    // rule is the rule image's values (same size) for kind 300.
    Picture paint(std::int32_t kind, std::int64_t n, std::int64_t N, const std::vector<std::uint8_t>* rule,
                  std::int32_t softness) const;
    const Picture& output() const { return out_; }

private:
    void blit(Picture& target, const Picture& source, std::int64_t dx, std::int64_t dy, std::int64_t sx,
              std::int64_t sy, std::int64_t w, std::int64_t h, std::int32_t opacity = 255) const;
    void stretch(const Picture& source, std::int64_t dx, std::int64_t dy, std::int64_t dw, std::int64_t dh,
                 std::int64_t sx, std::int64_t sy, std::int64_t sw, std::int64_t sh);
    void reveal(std::int64_t x, std::int64_t y, std::int64_t w, std::int64_t h) { blit(out_, after_, x, y, x, y, w, h); }
    void black();
    void rowsShifted(const Picture& source, std::int32_t opacity, const std::vector<std::int64_t>& shifts);
    // The jitter and wave dissolves: in, the after rows over the before
    // picture at the eased opacity; out, the before rows fading on black.
    void rowsDissolve(bool in, std::int64_t n, std::int64_t N, const std::vector<std::int64_t>& shifts);

    Picture before_;
    Picture after_;
    Picture out_;
    const std::int32_t W, H;
    tov::JitterRandom random_;
};

}  // namespace velmarin::test
