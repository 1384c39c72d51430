#include "commands/ResourceCmdExecutor.h"

#include <optional>

#include "commands/DecoderCmdExecutor.h"
#include "engine/readmarks/ResourceReadCheckList.h"
#include "scenario/NativeArgs.h"
#include "scenario/vars/VariableManager.h"

namespace tov {

const ResourceCmdExecutor::Command ResourceCmdExecutor::kCommands[3] = {
    {kCountSeen, false, &ResourceCmdExecutor::countSeen},
    {kBranchOnSeen, false, &ResourceCmdExecutor::branchOnSeen},
    {kMarkSeen, false, &ResourceCmdExecutor::markSeen},
};

// Operands 0: result variable; 1, 2, 3: resource indexes, each repeatable.
// An index given twice counts twice.
bool ResourceCmdExecutor::countSeen(CodeReader& reader, Decoder&) {
    std::optional<ystvm::ValueRef> result;
    std::int32_t seen = 0;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) result = reader.readValueRef();
        else if (key >= 1 && key <= 3) seen += marks_.isUsed(reader.readInt()) ? 1 : 0;
        else return false;
        return true;
    });
    if (result) setIntValue(*result, seen);
    return false;
}

// Operands 0: where to go when every index was seen (also when none is
// given), 1: where to go otherwise; 2, 3, 4: resource indexes, each
// repeatable. Without the matching target the scenario goes on.
bool ResourceCmdExecutor::branchOnSeen(CodeReader& reader, Decoder& decoder) {
    bool hasTarget[2] = {false, false};
    std::optional<std::uint32_t> target[2];
    bool allSeen = true;
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0 || key == 1) {
            hasTarget[key] = true;
            target[key] = reader.readPointer();
        } else if (key >= 2 && key <= 4) {
            if (!marks_.isUsed(reader.readInt())) allSeen = false;
        } else {
            return false;
        }
        return true;
    });
    const int taken = allSeen ? 0 : 1;
    if (!hasTarget[taken]) return false;
    if (!acceptTarget(target[taken], reader, decoder, kBranchOnSeen, kNoCodePositionMessage)) return true;
    reader.setPosition(static_cast<std::int32_t>(*target[taken]));
    return false;
}

// Operands 0, 1, 2: resource indexes, each repeatable, marked as they are
// read; 3: when true, every resource is marked.
bool ResourceCmdExecutor::markSeen(CodeReader& reader, Decoder&) {
    readOperands(reader, [&](std::uint8_t key) {
        if (key <= 2) {
            marks_.markUsed(reader.readInt());
        } else if (key == 3) {
            if (reader.readBool())
                for (std::int32_t i = 0; i < marks_.resourceCount(); ++i) marks_.markUsed(i);
        } else {
            return false;
        }
        return true;
    });
    return false;
}

void initResourceFunctions(NativeFunctionManager& natives, ResourceReadCheckList& marks) {
    ResourceReadCheckList* list = &marks;
    const auto isSeen = [list](ystvm::ExecutionContext& context) {
        NativeArgs args(context, 1, true);
        args.setInt(list->isUsed(args.intAt(0)) ? 1 : 0);
    };
    for (const char* id : {"{C6649D54-A341-459F-BD5B-9F78825E333A}", "{8AC87D14-5FC2-4BB9-B402-9FB67084F949}",
                           "{F481CDC6-CB9D-4B51-89D7-03F7F6B844D7}"})
        registerNative(natives, id, isSeen);
}

}  // namespace tov
