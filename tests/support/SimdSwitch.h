#pragma once
// Sets the SIMD switches of the drawing code for one scope and restores them
// after: tests compare the SIMD and portable paths, and pictures that must
// match on every processor are drawn with the portable ones.

#include "image/CpuFeatures.h"

namespace velmarin::test {

// All four switches are restored, so that a run whose widest registers the
// environment capped (VELMARIN_SIMD_WIDEST) keeps that cap after the scope.
class SimdSwitch {
public:
    explicit SimdSwitch(bool enabled)
        : mmx_(lumo::image::mmxKernelsEnabled),
          sse_(lumo::image::sseKernelsEnabled),
          avx2_(lumo::image::avx2KernelsEnabled),
          avx512_(lumo::image::avx512KernelsEnabled) {
        lumo::image::setSimdKernelsEnabled(enabled);
    }
    ~SimdSwitch() {
        lumo::image::mmxKernelsEnabled = mmx_;
        lumo::image::sseKernelsEnabled = sse_;
        lumo::image::avx2KernelsEnabled = avx2_;
        lumo::image::avx512KernelsEnabled = avx512_;
    }
    SimdSwitch(const SimdSwitch&) = delete;
    SimdSwitch& operator=(const SimdSwitch&) = delete;

private:
    bool mmx_, sse_, avx2_, avx512_;
};

// The widest registers the kernels may take for one scope, below what the
// processor has: the narrower forms are then tested on the same machine.
enum class SimdWidest { kSse2, kAvx2, kAvx512 };

class SimdWidthSwitch {
public:
    explicit SimdWidthSwitch(SimdWidest widest)
        : avx2_(lumo::image::avx2KernelsEnabled), avx512_(lumo::image::avx512KernelsEnabled) {
        lumo::image::avx2KernelsEnabled = avx2_ && widest != SimdWidest::kSse2;
        lumo::image::avx512KernelsEnabled = avx512_ && widest == SimdWidest::kAvx512;
    }
    ~SimdWidthSwitch() {
        lumo::image::avx2KernelsEnabled = avx2_;
        lumo::image::avx512KernelsEnabled = avx512_;
    }
    SimdWidthSwitch(const SimdWidthSwitch&) = delete;
    SimdWidthSwitch& operator=(const SimdWidthSwitch&) = delete;

private:
    bool avx2_, avx512_;
};

}  // namespace velmarin::test
