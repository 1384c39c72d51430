#include "image/CpuFeatures.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define VELMARIN_X86 1
#endif

namespace lumo::image {

CpuFeatures cpuFeatures{};
bool mmxKernelsEnabled = true;
bool sseKernelsEnabled = true;
bool avx2KernelsEnabled = true;
bool avx512KernelsEnabled = true;

namespace {

constexpr std::uint32_t kEcxOsxsave = 1u << 27;
constexpr std::uint32_t kEcxAvx = 1u << 28;
constexpr std::uint32_t kEdxMmx = 1u << 23;
constexpr std::uint32_t kEdxSse = 1u << 25;
constexpr std::uint32_t kEdxSse2 = 1u << 26;
constexpr std::uint32_t kEbx7Avx2 = 1u << 5;
constexpr std::uint32_t kEbx7Avx512 = (1u << 16) | (1u << 30) | (1u << 31);  // F, BW, VL
// XCR0: SSE and AVX state, then the opmask registers and both halves of the
// 512-bit register file.
constexpr std::uint32_t kXcr0Avx = 6;
constexpr std::uint32_t kXcr0Avx512 = 6 | 0xE0;

#ifdef VELMARIN_X86
std::uint32_t readXcr0() {
    std::uint32_t low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return low;
}
#endif

bool simdSwitchedOffByEnvironment() {
    const char* value = std::getenv("VELMARIN_NO_SIMD");
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

// VELMARIN_SIMD_WIDEST names the widest registers the kernels take for the
// whole run: "sse2" masks the AVX2 and AVX-512 forms, "avx2" the AVX-512 ones
// (any other value leaves them as the processor has them). The narrower forms
// then run on a machine that has the wider ones.
void capSimdWidthByEnvironment() {
    const char* value = std::getenv("VELMARIN_SIMD_WIDEST");
    if (value == nullptr) return;
    if (std::strcmp(value, "sse2") == 0) {
        avx2KernelsEnabled = false;
        avx512KernelsEnabled = false;
    } else if (std::strcmp(value, "avx2") == 0) {
        avx512KernelsEnabled = false;
    }
}

// Runs before main: the record and the switches are written here once and
// only read afterwards.
const bool detected = [] {
    detectCpuFeatures(cpuFeatures);
    if (simdSwitchedOffByEnvironment()) setSimdKernelsEnabled(false);
    capSimdWidthByEnvironment();
    return true;
}();

}  // namespace

void readCpuid(CpuFeatures& f) {
    f = CpuFeatures{};
#ifdef VELMARIN_X86
    // In 64-bit mode the EFLAGS AC and ID bits can always be toggled, so the
    // probes that tell a 386 or an early 486 apart are known to succeed.
    f.family = 4;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0) return;
    f.hasCpuid = true;
    std::memcpy(f.vendor, &ebx, 4);
    std::memcpy(f.vendor + 4, &edx, 4);
    std::memcpy(f.vendor + 8, &ecx, 4);
    f.vendor[12] = '\0';
    if (eax == 0) return;
    const unsigned maxLeaf = eax;
    __cpuid(1, eax, ebx, ecx, edx);
    f.signature = eax;
    f.featuresEcx = ecx;
    f.featuresEdx = edx;
    if (((eax >> 8) & 15) > 4) f.family = static_cast<std::uint8_t>((eax >> 8) & 15);
    if ((ecx & kEcxOsxsave) != 0) f.xcr0 = readXcr0();
    if (maxLeaf >= 7) {
        __cpuid_count(7, 0, eax, ebx, ecx, edx);
        f.extendedEbx = ebx;
    }
#endif
}

bool isFeatureSupported(const CpuFeatures& f, std::uint32_t bit) {
    if (!f.hasCpuid) return false;
    switch (bit) {
        case kCpuMmx: return (f.featuresEdx & kEdxMmx) != 0;
        case kCpuSse: return (f.featuresEdx & kEdxSse) != 0;
        case kCpuSse2: return (f.featuresEdx & kEdxSse2) != 0;
        case kCpuAvx: return (f.featuresEcx & kEcxAvx) != 0;
        case kCpuAvx2: return (f.featuresEcx & kEcxAvx) != 0 && (f.extendedEbx & kEbx7Avx2) != 0;
        case kCpuAvx512Bw:
            return (f.featuresEcx & kEcxAvx) != 0 && (f.extendedEbx & kEbx7Avx2) != 0 &&
                   (f.extendedEbx & kEbx7Avx512) == kEbx7Avx512;
        default: return false;
    }
}

bool isFeatureUsable(const CpuFeatures& f, std::uint32_t bit) {
    switch (bit) {
        case kCpuMmx:
        case kCpuSse:
        case kCpuSse2:
#ifdef VELMARIN_X86
            // x86-64 makes MMX, SSE and SSE2 part of the architecture, and the
            // operating system saves their state: these instructions cannot
            // fault, so there is nothing to probe.
            return true;
#else
            return false;
#endif
        case kCpuAvx:
        case kCpuAvx2: return (f.featuresEcx & kEcxOsxsave) != 0 && (f.xcr0 & kXcr0Avx) == kXcr0Avx;
        case kCpuAvx512Bw: return (f.featuresEcx & kEcxOsxsave) != 0 && (f.xcr0 & kXcr0Avx512) == kXcr0Avx512;
        default: return false;
    }
}

void detectCpuFeatures(CpuFeatures& f) {
    readCpuid(f);
    f.supported = 0;
    f.usable = 0;
    for (std::uint32_t bit : {kCpuMmx, kCpuSse, kCpuSse2, kCpuAvx, kCpuAvx2, kCpuAvx512Bw}) {
        if (f.hasCpuid && isFeatureSupported(f, bit)) f.supported |= bit;
        if (isFeatureUsable(f, bit)) f.usable |= bit;
    }
    f.enabled = f.supported & f.usable;
}

void setSimdKernelsEnabled(bool enabled) {
    mmxKernelsEnabled = enabled;
    sseKernelsEnabled = enabled;
    avx2KernelsEnabled = enabled;
    avx512KernelsEnabled = enabled;
}

}  // namespace lumo::image
