#include "commands/ImageResourceCmdExecutor.h"

#include <memory>
#include <optional>

#include "commands/DecoderCmdExecutor.h"
#include "image/cache/ImageResourceCache.h"
#include "scenario/NativeArgs.h"
#include "scenario/vars/VariableManager.h"

namespace tov {

namespace {

bool imageLoads(std::int32_t index, const SecReader& scenario) { return getImageResource(index, &scenario) != nullptr; }

}  // namespace

const ImageResourceCmdExecutor::Command ImageResourceCmdExecutor::kCommands[2] = {
    {kCheckImages, false, &ImageResourceCmdExecutor::checkImages},
    {kGetImageInfo, false, &ImageResourceCmdExecutor::getImageInfo},
};

// Operands 0: resource index (repeatable), loaded and dropped where it
// stands; 1: loaded count and 2: failed count (variables); 3: where to go
// when none failed, 4: where to go when any failed. The counts are stored and
// the target taken after the whole list.
bool ImageResourceCmdExecutor::checkImages(CodeReader& reader, Decoder& decoder) {
    std::int32_t loaded = 0;
    std::int32_t failed = 0;
    std::optional<ystvm::ValueRef> loadedResult;
    std::optional<ystvm::ValueRef> failedResult;
    bool hasTarget[2] = {false, false};
    std::optional<std::uint32_t> target[2];
    readOperands(reader, [&](std::uint8_t key) {
        switch (key) {
            case 0: ++(imageLoads(reader.readInt(), scenario_) ? loaded : failed); break;
            case 1: loadedResult = reader.readValueRef(); break;
            case 2: failedResult = reader.readValueRef(); break;
            case 3:
            case 4:
                hasTarget[key - 3] = true;
                target[key - 3] = reader.readPointer();
                break;
            default: return false;
        }
        return true;
    });
    if (loadedResult) setIntValue(*loadedResult, loaded);
    if (failedResult) setIntValue(*failedResult, failed);
    const int taken = failed == 0 ? 0 : 1;
    if (!hasTarget[taken]) return false;
    if (!acceptTarget(target[taken], reader, decoder, kCheckImages, kNoCodePositionMessage)) return true;
    reader.setPosition(static_cast<std::int32_t>(*target[taken]));
    return false;
}

// Operands 0: resource index (default -1); variables 1: whether it loads,
// 2, 3: width and height, 4, 5: drawing offset, all 0 when it does not load.
bool ImageResourceCmdExecutor::getImageInfo(CodeReader& reader, Decoder&) {
    std::int32_t index = -1;
    std::optional<ystvm::ValueRef> results[6];
    readOperands(reader, [&](std::uint8_t key) {
        if (key == 0) index = reader.readInt();
        else if (key >= 1 && key <= 5) results[key] = reader.readValueRef();
        else return false;
        return true;
    });
    const std::shared_ptr<lumo::image::Image> image = getImageResource(index, &scenario_);
    if (results[1]) setBoolValue(*results[1], image != nullptr);
    std::int32_t values[6] = {};
    if (image) {
        values[2] = image->getWidth();
        values[3] = image->getHeight();
        values[4] = image->getOffsetX();
        values[5] = image->getOffsetY();
    }
    for (int key = 2; key <= 5; ++key)
        if (results[key]) setIntValue(*results[key], values[key]);
    return false;
}

void initImageResourceFunctions(NativeFunctionManager& natives, const SecReader& scenario) {
    const SecReader* bound = &scenario;
    // ImageResourceExists (index)
    registerNative(natives, "{1C609885-BA7B-4B03-BAE7-92FCCCE384B3}", [bound](ystvm::ExecutionContext& context) {
        NativeArgs args(context, 1, true);
        args.setInt(imageLoads(args.intAt(0), *bound) ? 1 : 0);
    });
}

}  // namespace tov
