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

// Reads exactly n bytes into `to`; false at the end of the input or short of n.
bool readExactly(std::FILE* in, std::uint8_t* to, std::size_t n) { return std::fread(to, 1, n, in) == n; }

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

// One block at a time: the input runs to hundreds of megabytes, and only a
// block's records and results are held.
int main() {
    const std::uint8_t code[] = {0xFF};
    ystvm::ExecutionContext ctx(nullptr, code, sizeof code, 0);
    std::vector<std::uint8_t> records;
    std::vector<Result> results;

    std::uint8_t header[8];
    for (;;) {
        const std::size_t got = std::fread(header, 1, sizeof header, stdin);
        if (got == 0) break;
        if (got < sizeof header) return 2;
        const std::uint8_t opcode = header[0];
        const std::uint8_t tagA = header[1];
        const std::uint8_t tagB = header[2];
        std::uint32_t count;
        std::memcpy(&count, &header[4], 4);
        records.resize(std::size_t{count} * 16);
        if (!readExactly(stdin, records.data(), records.size())) return 2;
        results.clear();
        const ystvm::Handler handler = ystvm::handlerOf(opcode);
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint64_t a, b;
            std::memcpy(&a, &records[std::size_t{i} * 16], 8);
            std::memcpy(&b, &records[std::size_t{i} * 16 + 8], 8);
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
        if (!results.empty() && std::fwrite(results.data(), sizeof(Result), results.size(), stdout) != results.size())
            return 3;
    }
    return 0;
}
