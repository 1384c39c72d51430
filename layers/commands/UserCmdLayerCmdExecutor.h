#pragma once
// The user-command button commands, both completing at once.
//
// 0x140 creates a button in place of a non-global layer of key 0 and hangs
// it under the layer of key 1 (the built-in text area when absent). Key 3
// names the first command, key 2 or 4 the second; both given make a toggle
// button, otherwise a push button. Key 5 is the tool-tip image, keys 6 and 7
// its offset, key 8 its depth (-1 when absent); key 16 + i the value of
// property i (0 to 77). Without key 0 nothing happens. When no button can be
// made (its type is not registered) the scenario stops as a fault.
//
// 0x141: each key 0 erases the non-global layer of that id, whatever its
// type; key 1 true erases every non-global button.

#include <cstdint>
#include <memory>
#include <string>

#include "layers/commands/LayerCommandOperands.h"
#include "layers/usercmd/UserCmdLayer.h"
#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class LayerManager;

// What 0x140 reads besides the layer operands.
struct UserCmdButtonSetup {
    std::u16string first;
    std::u16string second;
    std::int32_t toolTipImage = -1;
    std::int32_t toolTipX = 0;
    std::int32_t toolTipY = 0;
    std::int32_t toolTipDepth = -1;
};

// A new button under id as 0x140 makes it; empty when the type is missing
// (nothing else happened) or the id belongs to a global layer (the button
// was made and dropped).
std::shared_ptr<UserCmdLayer> createUserCmdLayer(LayerManager& layers, std::int32_t id, std::int32_t parentId,
                                                 const UserCmdLayer::Values& values, const UserCmdButtonSetup& setup,
                                                 bool* typeMissing = nullptr);

class UserCmdLayerCmdExecutor final : public NoBlockCodeCmdExecutorImpl<UserCmdLayerCmdExecutor> {
public:
    static constexpr std::int32_t kCreate = 0x140;
    static constexpr std::int32_t kRemove = 0x141;

    // The manager must outlive the executor.
    explicit UserCmdLayerCmdExecutor(LayerManager& layers)
        : NoBlockCodeCmdExecutorImpl(kCommands), layers_(layers) {}

private:
    bool create(CodeReader& reader, Decoder& decoder);
    bool remove(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[2];

    LayerManager& layers_;
};

}  // namespace tov
