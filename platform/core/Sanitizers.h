#pragma once
// Whether the code is compiled with AddressSanitizer or ThreadSanitizer, for
// the few places that take another path under them. GCC says so with
// __SANITIZE_ADDRESS__ and __SANITIZE_THREAD__; clang 14, which the fuzz
// build uses, defines neither and answers __has_feature instead. Test these
// macros, never the compilers' own.

#if defined(__SANITIZE_ADDRESS__)
#define VELMARIN_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMARIN_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define VELMARIN_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMARIN_THREAD_SANITIZER 1
#endif
#endif
