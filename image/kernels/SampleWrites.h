#pragma once
// How a resampled source pixel lands on its target pixel: the write rules the
// stretched, scaled and transformed kernels share. A rule is fixed by the
// operation (draw, add or copy), the target and source formats and whether an
// opacity applies, so that the inner loops hold no test of any of them.
//
// 8-bit sources are grey levels: they count as the colour (v, v, v) of a
// 24-bit source.

#include <cstdint>
#include <type_traits>

#include "image/blend/BlendArithmetic.h"
#include "image/blend/PixelBlend.h"
#include "image/kernels/KernelArithmetic.h"

namespace lumo::image {

enum class SampleFormat : std::uint8_t { Rgb, Argb, Bs };
enum class SampleOp : std::uint8_t { Draw, Add, Copy };

constexpr std::int32_t bytesPerSample(SampleFormat f) {
    return f == SampleFormat::Argb ? 4 : f == SampleFormat::Rgb ? 3 : 1;
}

namespace sample_detail {

// The colour bytes of a source pixel as a 24-bit (or 32-bit) pixel: a grey
// byte is widened, every other format is used in place.
template <SampleFormat S>
struct Colour {
    const std::uint8_t* p;
    explicit Colour(const std::uint8_t* s) : p(s) {}
    const std::uint8_t* get() const { return p; }
};

template <>
struct Colour<SampleFormat::Bs> {
    std::uint8_t grey[3];
    explicit Colour(const std::uint8_t* s) : grey{s[0], s[0], s[0]} {}
    const std::uint8_t* get() const { return grey; }
};

}  // namespace sample_detail

// Write<Op, Target, Source, WithOpacity>{opacity}(d, s). The opacity forms are
// meant for opacities 1..254; the others ignore it.
template <SampleOp Op, SampleFormat T, SampleFormat S, bool WithOpacity>
struct SampleWrite;

// ---- drawing: mode 0 of the pair's class ----

// 32 from 32 at an opacity takes the SIMD kernels' effective alpha, so that
// both paths draw the same pixels at all.
template <bool O>
struct SampleWrite<SampleOp::Draw, SampleFormat::Argb, SampleFormat::Argb, O> {
    std::int32_t opacity;
    void operator()(std::uint8_t* d, const std::uint8_t* s) const {
        if constexpr (O)
            drawArgbOverOpacity(d, s, opacity);
        else
            compositeArgbOver(d, s);
    }
};

template <SampleFormat S, bool O>
requires(S == SampleFormat::Rgb || S == SampleFormat::Bs) struct SampleWrite<SampleOp::Draw, SampleFormat::Argb, S, O> {
    std::int32_t opacity;
    void operator()(std::uint8_t* d, const std::uint8_t* s) const {
        const sample_detail::Colour<S> c(s);
        if constexpr (O) {
            compositeRgbAlphaOver(d, c.get(), opacity);
        } else {
            blend_detail::storeColor(d, c.get());
            d[3] = 255;
        }
    }
};

template <SampleFormat S, bool O>
requires(S == SampleFormat::Rgb || S == SampleFormat::Bs) struct SampleWrite<SampleOp::Draw, SampleFormat::Rgb, S, O> {
    std::int32_t opacity;
    void operator()(std::uint8_t* d, const std::uint8_t* s) const {
        const sample_detail::Colour<S> c(s);
        if constexpr (O)
            blend_detail::lerpShift(d, c.get(), opacity & 0xFF);
        else
            blend_detail::storeColor(d, c.get());
    }
};

template <bool O>
struct SampleWrite<SampleOp::Draw, SampleFormat::Rgb, SampleFormat::Argb, O> {
    std::int32_t opacity;
    void operator()(std::uint8_t* d, const std::uint8_t* s) const {
        if constexpr (O)
            lerpRgb24ByArgb(d, s, opacity);
        else
            blendColorOverRgb24(d, s);
    }
};

// ---- adding: mode 20 of the pair's class ----

template <bool O>
struct SampleWrite<SampleOp::Add, SampleFormat::Argb, SampleFormat::Argb, O> {
    std::int32_t opacity;
    void operator()(std::uint8_t* d, const std::uint8_t* s) const {
        if constexpr (O)
            blendArgbArgbOpacity<20>(d, s, opacity);
        else
            blendArgbArgb<20>(d, s);
    }
};

template <SampleFormat S, bool O>
requires(S == SampleFormat::Rgb || S == SampleFormat::Bs) struct SampleWrite<SampleOp::Add, SampleFormat::Argb, S, O> {
    std::int32_t opacity;
    void operator()(std::uint8_t* d, const std::uint8_t* s) const {
        const sample_detail::Colour<S> c(s);
        if constexpr (O)
            blendArgbRgbOpacity<20>(d, c.get(), opacity);
        else
            blendArgbRgb<20>(d, c.get());
    }
};

template <bool O>
struct SampleWrite<SampleOp::Add, SampleFormat::Rgb, SampleFormat::Argb, O> {
    std::int32_t opacity;
    void operator()(std::uint8_t* d, const std::uint8_t* s) const {
        if constexpr (O)
            blendRgbArgbOpacity<20>(d, s, opacity);
        else
            blendRgbArgb<20>(d, s);
    }
};

// A 24-bit pair adds the source whole, and with an opacity scales it by a
// shift (o * s >> 8), not by a division by 255: the rule of the same-size add
// and of the SIMD stretch kernel as well; a grey source is added alike.
template <bool O>
struct SampleWrite<SampleOp::Add, SampleFormat::Rgb, SampleFormat::Rgb, O> {
    std::int32_t opacity;
    void operator()(std::uint8_t* d, const std::uint8_t* s) const {
        if constexpr (O)
            kernel::addOpacity(d, s, opacity & 0xFF);
        else
            blendRgbRgb<20>(d, s);
    }
};

template <bool O>
struct SampleWrite<SampleOp::Add, SampleFormat::Rgb, SampleFormat::Bs, O> {
    std::int32_t opacity;
    void operator()(std::uint8_t* d, const std::uint8_t* s) const {
        const sample_detail::Colour<SampleFormat::Bs> c(s);
        SampleWrite<SampleOp::Add, SampleFormat::Rgb, SampleFormat::Rgb, O>{opacity}(d, c.get());
    }
};

// ---- copying (24-bit pair only) ----

template <bool O>
struct SampleWrite<SampleOp::Copy, SampleFormat::Rgb, SampleFormat::Rgb, O> {
    std::int32_t opacity;
    void operator()(std::uint8_t* d, const std::uint8_t* s) const {
        if constexpr (O)
            blend_detail::lerpShift(d, s, opacity & 0xFF);
        else
            blend_detail::storeColor(d, s);
    }
};

// Calls body(write, targetBytes, sourceBytes) with the write rule of the
// operation, the pair and the opacity class (opacity >= 255 the plain form,
// 1..254 the opacity form); the byte counts are std::integral_constant. An
// opacity <= 0 calls nothing. Returns false for a combination that has no
// rule (those draw nothing).
template <class Body>
bool withSampleWrite(SampleOp op, SampleFormat t, SampleFormat s, std::int32_t opacity, Body&& body) {
    const auto run = [&]<SampleOp Op, SampleFormat T, SampleFormat S>() {
        if constexpr (requires { SampleWrite<Op, T, S, false>{0}; }) {
            using TB = std::integral_constant<std::int32_t, bytesPerSample(T)>;
            using SB = std::integral_constant<std::int32_t, bytesPerSample(S)>;
            if (opacity >= 255)
                body(SampleWrite<Op, T, S, false>{opacity}, TB{}, SB{});
            else if (opacity > 0)
                body(SampleWrite<Op, T, S, true>{opacity}, TB{}, SB{});
            return true;
        } else {
            return false;
        }
    };
    const auto bySource = [&]<SampleOp Op, SampleFormat T>() {
        switch (s) {
            case SampleFormat::Rgb:
                return run.template operator()<Op, T, SampleFormat::Rgb>();
            case SampleFormat::Argb:
                return run.template operator()<Op, T, SampleFormat::Argb>();
            case SampleFormat::Bs:
                return run.template operator()<Op, T, SampleFormat::Bs>();
        }
        return false;
    };
    const auto byTarget = [&]<SampleOp Op>() {
        switch (t) {
            case SampleFormat::Rgb:
                return bySource.template operator()<Op, SampleFormat::Rgb>();
            case SampleFormat::Argb:
                return bySource.template operator()<Op, SampleFormat::Argb>();
            case SampleFormat::Bs:
                return false;
        }
        return false;
    };
    switch (op) {
        case SampleOp::Draw:
            return byTarget.template operator()<SampleOp::Draw>();
        case SampleOp::Add:
            return byTarget.template operator()<SampleOp::Add>();
        case SampleOp::Copy:
            return byTarget.template operator()<SampleOp::Copy>();
    }
    return false;
}

}  // namespace lumo::image
