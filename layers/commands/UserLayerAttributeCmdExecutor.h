#pragma once
// The scenario's commands over layer properties bound to user settings: 0xBC
// binds one property of a layer to a setting item (key 0 the setting id, key 1
// the layer id, key 2 the property index; the factor is key 3 over key 4, each
// 1 when absent), and binds nothing without an id or without keys 1 and 2;
// 0xBD drops every binding of the layer of key 0. A repeated key counts with
// its last value, other keys are evaluated and dropped, and both commands
// complete at once.

#include <cstdint>

#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class UserLayerAttributeManager;

class UserLayerAttributeCmdExecutor final : public NoBlockCodeCmdExecutorImpl<UserLayerAttributeCmdExecutor> {
public:
    static constexpr std::int32_t kBind = 0xBC;
    static constexpr std::int32_t kUnbindLayer = 0xBD;

    // Must outlive the executor.
    explicit UserLayerAttributeCmdExecutor(UserLayerAttributeManager& attributes)
        : NoBlockCodeCmdExecutorImpl(kCommands), attributes_(attributes) {}

private:
    bool bind(CodeReader& reader, Decoder& decoder);
    bool unbindLayer(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[2];

    UserLayerAttributeManager& attributes_;
};

}  // namespace tov
