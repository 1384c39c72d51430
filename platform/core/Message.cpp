/*
 * Backs Message allocation with a static pool of 128 blocks of 128 bytes and a 16-byte bitmap of
 * taken blocks, both guarded by one mutex. operator delete tells pool blocks from heap memory by
 * address.
 */
#include "platform/core/Message.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace lumo::core {
namespace {

alignas(std::max_align_t) unsigned char g_blocks[MessagePool::kBlockCount * MessagePool::kBlockSize];
std::uint8_t g_used[MessagePool::kBlockCount / 8];
std::size_t g_cursor = 0;
std::mutex g_poolLock;

}  // namespace

void* Message::operator new(std::size_t size) {
    if (size <= MessagePool::kBlockSize) {
        std::lock_guard<std::mutex> lock(g_poolLock);
        const std::size_t i = g_cursor;
        // Only the block at the cursor is tried: blocks taken and released in
        // order are reused cyclically, and a busy block sends us to the heap.
        if (!(g_used[i / 8] & (1u << (i % 8)))) {
            g_used[i / 8] = static_cast<std::uint8_t>(g_used[i / 8] | (1u << (i % 8)));
            // The cursor moves only when the pool serves a request; a heap fallback leaves it on
            // the busy block.
            g_cursor = (i + 1) % MessagePool::kBlockCount;
            return g_blocks + i * MessagePool::kBlockSize;
        }
    }
    return ::operator new(size);
}

void Message::operator delete(void* p) noexcept {
    if (!p) return;
    if (MessagePool::contains(p)) {
        // The index is the byte offset divided by 128: offset 384 is block 3, bit 3 of bitmap byte
        // 0.
        const auto i = static_cast<std::size_t>(static_cast<unsigned char*>(p) - g_blocks) / MessagePool::kBlockSize;
        std::lock_guard<std::mutex> lock(g_poolLock);
        g_used[i / 8] = static_cast<std::uint8_t>(g_used[i / 8] & ~(1u << (i % 8)));
        return;
    }
    ::operator delete(p);
}

bool MessagePool::contains(const void* p) {
    auto a = reinterpret_cast<std::uintptr_t>(p);
    auto b = reinterpret_cast<std::uintptr_t>(g_blocks);
    // sizeof(g_blocks) is 128 × 128 = 16384 bytes, so the range covers the whole pool.
    return a >= b && a < b + sizeof(g_blocks);
}

bool MessagePool::isBlockUsed(std::size_t index) {
    std::lock_guard<std::mutex> lock(g_poolLock);
    return (g_used[index / 8] >> (index % 8)) & 1u;
}

std::size_t MessagePool::cursor() {
    std::lock_guard<std::mutex> lock(g_poolLock);
    return g_cursor;
}

}  // namespace lumo::core
