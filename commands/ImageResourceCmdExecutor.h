#pragma once
// The scenario's questions about its image resources: 0x34 loads each given
// image once, counts those that load and those that fail and may branch on
// the result; 0x35 reads whether one image loads, its size and its drawing
// offset into variables. Images come from the shared image cache and are held
// only while they are read. Both commands complete before execute returns;
// an image that does not load is an answer, never an error.
// initImageResourceFunctions registers ImageResourceExists.

#include <cstdint>

#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {

class NativeFunctionManager;
class SecReader;

class ImageResourceCmdExecutor final : public NoBlockCodeCmdExecutorImpl<ImageResourceCmdExecutor> {
public:
    static constexpr std::int32_t kCheckImages = 0x34;
    static constexpr std::int32_t kGetImageInfo = 0x35;

    // The scenario must outlive the executor.
    explicit ImageResourceCmdExecutor(const SecReader& scenario)
        : NoBlockCodeCmdExecutorImpl(kCommands), scenario_(scenario) {}

private:
    bool checkImages(CodeReader& reader, Decoder& decoder);
    bool getImageInfo(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[2];

    const SecReader& scenario_;
};

// ImageResourceExists: an int resource index in, 1 when its image loads and 0
// otherwise out. The scenario must outlive the registry.
void initImageResourceFunctions(NativeFunctionManager& natives, const SecReader& scenario);

}  // namespace tov
