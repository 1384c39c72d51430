#include "tests/screen/ImageDrawReference.h"

#include <algorithm>
#include <cmath>

namespace velmarin::test {
namespace {

// The image point (u, v) that the placement carries to the target point (cx,
// cy), from the two equations x(u, v) = cx w(u, v) and y(u, v) = cy w(u, v)
// solved by Cramer's rule; false where they have no single solution or the
// point lies behind the eye (w <= 0).
bool mapBack(const lumo::gl::Matrix4& t, double cx, double cy, double& u, double& v) {
    const auto& e = t.m;
    const double a = e[0] - cx * e[3], b = e[4] - cx * e[7], r = cx * e[15] - e[12];
    const double c = e[1] - cy * e[3], d = e[5] - cy * e[7], s = cy * e[15] - e[13];
    const double det = a * d - b * c;
    if (det == 0.0) return false;
    u = (r * d - b * s) / det;
    v = (a * s - r * c) / det;
    return u * e[3] + v * e[7] + e[15] > 0.0;
}

struct Texel {
    std::int32_t c[4];
};

Texel texelAt(const lumo::image::ImageBARGB& image, std::int32_t x, std::int32_t y) {
    const std::uint8_t* p = image.getPixelAddress(x, y);
    return {{p[0], p[1], p[2], p[3]}};
}

// a + floor((b - a) f / 65536).
std::int32_t mix(std::int32_t a, std::int32_t b, std::int64_t f) {
    return a + static_cast<std::int32_t>(std::floor(static_cast<double>((b - a) * f) / 65536.0));
}

// The filter position of a coordinate: half a texel back in 16.16, kept
// between the first and the last texel centre.
std::int64_t filterPosition(double u, std::int32_t size) {
    const auto fixed = static_cast<std::int64_t>(std::trunc(u * 65536.0)) - 32768;
    return std::clamp<std::int64_t>(fixed, 0, std::int64_t{size - 1} * 65536);
}

Texel bilinear(const lumo::image::ImageBARGB& image, double u, double v) {
    const std::int64_t fu = filterPosition(u, image.getWidth());
    const std::int64_t fv = filterPosition(v, image.getHeight());
    const auto x = static_cast<std::int32_t>(fu >> 16);
    const auto y = static_cast<std::int32_t>(fv >> 16);
    const std::int64_t wx = fu & 0xFFFF;
    const std::int64_t wy = fv & 0xFFFF;
    const std::int32_t x1 = std::min(x + 1, image.getWidth() - 1);
    const std::int32_t y1 = std::min(y + 1, image.getHeight() - 1);
    const Texel a = texelAt(image, x, y), b = texelAt(image, x1, y), c = texelAt(image, x, y1),
                d = texelAt(image, x1, y1);
    Texel out{};
    for (int k = 0; k < 4; ++k) out.c[k] = mix(mix(a.c[k], b.c[k], wx), mix(c.c[k], d.c[k], wx), wy);
    return out;
}

void compose(std::uint8_t* rgb, const Texel& s) {
    const std::int32_t a = s.c[3];
    if (a == 0) return;
    for (int k = 0; k < 3; ++k) {
        // rgb holds red, green, blue; the texel blue, green, red.
        std::uint8_t& d = rgb[2 - k];
        d = static_cast<std::uint8_t>(a == 255 ? s.c[k] : d + static_cast<std::int32_t>(std::trunc((s.c[k] - d) * a / 256.0)));
    }
}

}  // namespace

std::vector<std::uint8_t> referenceImageDraw(const lumo::image::ImageBARGB& image, std::int32_t width,
                                             std::int32_t height, std::uint32_t background,
                                             const std::vector<ReferencePlacement>& placements) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = static_cast<std::uint8_t>(background >> 16);
        rgb[i + 1] = static_cast<std::uint8_t>(background >> 8);
        rgb[i + 2] = static_cast<std::uint8_t>(background);
    }
    for (const ReferencePlacement& placement : placements) {
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                double u = 0.0, v = 0.0;
                if (!mapBack(placement.transform, x + 0.5, y + 0.5, u, v)) continue;
                if (u < 0.0 || v < 0.0 || u >= image.getWidth() || v >= image.getHeight()) continue;
                const Texel s = placement.smoothing
                                    ? bilinear(image, u, v)
                                    : texelAt(image, static_cast<std::int32_t>(u), static_cast<std::int32_t>(v));
                compose(&rgb[(static_cast<std::size_t>(y) * width + x) * 3], s);
            }
        }
    }
    return rgb;
}

}  // namespace velmarin::test
