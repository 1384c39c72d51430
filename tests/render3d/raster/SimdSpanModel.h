#pragma once
// A plain scalar model of the SSE2 span fillers, one pixel at a time, written
// from their arithmetic rather than from their code: the refined reciprocal,
// float limits before truncation, 23.9 bilinear positions with 9-bit
// weights, the 15.17 fixed row with 15-bit weights (each pixel's position
// exact and clamped on its own, however far out), the blend and compose rules
// and the depth test. The reciprocal's estimate is the processor's or the exact quotient,
// as the fillers are switched.

#include <emmintrin.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "render3d/raster/RasterVertex.h"
#include "render3d/raster/SimdSpanFillers.h"
#include "render3d/raster/SpanParams.h"

namespace lumo::gl::testing {

// Switches the fillers' reciprocal for one scope.
class ScopedSpanReciprocal {
public:
    explicit ScopedSpanReciprocal(SpanReciprocal r) : saved_(spanReciprocal()) { setSpanReciprocal(r); }
    ~ScopedSpanReciprocal() { setSpanReciprocal(saved_); }
    ScopedSpanReciprocal(const ScopedSpanReciprocal&) = delete;
    ScopedSpanReciprocal& operator=(const ScopedSpanReciprocal&) = delete;

private:
    SpanReciprocal saved_;
};

class SimdSpanModel {
public:
    SimdSpanModel(std::int32_t position, bool depthTested, bool exact)
        : texture32_((position & 1) != 0),
          target32_((position & 2) != 0),
          bilinear_((position & 4) != 0),
          translucent_((position & 8) != 0),
          depthTested_(depthTested),
          exact_(exact) {}

    // Reciprocal, conversions and pixel rules, also checked on their own.
    float recip(float a) const {
        const float r0 = exact_ ? 1.0f / a : _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(a)));
        return (r0 + r0) - ((a * r0) * r0);
    }
    // A depth: z * 2^30 toward zero, held to the int32 range (NaN 0).
    static std::int32_t depthOf(float f) {
        if (!(f == f)) return 0;
        const double t = std::trunc(static_cast<double>(f));
        return static_cast<std::int32_t>(std::fmin(std::fmax(t, -2147483648.0), 2147483647.0));
    }
    // The texel row or column a float lies in, toward zero, as a whole number
    // of any size; NaN counts as 0, as the generic fillers count it.
    static double wholeOf(float f) { return f == f ? std::trunc(static_cast<double>(f)) : 0.0; }
    // A 15.17 position: the integer nearest to f (ties to even), in 64 bits.
    // Floats are whole numbers from 2^23 on, so this is exact; what lies
    // beyond 2^62 is only ever clamped to an edge and is held there. NaN 0.
    static std::int64_t fixedOf(float f) {
        if (!(f == f)) return 0;
        const double r = std::fmin(std::fmax(std::nearbyint(static_cast<double>(f)), -0x1p62), 0x1p62);
        return static_cast<std::int64_t>(r);
    }
    static std::int32_t blend(std::int32_t d, std::int32_t s, std::int32_t a) {
        return d + static_cast<std::int32_t>(std::floor((s - d) * a / 256.0));
    }
    static std::int32_t lerp(std::int32_t a, std::int32_t b, std::int32_t f, int k) {
        return a + static_cast<std::int32_t>(std::floor(static_cast<double>((b - a) * f) / (1 << k)));
    }
    // The target pixel bgra (alpha ad) composed with s at alpha a.
    static void compose(std::uint8_t* d, const std::uint8_t* s, std::int64_t a) {
        const std::int64_t ad = d[3];
        const std::int64_t wd = ((255 - a) * ad + 255) / 256;
        const std::int64_t ao = a + wd;
        const std::int64_t rcp = 65536 / ao;
        for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>((s[c] * a + d[c] * wd) * rcp / 65536);
        d[3] = static_cast<std::uint8_t>(ao);
    }

    // The per-pixel operation of the position on one target pixel.
    void operate(std::uint8_t* d, const std::uint8_t* s, std::int32_t opacity) const {
        const std::int32_t as = texture32_ ? s[3] : 255;
        auto blendAll = [&](std::int32_t a) {
            for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(blend(d[c], s[c], a));
        };
        auto store = [&](std::int32_t alpha) {
            std::memcpy(d, s, 3);
            d[3] = static_cast<std::uint8_t>(alpha);
        };
        auto over = [&](std::int32_t a) {  // target alpha 0, 255 or between
            if (d[3] == 0) {
                store(a);
            } else if (d[3] == 255) {
                blendAll(a);
            } else {
                compose(d, s, a);
            }
        };
        if (!target32_) {
            if (!texture32_) {
                if (translucent_) blendAll(opacity);
                else std::memcpy(d, s, 3);
            } else {
                blendAll(translucent_ ? as * opacity / 256 : as);
            }
            return;
        }
        if (!texture32_) {
            if (translucent_) over(opacity);
            else store(255);
            return;
        }
        if (as == 0) return;
        if (!translucent_) {
            if (as == 255) store(255);
            else over(as);
        } else {
            over(as * opacity / 256);
        }
    }

    SpanForm fill(const SpanParams& p, std::int32_t y, std::int32_t x0, std::int32_t x1, const RasterVertex& l,
                  const RasterVertex& r) const {
        if (y < 0 || y >= p.targetHeight) return SpanForm::kNone;
        if (static_cast<std::uint32_t>(x0) >= static_cast<std::uint32_t>(x1) ||
            static_cast<std::uint32_t>(x1) > static_cast<std::uint32_t>(p.targetWidth))
            return SpanForm::kNone;
        Span s(*this, p, y, x0, x1, l, r);
        const float rel = (l.q - r.q) / r.q;
        if (!(std::fabs(rel) < kFlat)) {
            s.perspective();
            return SpanForm::kPerspective;
        }
        const float k = recip(l.q);
        const float a = l.vq * k, b = r.vq * k;
        const bool affine = bilinear_ ? !(std::fabs(a - b) < kFlat) : wholeOf(a) != wholeOf(b);
        if (affine) {
            s.affine();
            return SpanForm::kAffine;
        }
        s.fixedRow();
        return SpanForm::kFixedRow;
    }

