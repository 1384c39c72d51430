#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "image/CpuFeatures.h"

using namespace lumo::image;

namespace {

CpuFeatures record(std::uint32_t ecx, std::uint32_t edx, std::uint32_t xcr0) {
    CpuFeatures f{};
    f.hasCpuid = true;
    f.featuresEcx = ecx;
    f.featuresEdx = edx;
    f.xcr0 = xcr0;
    return f;
}

}  // namespace

TEST(CpuFeaturesTest, SupportedBitsFollowTheFeatureWords) {
    struct Case {
        std::uint32_t bit, ecx, edx;
        bool supported;
    };
    const Case cases[] = {
        {kCpuMmx, 0, 1u << 23, true},   {kCpuMmx, 0, ~(1u << 23), false},
        {kCpuSse, 0, 1u << 25, true},   {kCpuSse, 0, ~(1u << 25), false},
        {kCpuSse2, 0, 1u << 26, true},  {kCpuSse2, 0, ~(1u << 26), false},
        {kCpuAvx, 1u << 28, 0, true},   {kCpuAvx, ~(1u << 28), ~0u, false},
        {64, ~0u, ~0u, false},          {3, ~0u, ~0u, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isFeatureSupported(record(c.ecx, c.edx, 0), c.bit), c.supported) << "bit " << c.bit;
    }
    // AVX2 is reported in leaf 7 and takes the AVX state as well.
    CpuFeatures avx2 = record(1u << 28, 0, 0);
    avx2.extendedEbx = 1u << 5;
    EXPECT_TRUE(isFeatureSupported(avx2, kCpuAvx2));
    avx2.featuresEcx = 0;
    EXPECT_FALSE(isFeatureSupported(avx2, kCpuAvx2));
    avx2.featuresEcx = 1u << 28;
    avx2.extendedEbx = ~(1u << 5);
    EXPECT_FALSE(isFeatureSupported(avx2, kCpuAvx2));
    // AVX-512BW takes the foundation, the byte/word and the vector-length
    // parts (leaf 7 EBX bits 16, 30, 31) on top of AVX2.
    constexpr std::uint32_t kAvx512 = (1u << 16) | (1u << 30) | (1u << 31);
    CpuFeatures wide = record(1u << 28, 0, 0);
    wide.extendedEbx = (1u << 5) | kAvx512;
    EXPECT_TRUE(isFeatureSupported(wide, kCpuAvx512Bw));
    for (std::uint32_t missing : {1u << 5, 1u << 16, 1u << 30, 1u << 31}) {
        wide.extendedEbx = ((1u << 5) | kAvx512) & ~missing;
        EXPECT_FALSE(isFeatureSupported(wide, kCpuAvx512Bw)) << "without " << missing;
    }
    CpuFeatures noCpuid = record(~0u, ~0u, ~0u);
    noCpuid.hasCpuid = false;
    EXPECT_FALSE(isFeatureSupported(noCpuid, kCpuMmx));
}

TEST(CpuFeaturesTest, AvxNeedsTheOperatingSystemToSaveItsState) {
    constexpr std::uint32_t kOsxsave = 1u << 27, kAvx = 1u << 28;
    EXPECT_TRUE(isFeatureUsable(record(kAvx | kOsxsave, 0, 6), kCpuAvx));
    EXPECT_TRUE(isFeatureUsable(record(kAvx | kOsxsave, 0, 7), kCpuAvx));
    EXPECT_FALSE(isFeatureUsable(record(kAvx | kOsxsave, 0, 2), kCpuAvx));
    EXPECT_FALSE(isFeatureUsable(record(kAvx, 0, 6), kCpuAvx));  // no OSXSAVE: xcr0 is not to be trusted
    EXPECT_TRUE(isFeatureUsable(record(kOsxsave, 0, 6), kCpuAvx2));
    EXPECT_FALSE(isFeatureUsable(record(kOsxsave, 0, 2), kCpuAvx2));
    // AVX-512 needs the opmask and both upper register states saved too.
    EXPECT_TRUE(isFeatureUsable(record(kOsxsave, 0, 0xE6), kCpuAvx512Bw));
    EXPECT_TRUE(isFeatureUsable(record(kOsxsave, 0, 0xE7), kCpuAvx512Bw));
    for (std::uint32_t xcr0 : {0x06u, 0x66u, 0xA6u, 0xC6u, 0xE2u}) {
        EXPECT_FALSE(isFeatureUsable(record(kOsxsave, 0, xcr0), kCpuAvx512Bw)) << "xcr0 " << xcr0;
    }
    EXPECT_FALSE(isFeatureUsable(record(0, 0, 0xE6), kCpuAvx512Bw));
    EXPECT_FALSE(isFeatureUsable(record(~0u, ~0u, ~0u), 64));
}

