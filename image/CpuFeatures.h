#pragma once
// The processor's features, detected once before main runs, and the switches
// that gate every SIMD path of the drawing code.
//
// On x86-64, SSE2 is the baseline the whole program is built for; the
// MMX-class kernels are written with SSE2 intrinsics, keep their arithmetic
// bit for bit, and are gated by the MMX test (useMmxKernels). Every SIMD path has a portable
// twin; setting VELMARIN_NO_SIMD=1 in the environment (or calling
// setSimdKernelsEnabled(false)) turns the switches off so that both paths can
// be tested on one machine; VELMARIN_SIMD_WIDEST=sse2 (or avx2) keeps the
// kernels from the wider registers the same way.

#include <cstdint>

namespace lumo::image {

enum CpuFeatureBit : std::uint32_t {
    kCpuMmx = 1,
    kCpuSse = 2,
    kCpuSse2 = 4,
    kCpuAvx = 8,
    kCpuAvx2 = 16,
    // AVX-512 foundation with its byte/word and vector-length parts.
    kCpuAvx512Bw = 32,
};

struct CpuFeatures {
    char vendor[13];  // CPUID leaf 0: EBX, EDX, ECX; empty without CPUID
    std::uint8_t family;
    bool hasCpuid;
    std::uint32_t signature;    // leaf 1 EAX
    std::uint32_t featuresEcx;  // leaf 1 ECX
    std::uint32_t featuresEdx;  // leaf 1 EDX
    std::uint32_t extendedEbx;  // leaf 7 EBX
    std::uint32_t xcr0;         // low half of XCR0, read only when OSXSAVE is set
    std::uint32_t supported;    // feature bits the processor reports
    std::uint32_t usable;       // feature bits the operating system lets run
    std::uint32_t enabled;      // supported & usable; the only field readers test
};

// The process-wide record. It reads as all zero (every SIMD path off) until
// detection has run in this library's static initialiser.
extern CpuFeatures cpuFeatures;
// Both true unless VELMARIN_NO_SIMD is set to a non-empty value other than "0".
extern bool mmxKernelsEnabled;
extern bool sseKernelsEnabled;
// Whether the SSE2 kernels that have a 256-bit form take it where the
// processor has AVX2. The bytes are the same either way; tests switch it to
// run both forms on one machine.
extern bool avx2KernelsEnabled;
// Likewise for the kernels that have a 512-bit form where the processor has
// AVX-512BW; they also need avx2KernelsEnabled, so masking AVX2 masks both.
extern bool avx512KernelsEnabled;

void detectCpuFeatures(CpuFeatures& features);
// Fills the identification fields (vendor, family, hasCpuid, signature,
// feature words, xcr0) and clears the rest.
void readCpuid(CpuFeatures& features);
bool isFeatureSupported(const CpuFeatures& features, std::uint32_t bit);
bool isFeatureUsable(const CpuFeatures& features, std::uint32_t bit);

// Sets all four switches (tests compare the SIMD and portable paths with it).
void setSimdKernelsEnabled(bool enabled);

// The tests every reader makes before taking a SIMD path.
inline bool useMmxKernels() { return mmxKernelsEnabled && (cpuFeatures.enabled & kCpuMmx) != 0; }
inline bool useSseKernels() { return sseKernelsEnabled && (cpuFeatures.enabled & kCpuSse) != 0; }
inline bool useAvx2Kernels() { return avx2KernelsEnabled && (cpuFeatures.enabled & kCpuAvx2) != 0; }
inline bool useAvx512Kernels() {
    return avx512KernelsEnabled && useAvx2Kernels() && (cpuFeatures.enabled & kCpuAvx512Bw) != 0;
}

}  // namespace lumo::image
