// Runs the machine's number instructions on operands read from standard input
// and writes the results to standard output, for vm_numeric_reference.py to
// compare with NumPy. Each handler is called through the machine's own
// dispatch table on a context holding the operands.
//
// Input, little-endian, repeated until the end:
//   block header: uint8 opcode, uint8 tag of A, uint8 tag of B (255: none,
//                 a one-operand instruction), uint8 0, uint32 record count
//   records:      uint64 A bits, uint64 B bits (32-bit values in the low half)
// Output, one 16-byte record per input record:
//   int32 status (0 done, 1 VMException), int32 tag of the top slot,
//   uint64 bits of its value (0 after an exception)

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "scenario/vm/InstructionTable.h"

namespace {

std::vector<std::uint8_t> readAll(std::FILE* in) {
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[1 << 16];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    return bytes;
}

void push(ystvm::ExecutionContext& ctx, std::uint8_t tag, std::uint64_t bits) {
    switch (tag) {
    case ystvm::kTagInt32: ctx.pushInt32(static_cast<std::int32_t>(static_cast<std::uint32_t>(bits))); break;
    case ystvm::kTagInt64: ctx.pushInt64(static_cast<std::int64_t>(bits)); break;
    case ystvm::kTagFloat: ctx.pushFloat(std::bit_cast<float>(static_cast<std::uint32_t>(bits))); break;
    case ystvm::kTagDouble: ctx.pushDouble(std::bit_cast<double>(bits)); break;
    default: break;
    }
}

std::uint64_t bitsOf(const ystvm::Slot& slot) {
    switch (slot.tag) {
    case ystvm::kTagInt32: return static_cast<std::uint32_t>(slot.i32);
    case ystvm::kTagFloat: return std::bit_cast<std::uint32_t>(slot.f32);
    case ystvm::kTagInt64: return static_cast<std::uint64_t>(slot.i64);
    case ystvm::kTagDouble: return std::bit_cast<std::uint64_t>(slot.f64);
    default: return 0;
    }
}

struct Result {
    std::int32_t status;
    std::int32_t tag;
    std::uint64_t bits;
};
static_assert(sizeof(Result) == 16);

}  // namespace

int main() {
    const std::vector<std::uint8_t> input = readAll(stdin);
    const std::uint8_t code[] = {0xFF};
    ystvm::ExecutionContext ctx(nullptr, code, sizeof code, 0);
    std::vector<Result> results;

    std::size_t at = 0;
    while (at < input.size()) {
        if (input.size() - at < 8) return 2;
        const std::uint8_t opcode = input[at];
        const std::uint8_t tagA = input[at + 1];
        const std::uint8_t tagB = input[at + 2];
        std::uint32_t count;
        std::memcpy(&count, &input[at + 4], 4);
        at += 8;
        if ((input.size() - at) / 16 < count) return 2;
        const ystvm::Handler handler = ystvm::handlerOf(opcode);
        for (std::uint32_t i = 0; i < count; ++i, at += 16) {
            std::uint64_t a, b;
            std::memcpy(&a, &input[at], 8);
            std::memcpy(&b, &input[at + 8], 8);
            ctx.clear();
            push(ctx, tagA, a);
            if (tagB != 255) push(ctx, tagB, b);
            Result result{0, -1, 0};
            try {
                handler(ctx);
                const ystvm::Slot& top = ctx.slotAt(ctx.count() - 1);
                result.tag = top.tag;
                result.bits = bitsOf(top);
            } catch (const ystvm::VMException&) {
                result.status = 1;
            }
            results.push_back(result);
        }
    }
    if (!results.empty() && std::fwrite(results.data(), sizeof(Result), results.size(), stdout) != results.size())
        return 3;
    return 0;
}
