#pragma once
// The machine's steps (the handlers, the run loop's register view and the
// fused instructions) are small functions that the run loop compiles in place
// (vm/Executor.cpp): forced inline, they keep the view's values in registers
// and each opcode's code beside its own label.
//
// With AddressSanitizer (the sanitized builds and the fuzz build) they are
// ordinary inline functions instead. Forced into the one run-loop function,
// with the sanitizers' checks around every access, they make a function of
// several megabytes whose register allocation alone took most of a minute to
// compile at -O0, GCC's points-to analysis minutes at -O1, and clang's
// optimiser more than 25 minutes at -O2; left to the compiler, the loop calls
// them, and compiles in about a sixth of that time at -O1. Every check stays in
// each step: only where its code lies differs.
#include "platform/core/Sanitizers.h"

#if defined(VELMARIN_ADDRESS_SANITIZER)
#define YSTVM_FORCED_INLINE inline
#else
#define YSTVM_FORCED_INLINE [[gnu::always_inline]] inline
#endif
