#pragma once
// The scenario's side of the optional content features: the commands that
// record which features the game depends on, and the native that asks
// whether a feature is installed. Both commands complete at once.
//
//   0x2c  key 0 id (string): adds the id (the empty id without key 0)
//   0x2d  key 0 id (string), key 1 clear all (bool, false): with key 1 true
//         empties the set, else removes the id when it is not empty

#include <cstdint>
#include <memory>

#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class FeatureMap;
class GameFeatureRequest;
class NativeFunctionManager;
class SecReader;

class FeatureCmdExecutor final : public NoBlockCodeCmdExecutorImpl<FeatureCmdExecutor> {
public:
    static constexpr std::int32_t kAddRequest = 0x2c;
    static constexpr std::int32_t kRemoveRequest = 0x2d;

    FeatureCmdExecutor(std::shared_ptr<FeatureMap> features, std::shared_ptr<GameFeatureRequest> request,
                       std::shared_ptr<const SecReader> reader);

    // IsFeatureAvailable (id) -> 1 or 0; 0 once the table or the scenario is gone.
    void initNativeFunctions(NativeFunctionManager& natives) const;

private:
    bool addRequest(CodeReader& reader, Decoder& decoder);
    bool removeRequest(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[2];

    std::shared_ptr<FeatureMap> features_;
    std::shared_ptr<GameFeatureRequest> request_;
    std::shared_ptr<const SecReader> reader_;
};

}  // namespace tov