TEST(CpuFeaturesTest, DetectionOnThisMachine) {
    CpuFeatures f;
    std::memset(&f, 0xAB, sizeof f);
    detectCpuFeatures(f);
    EXPECT_EQ(f.enabled, f.supported & f.usable);
    EXPECT_EQ(std::strlen(f.vendor), f.hasCpuid ? 12u : 0u);
#if defined(__x86_64__)
    // The baseline of every x86-64 processor.
    EXPECT_TRUE(f.hasCpuid);
    EXPECT_EQ(f.enabled & (kCpuMmx | kCpuSse | kCpuSse2), kCpuMmx | kCpuSse | kCpuSse2);
    EXPECT_GE(f.family, 5);
    if ((f.featuresEcx & (1u << 27)) == 0) {
        EXPECT_EQ(f.xcr0, 0u);
    }
#endif
    // The static initialiser has filled the global record the same way.
    EXPECT_EQ(cpuFeatures.enabled, f.enabled);
    EXPECT_EQ(cpuFeatures.signature, f.signature);
}

TEST(CpuFeaturesTest, TheWidestNamedInTheEnvironmentCapsTheKernelsForTheRun) {
    // The suites also run with VELMARIN_SIMD_WIDEST set (see CMakeLists.txt);
    // the switches read here are the ones the run started with.
    const char* noSimd = std::getenv("VELMARIN_NO_SIMD");
    const bool switchedOff = noSimd != nullptr && noSimd[0] != '\0' && std::strcmp(noSimd, "0") != 0;
    const char* env = std::getenv("VELMARIN_SIMD_WIDEST");
    const std::string widest = env != nullptr ? env : "";
    EXPECT_EQ(avx2KernelsEnabled, !switchedOff && widest != "sse2");
    EXPECT_EQ(avx512KernelsEnabled, !switchedOff && widest != "sse2" && widest != "avx2");
    // The cap leaves the narrower kernels on.
    EXPECT_EQ(sseKernelsEnabled, !switchedOff);
    EXPECT_EQ(mmxKernelsEnabled, !switchedOff);
}

TEST(CpuFeaturesTest, SwitchTurnsTheSimdPathsOff) {
    const bool mmx = mmxKernelsEnabled, sse = sseKernelsEnabled, avx2 = avx2KernelsEnabled;
    const bool avx512 = avx512KernelsEnabled;
    // The suite also runs with VELMARIN_NO_SIMD=1 (see CMakeLists.txt).
    const char* env = std::getenv("VELMARIN_NO_SIMD");
    const bool switchedOff = env != nullptr && env[0] != '\0' && std::strcmp(env, "0") != 0;
    EXPECT_EQ(mmx, !switchedOff);
    EXPECT_EQ(sse, !switchedOff);
    setSimdKernelsEnabled(false);
    EXPECT_FALSE(useMmxKernels());
    EXPECT_FALSE(useSseKernels());
    EXPECT_FALSE(useAvx2Kernels());
    EXPECT_FALSE(useAvx512Kernels());
    setSimdKernelsEnabled(true);
    EXPECT_EQ(useAvx2Kernels(), (cpuFeatures.enabled & kCpuAvx2) != 0);
    EXPECT_EQ(useAvx512Kernels(), (cpuFeatures.enabled & (kCpuAvx2 | kCpuAvx512Bw)) == (kCpuAvx2 | kCpuAvx512Bw));
    // Masking AVX2 masks the 512-bit forms as well.
    avx2KernelsEnabled = false;
    EXPECT_FALSE(useAvx512Kernels());
    avx2KernelsEnabled = true;
    EXPECT_EQ(useMmxKernels(), (cpuFeatures.enabled & kCpuMmx) != 0);
    EXPECT_EQ(useSseKernels(), (cpuFeatures.enabled & kCpuSse) != 0);
    mmxKernelsEnabled = mmx;
    sseKernelsEnabled = sse;
    avx2KernelsEnabled = avx2;
    avx512KernelsEnabled = avx512;
}
