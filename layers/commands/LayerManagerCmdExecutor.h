#pragma once
// The scenario's type-independent layer commands: create a layer of any
// registered type by name, remove layers by id, range or type, set and read
// numbered properties of any layer (integer operands scaled by the
// property's unit), re-parent layers and move the key focus; and the ten
// natives that do the same from scenario expressions. Every command
// completes before execute returns.

#include <cstdint>

#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace ystvm {
class Object;
}
namespace lumo::animation {
class AnimationTargetElement;
}

namespace tov {

class LayerManager;
class NativeFunctionManager;
class SecReader;

// Sets the properties a scenario's property list names on the target: an
// array of object references, each to a record (or tuple) whose member 1 is
// the int32 index and member 2 a record (or tuple) whose member 1 is the value
// (int32 or double; another primitive gives 0, a composite sets nothing).
// Shorter ones are skipped; a null element or array raises "Null object reference.", elements
// that are not object references "Not primitive type." or "Primitive type
// mismatch.".
void applyPropertyList(const ystvm::Object* list, lumo::animation::AnimationTargetElement& target);

class LayerManagerCmdExecutor final : public NoBlockCodeCmdExecutorImpl<LayerManagerCmdExecutor> {
public:
    static constexpr std::int32_t kCreate = 0x170;
    static constexpr std::int32_t kRemove = 0x171;
    static constexpr std::int32_t kSetProperties = 0x172;
    static constexpr std::int32_t kGetProperties = 0x173;
    static constexpr std::int32_t kFocus = 0x174;

    // Both must outlive the executor; the scenario reader gives the code page
    // of the type names the natives receive.
    LayerManagerCmdExecutor(LayerManager& layers, SecReader& scenario)
        : NoBlockCodeCmdExecutorImpl(kCommands), layers_(layers), scenario_(scenario) {}

    void initNativeFunction(NativeFunctionManager& natives);

private:
    bool createLayer(CodeReader& reader, Decoder& decoder);
    bool removeLayers(CodeReader& reader, Decoder& decoder);
    bool setProperties(CodeReader& reader, Decoder& decoder);
    bool getProperties(CodeReader& reader, Decoder& decoder);
    bool focus(CodeReader& reader, Decoder& decoder);

    static const Command kCommands[5];

    LayerManager& layers_;
    SecReader& scenario_;
};

}  // namespace tov
