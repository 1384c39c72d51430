#pragma once
// Small programs in the bytecode assembler's text that tests and benchmarks
// share.

#include <string>

namespace velmarin::test {

// Recursive Fibonacci through calls and frames: the caller reserves the result
// slot below the argument; the program leaves fib(n) on the stack and halts.
inline std::string fibonacciProgram(int n) {
    return R"(
        PUSH_ZERO               ; result
        PUSH_I8 )" + std::to_string(n) + R"(
        CALL fib
        POP
        HALT
    fib:                        ; result, n, return address
        ENTER_FRAME
        LOAD_LOCAL -2
        PUSH_I8 2
        LT_I32
        JUMP_IF_REL small
        PUSH_ZERO
        LOAD_LOCAL -2
        PUSH_I8 1
        SUB_I32
        CALL fib
        POP
        PUSH_ZERO
        LOAD_LOCAL -2
        PUSH_I8 2
        SUB_I32
        CALL fib
        POP
        ADD_I32
        STORE_LOCAL -3
        LEAVE_FRAME
        RETURN
    small:
        LOAD_LOCAL -2
        STORE_LOCAL -3
        LEAVE_FRAME
        RETURN
)";
}

}  // namespace velmarin::test
