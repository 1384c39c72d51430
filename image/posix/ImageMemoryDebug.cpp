// The overrun-hunting allocator of pixel memory, on mmap/mprotect.
//
// Layout of one reservation of 3 * S bytes (S = the size rounded up to pages):
//   [guard S, no access][S - size unused][block: size bytes][guard S, no access]
// The block ends exactly at the upper guard. The 32-bit values S - size and S
// sit in the eight bytes before the block (possibly inside the lower guard,
// which is why release opens that page again before reading them).

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "image/ImageMemory.h"

namespace lumo::image {

namespace {

void reportError(const char* text) { std::fprintf(stderr, "Error Report: %s\n", text); }

std::size_t pageSize() {
    const long page = sysconf(_SC_PAGESIZE);
    return page > 0 ? static_cast<std::size_t>(page) : 4096;
}

}  // namespace

std::uint8_t* allocateImageMemoryDebug(std::size_t bytes) {
    const std::size_t page = pageSize();
    const std::size_t size = bytes == 0 ? 1 : bytes;
    // S and S - size are kept in 32 bits next to the block.
    if (size > std::numeric_limits<std::uint32_t>::max() - page) {
        reportError("allocation too large.(in allocateImageMemoryDebug)");
        return nullptr;
    }
    const std::size_t span = (size + page - 1) / page * page;
    void* mapped = mmap(nullptr, 3 * span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        reportError("mmap failed.(in allocateImageMemoryDebug)");
        return nullptr;
    }
    auto* base = static_cast<std::uint8_t*>(mapped);
    std::uint8_t* block = base + 2 * span - size;
    const std::uint32_t slack = static_cast<std::uint32_t>(span - size);
    const std::uint32_t span32 = static_cast<std::uint32_t>(span);
    std::memcpy(block - 8, &slack, 4);
    std::memcpy(block - 4, &span32, 4);
    if (mprotect(base, span, PROT_NONE) != 0 || mprotect(base + 2 * span, span, PROT_NONE) != 0) {
        reportError("mprotect failed.(in allocateImageMemoryDebug)");
        munmap(base, 3 * span);
        return nullptr;
    }
    if (size % page != 0) {
        std::fputs("allocateImageMemoryは要求されたサイズに完全にフィットするデバッグ用メモリを作成出来ませんでした。\n", stderr);
    }
    return block;
}

void freeImageMemoryDebug(std::uint8_t* block) noexcept {
    if (block == nullptr) return;
    const std::size_t page = pageSize();
    const auto header = reinterpret_cast<std::uintptr_t>(block - 8);
    auto* headerPage = reinterpret_cast<void*>(header / page * page);
    // The eight bytes may straddle a page boundary.
    const std::size_t openLength = (header + 8 - header / page * page + page - 1) / page * page;
    if (mprotect(headerPage, openLength, PROT_READ | PROT_WRITE) != 0) {
        reportError("mprotect failed.(in freeImageMemoryDebug)");
        return;
    }
    std::uint32_t slack = 0;
    std::uint32_t span = 0;
    std::memcpy(&slack, block - 8, 4);
    std::memcpy(&span, block - 4, 4);
    std::uint8_t* base = block - slack - span;
    if (munmap(base, 3 * std::size_t{span}) != 0) reportError("munmap failed.(in freeImageMemoryDebug)");
}

}  // namespace lumo::image
