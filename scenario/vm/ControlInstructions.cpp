/*
 * Out-of-line handlers for CALL_NATIVE and for opcodes without an instruction.
 */
#include "scenario/vm/ControlInstructions.h"

namespace ystvm::op {

void callNative(ExecutionContext& ctx) {
    const std::uint32_t presetIndex = ctx.readU8();
    const std::uint32_t index = ctx.readU32();
    Object* table = ctx.preset(presetIndex);
    if (!table) raise(kNullObjectReference);

    // The table is addressed from offset 0; in the selected record, member 0 holds the function
    // word and member 1 the data word.
    RefTarget entry{table, 0, table->type().get()};
    entry.selectArrayElement(index);
    RefTarget function = entry;
    function.selectRecordMember(0);
    RefTarget data = entry;
    data.selectRecordMember(1);
    const std::int64_t functionWord = function.int64Ptr().load();
    const std::int64_t dataWord = data.int64Ptr().load();

    // A zero function word or no invoker raises before any call; nonzero words still go to the
    // invoker to accept or refuse.
    if (functionWord == 0 || !ctx.nativeInvoker()) raise("Invalid native function call.");
    ctx.nativeInvoker()->invoke(ctx, functionWord, dataWord);
}

void invalidOpcode(ExecutionContext&) { raise("Invalid opecode."); }

}  // namespace ystvm::op
