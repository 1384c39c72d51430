#pragma once
// The scenario's marks of seen resources (gallery pictures and the like):
// 0x30 counts how many of the given resources were seen, 0x31 branches on
// whether all of them were, 0x32 marks resources as seen. The marks are those
// of ResourceReadCheckList, saved by it. Every command completes before
// execute returns. initResourceFunctions registers the query native.

#include <cstdint>

#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class NativeFunctionManager;
class ResourceReadCheckList;

class ResourceCmdExecutor final : public NoBlockCodeCmdExecutorImpl<ResourceCmdExecutor> {
public:
    static constexpr std::int32_t kCountSeen = 0x30;
    static constexpr std::int32_t kBranchOnSeen = 0x31;
    static constexpr std::int32_t kMarkSeen = 0x32;

    // The marks must outlive the executor.
    explicit ResourceCmdExecutor(ResourceReadCheckList& marks) : NoBlockCodeCmdExecutorImpl(kCommands), marks_(marks) {}

private:
    bool countSeen(CodeReader& reader, Decoder& decoder);
    bool branchOnSeen(CodeReader& reader, Decoder& decoder);
    bool markSeen(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[3];

    ResourceReadCheckList& marks_;
};

// "Was resource i seen": an int index in, 1 or 0 out, under each of its three
// identifiers. The marks must outlive the registry.
void initResourceFunctions(NativeFunctionManager& natives, ResourceReadCheckList& marks);

}  // namespace tov
