#pragma once
// Commands 0x280 to 0x28D of the stage extension: declarations that fill the
// static stage information (layer ids for actor names, name patterns,
// picture geometry, the default actor and point), the actors and the
// questions about them, and the placement of a message window beside the
// speakers. Every command completes at once.
//
// Operands: when a key occurs more than once the last value counts (keys
// that collect values say so); unknown keys are evaluated and dropped.
// Results are written only into operands that name a variable. Every
// command but 0x284 reads all its operands before it changes anything, so
// 0x289's faults (a name index outside the array, a names operand that is
// no array) leave the stage and the window as they were; 0x284 acts operand
// by operand.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "scenario/exec/NoBlockCodeCmdExecutorImpl.h"

namespace tov {
class VariableManager;
}
namespace ystvm {
class ValueRef;
}

namespace tov5stage {

class Stage;

class StageCmdExecutor final : public tov::NoBlockCodeCmdExecutorImpl<StageCmdExecutor> {
public:
    static constexpr std::int32_t kSetLayerIdForName = 0x280;
    static constexpr std::int32_t kEnsureActor = 0x281;
    static constexpr std::int32_t kSetActorAttributes = 0x282;
    static constexpr std::int32_t kAssignLayer = 0x283;
    static constexpr std::int32_t kRemoveActors = 0x284;
    static constexpr std::int32_t kQueryActor = 0x285;
    static constexpr std::int32_t kAddNamePattern = 0x286;
    static constexpr std::int32_t kActorNameForResource = 0x287;
    static constexpr std::int32_t kAddImageInfo = 0x288;
    static constexpr std::int32_t kPlaceTextArea = 0x289;
    static constexpr std::int32_t kSetDefaults = 0x28A;
    static constexpr std::int32_t kGetActorAnchor = 0x28B;
    static constexpr std::int32_t kGetActorRect = 0x28C;
    static constexpr std::int32_t kResetStaticInfo = 0x28D;

    // Values a collecting key keeps (0x288's rows, 0x289's avoided ranges).
    static constexpr std::size_t kMaxCollected = 16;

    // variables must outlive the executor.
    StageCmdExecutor(std::shared_ptr<Stage> stage, tov::VariableManager& variables);

    // The ids of ascending `registered` that lie in the ranges starts[k] ..
    // starts[k] + counts[k] - 1, range by range, for k below both sizes. The
    // ranges may span up to 2^31 ids; only the registered ones are visited.
    static std::vector<std::int32_t> idsInRanges(std::span<const std::int32_t> registered,
                                                 std::span<const std::int32_t> starts,
                                                 std::span<const std::int32_t> counts);

    // The names of 0x289 from the string array `names` designates (nothing
    // when it is null): the speakers are the elements speakerStart ..
    // speakerStart + speakerCount - 1; the others those of othersStart ..
    // othersStart + othersCount - 1 that are not speakers' elements. An
    // element that is no string gives an empty name; an index outside the
    // array raises "Array index out of range.", an operand that is no array
    // "Not composition type.".
    static void readPlacementNames(const tov::VariableManager& variables, const ystvm::ValueRef& names,
                                   std::int32_t speakerStart, std::int32_t speakerCount, std::int32_t othersStart,
                                   std::int32_t othersCount, std::vector<std::u16string>& speakers,
                                   std::vector<std::u16string>& others);

private:
    bool setLayerIdForName(tov::CodeReader& reader, tov::Decoder& decoder);
    bool ensureActor(tov::CodeReader& reader, tov::Decoder& decoder);
    bool setActorAttributes(tov::CodeReader& reader, tov::Decoder& decoder);
    bool assignLayer(tov::CodeReader& reader, tov::Decoder& decoder);
    bool removeActors(tov::CodeReader& reader, tov::Decoder& decoder);
    bool queryActor(tov::CodeReader& reader, tov::Decoder& decoder);
    bool addNamePattern(tov::CodeReader& reader, tov::Decoder& decoder);
    bool actorNameForResource(tov::CodeReader& reader, tov::Decoder& decoder);
    bool addImageInfo(tov::CodeReader& reader, tov::Decoder& decoder);
    // In StageCmdExecutorPlacement.cpp.
    bool placeTextArea(tov::CodeReader& reader, tov::Decoder& decoder);
    bool setDefaults(tov::CodeReader& reader, tov::Decoder& decoder);
    bool getActorAnchor(tov::CodeReader& reader, tov::Decoder& decoder);
    bool getActorRect(tov::CodeReader& reader, tov::Decoder& decoder);
    bool resetStaticInfo(tov::CodeReader& reader, tov::Decoder& decoder);

    static const Command kCommands[14];

    std::shared_ptr<Stage> stage_;
    tov::VariableManager& variables_;
};

}  // namespace tov5stage
