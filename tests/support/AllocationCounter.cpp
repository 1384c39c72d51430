/*
 * Counts the sizes of heap requests made while at least one AllocationCounter lives. Under the
 * address sanitizer the counts come from a malloc hook; otherwise every global operator new and
 * delete is replaced here, backed by malloc, aligned_alloc and free, so each request passes
 * through note first. The three atomics are shared by all counters and threads: a counter's
 * constructor clears the totals and raises the active count, and note ignores requests while that
 * count is zero.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "platform/core/Sanitizers.h"

namespace velmarin::test {
namespace {

std::atomic<int> g_active{0};
std::atomic<std::size_t> g_largest{0};
std::atomic<std::size_t> g_total{0};

void note(std::size_t size) {
    if (g_active.load(std::memory_order_relaxed) == 0) return;
    g_total.fetch_add(size, std::memory_order_relaxed);
    std::size_t seen = g_largest.load(std::memory_order_relaxed);
    // On failure compare_exchange_weak reloads seen, so the loop retries until this size is stored
    // or another thread stored one at least as large; with largest at 64 and threads noting 100
    // and 80, it ends at 100.
    while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

}  // namespace
}  // namespace velmarin::test

#if defined(VELMARIN_ADDRESS_SANITIZER)

// The sanitizer owns operator new and malloc; it reports every allocation to
// a hook instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));

namespace velmarin::test {
namespace {
void mallocHook(const volatile void*, std::size_t size) { note(size); }
void freeHook(const volatile void*) {}
void installHooks() {
    // A function-local static, so only the first counter installs the hooks, once per process.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(mallocHook, freeHook) != 0;
    (void)installed;
}
}  // namespace
}  // namespace velmarin::test

#else

// Without the sanitizer, the program's operator new and delete are these
// (linked wherever a test uses the counter); they take their blocks from malloc.
namespace {
void* allocate(std::size_t size) {
    velmarin::test::note(size);
    // A zero-size request still gets a one-byte block, because operator new must return a distinct
    // non-null pointer; the size counted stays 0.
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void* allocateAligned(std::size_t size, std::align_val_t alignment) {
    velmarin::test::note(size);
    const auto a = static_cast<std::size_t>(alignment);
    // aligned_alloc takes a size that is a multiple of the alignment, so the size is rounded up:
    // 10 bytes at alignment 16 asks for 16, and 40 asks for 48.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void* operator new(std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new[](std::size_t size, std::align_val_t alignment) { return allocateAligned(size, alignment); }
void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    try {
        return allocateAligned(size, alignment);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t& tag) noexcept {
    return operator new(size, alignment, tag);
}
// Every new above takes its block from malloc or aligned_alloc, and free releases both, so each
// delete form ignores size and alignment.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

namespace velmarin::test {
namespace {
void installHooks() {}
}  // namespace
}  // namespace velmarin::test

#endif

namespace velmarin::test {

AllocationCounter::AllocationCounter() {
    installHooks();
    // The totals are shared, so a second counter made while one lives restarts both from zero.
    g_largest = 0;
    g_total = 0;
    ++g_active;
}

AllocationCounter::~AllocationCounter() { --g_active; }

std::size_t AllocationCounter::largest() const { return g_largest; }
std::size_t AllocationCounter::total() const { return g_total; }

}  // namespace velmarin::test
