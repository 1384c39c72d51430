// The engine test program's operator new and delete: plain malloc and free,
// which also note the largest request for a live probe. Every form is
// replaced so that allocation and release always meet in the same allocator.
#include "tests/engine/readmarks/AllocationProbe.h"

#include <cstdlib>
#include <new>

namespace {

thread_local std::size_t* largestRequest = nullptr;

void* allocate(std::size_t n) noexcept {
    if (largestRequest && n > *largestRequest) *largestRequest = n;
    return std::malloc(n != 0 ? n : 1);
}

void* allocateOrThrow(std::size_t n) {
    void* p = allocate(n);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

namespace readmarkstest {

LargestAllocation::LargestAllocation() : previous_(largestRequest) { largestRequest = &largest_; }
LargestAllocation::~LargestAllocation() { largestRequest = previous_; }

}  // namespace readmarkstest

void* operator new(std::size_t n) { return allocateOrThrow(n); }
void* operator new[](std::size_t n) { return allocateOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