private:
    static constexpr float kFlat = 1.0f / 65536.0f;

    struct Span {
        Span(const SimdSpanModel& m, const SpanParams& p, std::int32_t y, std::int32_t x0, std::int32_t x1,
             const RasterVertex& l, const RasterVertex& r)
            : m(m), p(p), y(y), x0(x0), n(x1 - x0) {
            const float dx = r.x - l.x;
            gz = (r.z - l.z) / dx;
            gq = (r.q - l.q) / dx;
            guq = (r.uq - l.uq) / dx;
            gvq = (r.vq - l.vq) / dx;
            const float h = static_cast<float>(x0) + 0.5f - l.x;
            sz = l.z + h * gz;
            sq = l.q + h * gq;
            suq = l.uq + h * guq;
            svq = l.vq + h * gvq;
            depth = depthOf(sz * 1073741824.0f);
            depthStep = depthOf(gz * 1073741824.0f);
        }

        const std::uint8_t* texel(std::int64_t column, std::int64_t row) const {
            return p.texturePixels + row * p.texturePitch + column * (m.texture32_ ? 4 : 3);
        }
        // Pixel k: the depth test, then the sample and the operation.
        template <class Sample>
        void pixel(std::int32_t k, Sample&& sample) const {
            if (m.depthTested_) {
                const std::int32_t d = static_cast<std::int32_t>(static_cast<std::uint32_t>(depth) +
                                                                 static_cast<std::uint32_t>(k) *
                                                                     static_cast<std::uint32_t>(depthStep));
                std::int32_t* cell = reinterpret_cast<std::int32_t*>(reinterpret_cast<std::uint8_t*>(p.depthPixels) +
                                                                     static_cast<std::int64_t>(y) * p.depthPitch) +
                                     x0 + k;
                if (d > *cell) return;
                *cell = d;
            }
            std::uint8_t s[4] = {};
            sample(s);
            std::uint8_t* t = p.targetPixels + static_cast<std::int64_t>(y) * p.targetPitch +
                              static_cast<std::int64_t>(x0 + k) * (m.target32_ ? 4 : 3);
            m.operate(t, s, p.opacity);
        }
        void sampleNearest(float u, float v, std::uint8_t* s) const {
            const auto column = static_cast<std::int32_t>(limit(u, static_cast<float>(p.textureWidth - 1)));
            const auto row = static_cast<std::int32_t>(limit(v, static_cast<float>(p.textureHeight - 1)));
            std::memcpy(s, texel(column, row), m.texture32_ ? 4 : 3);
        }
        // The bilinear sample at base texel (column, row) with k-bit weights.
        void sampleBilinear(std::int64_t column, std::int64_t row, std::int32_t fx, std::int32_t fy, int k,
                            std::uint8_t* s) const {
            const int bytes = m.texture32_ ? 4 : 3;
            const std::uint8_t* p00 = texel(column, row);
            for (int c = 0; c < bytes; ++c) {
                std::int32_t value = p00[c];
                if (fx != 0 && fy != 0) {
                    const std::uint8_t* p01 = texel(column, row + 1);
                    const std::int32_t top = lerp(p00[c], p00[c + bytes], fx, k);
                    const std::int32_t bottom = lerp(p01[c], p01[c + bytes], fx, k);
                    value = lerp(top, bottom, fy, k);
                } else if (fy != 0) {
                    value = lerp(p00[c], texel(column, row + 1)[c], fy, k);
                } else if (fx != 0) {
                    value = lerp(p00[c], p00[c + bytes], fx, k);
                }
                s[c] = static_cast<std::uint8_t>(value);
            }
        }
        void sample23x9(float u, float v, std::uint8_t* s) const {
            const auto iu = static_cast<std::int32_t>(limit(u - 256.0f, 512.0f * static_cast<float>(p.textureWidth - 1)));
            const auto iv = static_cast<std::int32_t>(limit(v - 256.0f, 512.0f * static_cast<float>(p.textureHeight - 1)));
            sampleBilinear(iu >> 9, iv >> 9, iu & 511, iv & 511, 9, s);
        }
        static float limit(float u, float hi) {
            if (!(u < hi)) u = hi;
            return u > 0.0f ? u : 0.0f;
        }

        void perspective() const {
            float q = m.bilinear_ ? sq / 512.0f : sq;
            const float dq = m.bilinear_ ? gq / 512.0f : gq;
            float uq = suq, vq = svq;
            for (std::int32_t k = 0; k < n; ++k) {
                pixel(k, [&](std::uint8_t* s) {
                    const float r = m.recip(q);
                    if (m.bilinear_) sample23x9(uq * r, vq * r, s);
                    else sampleNearest(uq * r, vq * r, s);
                });
                q += dq;
                uq += guq;
                vq += gvq;
            }
        }

        void affine() const {
            const float r = m.recip(m.bilinear_ ? sq / 512.0f : sq);
            float u = suq * r, v = svq * r;
            const float du = guq * r, dv = gvq * r;
            for (std::int32_t k = 0; k < n; ++k) {
                pixel(k, [&](std::uint8_t* s) {
                    if (m.bilinear_) sample23x9(u, v, s);
                    else sampleNearest(u, v, s);
                });
                u += du;
                v += dv;
            }
        }

        void fixedRow() const {
            float u = suq / sq, v = svq / sq;
            const float du = guq / sq;
            if (m.bilinear_) {
                u -= 0.5f;
                v -= 0.5f;
            }
            // Every pixel's position exact (in 128 bits: a step may be as
            // long as the 64-bit positions) and clamped on its own.
            const std::int64_t u0 = fixedOf(u * 131072.0f);
            const std::int64_t step = fixedOf(du * 131072.0f);
            std::int64_t fixedV = fixedOf(v * 131072.0f);
            const std::int64_t rowLimit = std::int64_t{p.textureHeight - 1} << 17;
            const std::int64_t columnLimit = std::int64_t{p.textureWidth - 1} << 17;
            fixedV = fixedV < 0 ? 0 : fixedV > rowLimit ? rowLimit : fixedV;
            for (std::int32_t k = 0; k < n; ++k) {
                const __int128 at = static_cast<__int128>(u0) + static_cast<__int128>(k) * step;
                const std::int64_t pos = at < 0 ? 0 : at > columnLimit ? columnLimit : static_cast<std::int64_t>(at);
                pixel(k, [&](std::uint8_t* s) {
                    if (m.bilinear_)
                        sampleBilinear(pos >> 17, fixedV >> 17, static_cast<std::int32_t>((pos >> 2) & 0x7FFF),
                                       static_cast<std::int32_t>((fixedV >> 2) & 0x7FFF), 15, s);
                    else
                        std::memcpy(s, texel(pos >> 17, fixedV >> 17), m.texture32_ ? 4 : 3);
                });
            }
        }

        const SimdSpanModel& m;
        const SpanParams& p;
        std::int32_t y, x0, n;
        float gz, gq, guq, gvq, sz, sq, suq, svq;
        std::int32_t depth, depthStep;
    };

    bool texture32_, target32_, bilinear_, translucent_, depthTested_, exact_;
};

}  // namespace lumo::gl::testing
