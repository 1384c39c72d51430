/*
 * Carries out the set and clear cursor commands, and registers four natives that reach the same
 * LayerCursorManager from scenario expressions. Both commands parse every operand into one
 * Operands record first and only then call the manager. So the key order in the code never changes
 * which steps run or their order. The manager is held by reference in cursors_ and by pointer in
 * each native's lambda, so it must outlive both.
 */
#include "layers/commands/LayerCursorCmdExecutor.h"

#include <optional>

#include "layers/cursor/LayerCursorManager.h"
#include "scenario/NativeArgs.h"
#include "scenario/NativeFunctionManager.h"

namespace tov {

// Each field starts empty or false, so a missing key drops its step; a repeated key keeps its last
// value.
struct LayerCursorCmdExecutor::Operands {
    std::optional<std::int32_t> id;
    std::optional<std::int32_t> first;
    std::optional<std::int32_t> last;
    bool all = false;
    std::optional<std::int32_t> number;
};

const LayerCursorCmdExecutor::Command LayerCursorCmdExecutor::kCommands[2] = {
    {kSet, false, &LayerCursorCmdExecutor::set},
    {kClear, false, &LayerCursorCmdExecutor::clear},
};

// Every key is read before anything is changed, which is what lets set and clear run their steps
// in a fixed order.
LayerCursorCmdExecutor::Operands LayerCursorCmdExecutor::readCursorOperands(CodeReader& reader) {
    Operands op;
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: op.id = reader.readInt(); return true;
            case 1: op.first = reader.readInt(); return true;
            case 2: op.last = reader.readInt(); return true;
            case 3: op.all = reader.readBool(); return true;
            case 4: op.number = reader.readInt(); return true;
            default: return false;
        }
    });
    return op;
}

bool LayerCursorCmdExecutor::set(CodeReader& reader, Decoder&) {
    const Operands op = readCursorOperands(reader);
    if (!op.number) return false;
    if (op.all) cursors_.setOverride(*op.number);
    if (op.id) cursors_.assignCursor(*op.id, *op.number);
    // A range needs both ends; key 1 without key 2 does nothing. For example, first 3, last 5 and
    // number 7 gives layers 3, 4 and 5 cursor 7.
    if (op.first && op.last) cursors_.assignCursorRange(*op.first, *op.last, *op.number);
    return false;
}

bool LayerCursorCmdExecutor::clear(CodeReader& reader, Decoder&) {
    // clear never uses key 4; the number is read and ignored.
    const Operands op = readCursorOperands(reader);
    if (op.all) cursors_.clearAll();
    if (op.id) cursors_.removeCursor(*op.id);
    if (op.first && op.last) cursors_.removeCursorRange(*op.first, *op.last);
    return false;
}

void initLayerCursorFunctions(NativeFunctionManager& natives, LayerCursorManager& cursors) {
    using Context = ystvm::ExecutionContext;
    // The lambdas keep this pointer after the call returns, so the manager must outlive the
    // registered natives.
    LayerCursorManager* manager = &cursors;
    // Assign (layer id, number)
    registerNative(natives, "{3C301FB5-E281-4953-BAD7-9EFC1107AA27}", [manager](Context& c) {
        NativeArgs args(c, 2, false);
        const std::int32_t id = args.intAt(0);
        manager->assignCursor(id, args.intAt(1));
    });
    // Override (number)
    registerNative(natives, "{1AB8D2A9-5FD1-4BB1-8ECA-041B25C19452}",
                   [manager](Context& c) { manager->setOverride(NativeArgs(c, 1, false).intAt(0)); });
    // Remove (layer id)
    registerNative(natives, "{9F45BB81-F530-4C7A-B231-0D7EC15A7E6F}",
                   [manager](Context& c) { manager->removeCursor(NativeArgs(c, 1, false).intAt(0)); });
    // Clear ()
    registerNative(natives, "{DD26C931-72F1-44C6-91A9-A0A5DD0DB45C}", [manager](Context& c) {
        // The argument object is built even for zero arguments, as in the other natives, before
        // the clear runs.
        NativeArgs(c, 0, false);
        manager->clearAll();
    });
}

}  // namespace tov
