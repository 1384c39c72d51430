#pragma once
// Sets the SIMD switches of the drawing code for one scope and restores them
// after: tests compare the SIMD and portable paths, and pictures that must
// match on every processor are drawn with the portable ones.

#include "image/CpuFeatures.h"

namespace velmarin::test {

class SimdSwitch {
public:
    explicit SimdSwitch(bool enabled) : saved_(lumo::image::sseKernelsEnabled) {
        lumo::image::setSimdKernelsEnabled(enabled);
    }
    ~SimdSwitch() { lumo::image::setSimdKernelsEnabled(saved_); }
    SimdSwitch(const SimdSwitch&) = delete;
    SimdSwitch& operator=(const SimdSwitch&) = delete;

private:
    bool saved_;
};

}  // namespace velmarin::test
