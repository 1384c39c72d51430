/*
 * Binds the feature commands and the IsFeatureAvailable native to the shared GameFeatureRequest
 * and feature table. Each command reads its operands, changes the request and returns false. The
 * native holds only weak references, so it answers 0 once the table or reader is released.
 */
#include "save/features/FeatureCmdExecutor.h"

#include <string>

#include "save/features/FeatureMap.h"
#include "save/features/GameFeatureRequest.h"
#include "scenario/NativeArgs.h"
#include "scenario/file/SecReader.h"
#include "scenario/vm/VmString.h"

namespace tov {

const FeatureCmdExecutor::Command FeatureCmdExecutor::kCommands[2] = {
    {kAddRequest, false, &FeatureCmdExecutor::addRequest},
    {kRemoveRequest, false, &FeatureCmdExecutor::removeRequest},
};

FeatureCmdExecutor::FeatureCmdExecutor(std::shared_ptr<FeatureMap> features,
                                       std::shared_ptr<GameFeatureRequest> request,
                                       std::shared_ptr<const SecReader> reader)
    : NoBlockCodeCmdExecutorImpl(kCommands),
      features_(std::move(features)),
      request_(std::move(request)),
      reader_(std::move(reader)) {}

bool FeatureCmdExecutor::addRequest(CodeReader& reader, Decoder&) {
    std::u16string id;
    // An unknown key makes the callback return false. When key 0 never comes, the id stays empty
    // and the empty id is added.
    readOperands(reader, [&](std::uint8_t key) {
        if (key != 0) return false;
        id = reader.readWString();
        return true;
    });
    // Without a request object, the operands are still read and then dropped.
    if (request_) request_->add(id);
    return false;
}

bool FeatureCmdExecutor::removeRequest(CodeReader& reader, Decoder&) {
    std::u16string id;
    bool clearAll = false;
    readOperands(reader, [&](std::uint8_t key) {
        // Key 1 wins over key 0: when both are given and clearAll is true, the set is emptied and
        // the id is ignored.
        if (key == 0) id = reader.readWString();
        else if (key == 1) clearAll = reader.readBool();
        else return false;
        return true;
    });
    // The operands are read before this check, whether or not there is a request.
    if (!request_) return false;
    if (clearAll) request_->clear();
    else if (!id.empty()) request_->remove(id);
    return false;
}

void FeatureCmdExecutor::initNativeFunctions(NativeFunctionManager& natives) const {
    // Weak: a native may be called while the services are released.
    const std::weak_ptr<FeatureMap> features = features_;
    const std::weak_ptr<const SecReader> scenario = reader_;
    // IsFeatureAvailable (id)
    registerNative(natives, "{0611168F-AD1D-4D56-8C10-4D2C0D113049}",
                   [features, scenario](ystvm::ExecutionContext& context) {
                       NativeArgs args(context, 1, true);
                       const ystvm::Object* text = args.objectAt(0);
                       const auto map = features.lock();
                       const auto reader = scenario.lock();
                       // Both locks must succeed; a released table or reader gives 0 without
                       // querying anything.
                       const bool available =
                           map && reader &&
                           map->isFeatureAvailable(vmStringToWString(text, reader->vmStringCodePage()), reader.get());
                       args.setInt(available ? 1 : 0);
                   });
}

}  // namespace tov
